/*
 * Turns an activation from a model file into a kind and its numbers. parse() takes a bare name or
 * an object, looks the name up in a fixed table and reads only the parameters that kind uses; a
 * bare name gets the defaults. A builder then calls checkRows() once it knows its row count, and
 * job() packs the result with a block's buffers for the kernels.
 */
#include "nam/Activation.h"

#include "nam/JsonField.h"

#include <string_view>

namespace nam
{
namespace
{
// Only a missing key gives the fallback; a key that is there goes through number().
float parameter (const JsonField& object, const char* key, float fallback)
{
    return object.has (key) ? static_cast<float> (object.at (key).number()) : fallback;
}

struct NamedKind
{
    std::string_view name;
    ActivationKind kind;
};

// A constant table, never destroyed: a load may still be running on a
// detached thread while the process exits.
constexpr NamedKind kinds[] = {
    { "Tanh", ActivationKind::tanh },
    { "Hardtanh", ActivationKind::hardTanh },
    { "Fasttanh", ActivationKind::fastTanh },
    { "ReLU", ActivationKind::relu },
    { "LeakyReLU", ActivationKind::leakyRelu },
    { "PReLU", ActivationKind::prelu },
    { "Sigmoid", ActivationKind::sigmoid },
    { "SiLU", ActivationKind::silu },
    { "Hardswish", ActivationKind::hardSwish },
    { "LeakyHardtanh", ActivationKind::leakyHardTanh },
    { "LeakyHardTanh", ActivationKind::leakyHardTanh },
    { "Softsign", ActivationKind::softSign },
};

// Matches case exactly, though both LeakyHardtanh and LeakyHardTanh are listed. No return follows
// the loop because fail() does not come back.
ActivationKind kindNamed (const std::string& name, const JsonField& where)
{
    for (const NamedKind& k : kinds)
        if (k.name == name)
            return k.kind;
    where.fail ("unknown activation \"" + name + "\"");
}
} // namespace

Activation Activation::parse (const JsonField& field)
{
    const bool isObject = field.isObject();
    if (! isObject && ! field.isString())
        field.fail ("must be an activation name or an object with a \"type\"");
    const std::string name = isObject ? field.at ("type").string() : field.string();
    Activation a;
    a.kind = kindNamed (name, isObject ? field.at ("type") : field);
    switch (a.kind)
    {
        case ActivationKind::leakyRelu:
            a.p0 = isObject ? parameter (field, "negative_slope", 0.01f) : 0.01f;
            break;
        case ActivationKind::prelu:
            // A list keeps the PReLU kind even with one entry, so it then passes checkRows() only
            // for a single row.
            if (isObject && field.has ("negative_slopes"))
            {
                const JsonField slopes = field.at ("negative_slopes");
                const std::size_t n = slopes.arraySize();
                if (n == 0)
                    slopes.fail ("must not be empty");
                for (std::size_t i = 0; i < n; ++i)
                    a.rowSlopes.push_back (static_cast<float> (slopes[i].number()));
            }
            else
            {
                // One slope for every row is exactly a LeakyReLU.
                a.kind = ActivationKind::leakyRelu;
                a.p0 = isObject ? parameter (field, "negative_slope", 0.01f) : 0.01f;
            }
            break;
        case ActivationKind::leakyHardTanh:
            a.p0 = isObject ? parameter (field, "min_val", -1.0f) : -1.0f;
            a.p1 = isObject ? parameter (field, "max_val", 1.0f) : 1.0f;
            a.p2 = isObject ? parameter (field, "min_slope", 0.01f) : 0.01f;
            a.p3 = isObject ? parameter (field, "max_slope", 0.01f) : 0.01f;
            break;
        // The remaining kinds leave p0 to p3 at zero.
        default:
            break;
    }
    return a;
}

// ConvNet copies the slopes into a buffer of padded rows without checking again, so 9 slopes for 3
// rows must stop here.
void Activation::checkRows (int rows, const JsonField& where) const
{
    if (kind == ActivationKind::prelu && static_cast<int> (rowSlopes.size()) != rows)
        where.fail ("PReLU needs " + std::to_string (rows) + " negative_slopes (one per channel), found "
                    + std::to_string (rowSlopes.size()));
}

ActivationJob Activation::job (const float* slopes, const float* in, int inStride, float* out, int outStride, int width, int frames) const
{
    // Filled by position: the order has to match the fields of ActivationJob.
    return ActivationJob { kind, p0, p1, p2, p3, slopes, in, inStride, out, outStride, width, frames };
}
} // namespace nam
