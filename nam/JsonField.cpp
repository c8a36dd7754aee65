/*
 * Reads typed values out of parsed JSON and turns a wrong type, a missing key or an out-of-range
 * number into a ModelError that starts with the value's path. Each step down, by key or by index,
 * yields a new JsonField with a longer path. The field keeps only a reference to its JSON value,
 * so the parsed document must outlive all fields made from it.
 */
#include "nam/JsonField.h"

#include "nam/ModelError.h"

#include <cmath>

namespace nam
{
namespace
{
std::string typeName (const nlohmann::json& v)
{
    return v.type_name();
}
} // namespace

void JsonField::fail (const std::string& what) const
{
    throw ModelError ((where.empty() ? std::string ("model") : where) + ": " + what);
}

void JsonField::requireObject() const
{
    if (! value.is_object())
        fail ("must be an object, found " + typeName (value));
}

JsonField JsonField::at (const char* key) const
{
    requireObject();
    const auto it = value.find (key);
    const std::string path = where.empty() ? std::string (key) : where + "." + key;
    // Thrown directly because fail() would name the parent: a missing "channels" under "config"
    // reads "config.channels: missing".
    if (it == value.end() || it->is_null())
        throw ModelError (path + ": missing");
    return JsonField (*it, path);
}

bool JsonField::has (const char* key) const
{
    // A value that is not an object counts as lacking the key, where at() would throw.
    if (! value.is_object())
        return false;
    const auto it = value.find (key);
    return it != value.end() && ! it->is_null();
}

JsonField JsonField::operator[] (std::size_t index) const
{
    // A bad index, or a value that is not an array, raises the JSON library's own exception here
    // instead of ModelError, so check arraySize() first.
    return JsonField (value.at (index), where + "[" + std::to_string (index) + "]");
}

std::size_t JsonField::arraySize (std::size_t expected) const
{
    if (! value.is_array())
        fail ("must be an array, found " + typeName (value));
    // An expected length of 0 means any length, so it cannot be used to demand an empty array.
    if (expected > 0 && value.size() != expected)
        fail ("must have " + std::to_string (expected) + " entries, found " + std::to_string (value.size()));
    return value.size();
}

int JsonField::nonNegativeInt (int limit) const
{
    double v = 0.0;
    // Unsigned is tested first because is_number_integer() is also true for unsigned values, and a
    // huge one read as int64 could turn negative. Whole floats such as 16.0 are accepted.
    if (value.is_number_unsigned())
        v = static_cast<double> (value.get<std::uint64_t>());
    else if (value.is_number_integer())
        v = static_cast<double> (value.get<std::int64_t>());
    else if (value.is_number_float() && std::floor (value.get<double>()) == value.get<double>())
        v = value.get<double>();
    else
        fail ("must be a non-negative integer");
    if (v < 0.0)
        fail ("must be a non-negative integer");
    // Checked while still a double, since converting a value beyond int's range would be
    // undefined. Infinity passes the floor test above and is stopped here.
    if (v > limit)
        fail ("must be at most " + std::to_string (limit) + ", found " + value.dump());
    return static_cast<int> (v);
}

int JsonField::positiveInt (int limit) const
{
    const bool integral = value.is_number_integer()
                          || (value.is_number_float() && std::isfinite (value.get<double>())
                              && std::floor (value.get<double>()) == value.get<double>());
    // Catches 0 here so that the message says "positive"; the upper limit is left to
    // nonNegativeInt().
    if (! integral || value.get<double>() < 1.0)
        fail ("must be a positive integer");
    return nonNegativeInt (limit);
}

bool JsonField::boolean() const
{
    if (! value.is_boolean())
        fail ("must be true or false, found " + typeName (value));
    return value.get<bool>();
}

double JsonField::number() const
{
    if (! value.is_number())
        fail ("must be a number, found " + typeName (value));
    const double v = value.get<double>();
    if (! std::isfinite (v))
        fail ("must be a finite number");
    return v;
}

std::string JsonField::string() const
{
    if (! value.is_string())
        fail ("must be a string, found " + typeName (value));
    return value.get<std::string>();
}

int JsonField::intOr (const char* key, int fallback, int limit) const
{
    // The fallback covers an absent or null key only, and is not checked against limit. A key that
    // is present with 0 is an error.
    return has (key) ? at (key).positiveInt (limit) : fallback;
}

bool JsonField::boolOr (const char* key, bool fallback) const
{
    return has (key) ? at (key).boolean() : fallback;
}
} // namespace nam
