#pragma once

#include "nam/SwappableModel.h"
#include "nam/WaveNetConfig.h"

#include <nlohmann/json.hpp>

namespace nam
{
/** A WaveNet whose layer arrays can play at fewer channels: the slim model
    takes the leading rows and columns of every tensor. */
class SlimmableWaveNet : public SwappableModel
{
public:
    SlimmableWaveNet (const WaveNetConfig& net, std::vector<float> weights, const nlohmann::json* conditionDsp,
                      std::string conditionPath, int depth);

    std::vector<double> GetSlimmableSizeBreakpoints() const override;

private:
    Choice choose (double size) const override;
    std::unique_ptr<DSP> build (const Choice& choice) const override;

    WaveNetConfig full;
    std::vector<float> weights;
    nlohmann::json conditionModel; // null without a condition model
    std::string conditionPath;
    int depth;
};
} // namespace nam
