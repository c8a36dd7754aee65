#pragma once

#include <exception>
#include <functional>

namespace nam
{
/** Thrown from a load whose LoadControl said it is no longer wanted. Not a
    ModelError: nothing is wrong with the file. */
class LoadCancelled : public std::exception
{
public:
    const char* what() const noexcept override { return "model load cancelled"; }
};

/** What a caller may tell a load in progress. The load asks between its
    steps (before and after the parse, between building stages and layer
    arrays), on the loading thread. */
struct LoadControl
{
    /** True once the load is no longer wanted; empty means never. */
    std::function<bool()> cancelled;

    /** Throws LoadCancelled when the load is no longer wanted. */
    void check() const
    {
        if (cancelled && cancelled())
            throw LoadCancelled();
    }
};
} // namespace nam
