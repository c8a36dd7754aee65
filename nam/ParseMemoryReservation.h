#pragma once

#include <cstddef>

namespace nam
{
/** What parsing a model's text into a JSON tree may take, in bytes: the tree
    (some twenty times the text) and what freeing it takes. Found by a scan
    of the text that builds nothing. A text that is not JSON gets an
    estimate too; the parser refuses it. */
std::size_t parseMemoryEstimate (const char* text, std::size_t size);

/** The memory one load holds while it parses and builds, counted with every
    other load of the process in progress. A parse that runs out of memory
    halfway can't be undone safely (the tree's clean-up itself allocates), so
    it must not start: the reservation is refused with std::bad_alloc unless
    this load's estimate, on top of what the loads in progress reserved, can
    be had now. Any thread but the audio one. */
class ParseMemoryReservation
{
public:
    ParseMemoryReservation (const char* text, std::size_t size);
    ~ParseMemoryReservation();

    ParseMemoryReservation (const ParseMemoryReservation&) = delete;
    ParseMemoryReservation& operator= (const ParseMemoryReservation&) = delete;

    std::size_t bytes() const noexcept { return held; }

    /** What all the loads in progress reserve together. */
    static std::size_t reservedByAll() noexcept;

private:
    std::size_t held;
};
} // namespace nam
