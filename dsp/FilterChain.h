#pragma once

#include "dsp/BaseFilter.h"

#include <memory>
#include <vector>

/** The tone stack: for every channel an ordered list of filters, every channel
    holding the same sequence of kinds, each channel with its own state. */
class FilterChain
{
public:
    /** Stores the rate and drops every filter, then sizes the chain for the
        channel count (new channels empty). Not on the audio thread: it frees. */
    void prepare (double newSampleRate, int numChannels);

    /** Appends one filter of the given order and type to every channel and
        computes its coefficients. A first-order filter ignores Q. Returns false
        for an order other than SecondOrder or FirstOrder. Allocates. */
    bool addFilter (OrbekDSP::FilterOrder order, OrbekDSP::FilterType type, float frequency, float q, float gainDB);

    /** New settings for the filter at `index` in every channel; its state is
        kept. The index must name an existing filter. Always returns true.
        Audio thread; never allocates. */
    bool updateFilter (int index, float frequency, float q, float gainDB);

    /** One sample through the channel's filters in order. Audio thread. */
    float processSample (int channel, float sample);

    /** Forgets the past samples of every filter; the settings stay. Audio
        thread; never allocates. */
    void clearState() noexcept;

    int getNumChannels() const noexcept { return static_cast<int> (filters.size()); }
    int getNumFilters() const noexcept { return filters.empty() ? 0 : static_cast<int> (filters.front().size()); }

private:
    std::vector<std::vector<std::unique_ptr<OrbekDSP::BaseFilter>>> filters;
    double sampleRate = 0.0;
};
