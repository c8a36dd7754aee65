#pragma once

#include <stdexcept>
#include <string>

namespace nam
{
/** A model file that cannot be played; what() says what is wrong and where. */
class ModelError : public std::runtime_error
{
public:
    explicit ModelError (const std::string& message) : std::runtime_error (message) {}
};
} // namespace nam
