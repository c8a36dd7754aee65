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

/** A well-formed model of a kind this player does not run (an architecture
    it doesn't know). */
class UnsupportedModelError : public ModelError
{
public:
    using ModelError::ModelError;
};

/** A model whose prewarm is too long or too much work to prepare. */
class ModelTooDemandingError : public ModelError
{
public:
    using ModelError::ModelError;
};

/** A file far larger than any real model, refused before it is read. */
class ModelFileTooLargeError : public ModelError
{
public:
    using ModelError::ModelError;
};
} // namespace nam
