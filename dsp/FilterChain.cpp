/*
 * Runs each channel's samples through its own row of filters, kept alike in kind and settings so
 * that an index means the same stage in every channel. prepare has to come first: it fixes the
 * rate the coefficients use and creates the rows that addFilter appends to. processSample then
 * feeds each filter's output into the next.
 */
#include "dsp/FilterChain.h"

#include "dsp/FirstOrderFilter.h"
#include "dsp/SecondOrderFilter.h"

#include <cstddef>

using namespace OrbekDSP;

void FilterChain::prepare (double newSampleRate, int numChannels)
{
    sampleRate = newSampleRate;
    // resize keeps rows that already exist, so without this clearing they would hold old filters
    // while added channels start empty.
    for (auto& channel : filters)
        channel.clear();
    filters.resize (static_cast<std::size_t> (numChannels > 0 ? numChannels : 0));
}

bool FilterChain::addFilter (FilterOrder order, FilterType type, float frequency, float q, float gainDB)
{
    if (order != FilterOrder::SecondOrder && order != FilterOrder::FirstOrder)
        return false;

    for (auto& channel : filters)
    {
        std::unique_ptr<BaseFilter> filter;
        if (order == FilterOrder::SecondOrder)
            filter = std::make_unique<SecondOrderFilter>();
        else
            filter = std::make_unique<FirstOrderFilter>();

        filter->setSampleRate (sampleRate);
        filter->setFrequency (frequency);
        filter->setQ (order == FilterOrder::FirstOrder ? -1.0f : q);
        filter->setGainDB (gainDB);
        filter->setType (type);
        filter->recalculate();
        channel.push_back (std::move (filter));
    }
    return true;
}

bool FilterChain::updateFilter (int index, float frequency, float q, float gainDB)
{
    for (auto& channel : filters)
    {
        auto& filter = *channel[static_cast<std::size_t> (index)];
        // The overwritten q carries over to later channels, which works because an index holds the
        // same order in each of them.
        if (filter.getOrder() == FilterOrder::FirstOrder)
            q = -1.0f;
        filter.setSampleRate (sampleRate);
        filter.setFrequency (frequency);
        filter.setQ (q);
        filter.setGainDB (gainDB);
        filter.recalculate();
    }
    return true;
}

float FilterChain::processSample (int channel, float sample)
{
    for (auto& filter : filters[static_cast<std::size_t> (channel)])
        sample = filter->processSample (sample);
    return sample;
}

void FilterChain::clearState() noexcept
{
    for (auto& channel : filters)
        for (auto& filter : channel)
            filter->clearState();
}
