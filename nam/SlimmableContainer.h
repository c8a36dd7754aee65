#pragma once

#include "nam/LoadControl.h"
#include "nam/SwappableModel.h"

#include <nlohmann/json.hpp>

namespace nam
{
class JsonField;

/** Several complete models for increasing sizes; plays the one whose
    max_value is the first above the chosen size. */
class SlimmableContainer : public SwappableModel
{
public:
    struct Submodel
    {
        double maxValue;
        nlohmann::json model;
        std::string path;
    };

    SlimmableContainer (std::vector<Submodel> submodels, int depth);

    std::vector<double> GetSlimmableSizeBreakpoints() const override;

private:
    Choice choose (double size) const override;
    std::unique_ptr<DSP> build (const Choice& choice) const override;

    std::vector<Submodel> submodels;
    int depth;
};

/** Reads and checks a container config (each submodel is built once here,
    so a broken one fails the load). */
std::unique_ptr<DSP> buildSlimmableContainer (const JsonField& config, double sampleRate, int depth, const LoadControl& control);
} // namespace nam
