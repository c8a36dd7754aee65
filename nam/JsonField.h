#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace nam
{
/** A value inside a model file together with where it sits
    ("config.layers[1].channels"), so every complaint names its place. */
class JsonField
{
public:
    JsonField (const nlohmann::json& value, std::string path) : value (value), where (std::move (path)) {}

    const nlohmann::json& json() const { return value; }
    const std::string& path() const { return where; }

    /** A key that must be there (and not null). */
    JsonField at (const char* key) const;
    /** True when the key is there and not null. */
    bool has (const char* key) const;
    JsonField operator[] (std::size_t index) const;

    bool isObject() const { return value.is_object(); }
    bool isArray() const { return value.is_array(); }
    bool isString() const { return value.is_string(); }
    std::size_t size() const { return value.size(); }

    void requireObject() const;
    /** The elements of an array; with expected > 0 its length must match. */
    std::size_t arraySize (std::size_t expected = 0) const;

    int positiveInt (int limit) const;
    int nonNegativeInt (int limit) const;
    bool boolean() const;
    double number() const;
    std::string string() const;

    [[noreturn]] void fail (const std::string& what) const;

    int intOr (const char* key, int fallback, int limit) const;
    bool boolOr (const char* key, bool fallback) const;

private:
    const nlohmann::json& value;
    std::string where;
};

/** The largest channel count, kernel size or layer count a file may ask for,
    far above any real model: it keeps products of sizes well inside 64 bits. */
constexpr int maxDimension = 1 << 16;
} // namespace nam
