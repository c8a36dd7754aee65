#pragma once

#include "nam/dsp.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace nam
{
class JsonField;

/** The parts of a .nam object every architecture needs, checked. */
struct ModelFile
{
    std::string architecture;
    const nlohmann::json* config = nullptr;
    std::vector<float> weights;
    double sampleRate = -1.0; // -1 when the file does not say
    std::string path;         // where the object sits, "" at the top
};

/** Reads the keys every model has and checks the version. */
ModelFile readModelFile (const JsonField& root);

/** Builds a model from a parsed .nam object. Nested models (condition
    models, slimmable submodels) come through here too, depth counting the
    nesting. Throws ModelError. Not real-time safe. */
std::unique_ptr<DSP> buildModel (const JsonField& root, int depth);

/** "config.condition_dsp" style prefixes for nested objects. */
std::string joinPath (const std::string& prefix, const std::string& key);
} // namespace nam
