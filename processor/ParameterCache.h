#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace OrbekSystem
{
/** The poll-and-compare cache of one parameter: the audio callback reads
    parameters only through these, once per block, so no listener ever runs on
    the audio thread. */
class AbstractParameterCache
{
public:
    bool changed = false;
    juce::RangedAudioParameter* parameter = nullptr;
    /** Run on the thread that calls update when the value changes. */
    std::function<void()> onChange;
    /** Set by whoever just changed the parameter itself, so its own change
        does not come back to it as a callback. */
    bool skipNextCallback = false;

protected:
    AbstractParameterCache (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    explicit AbstractParameterCache (juce::RangedAudioParameter* p) : parameter (p) {}
};

namespace detail
{
template <typename T>
T valueFromNormalised (const juce::RangedAudioParameter& p, float raw);

template <>
inline float valueFromNormalised<float> (const juce::RangedAudioParameter& p, float raw)
{
    return p.convertFrom0to1 (raw);
}

// A switch counts as on from the middle up, as JUCE's own switch parameter
// does, so host automation between the two ends never flips it off.
template <>
inline bool valueFromNormalised<bool> (const juce::RangedAudioParameter&, float raw)
{
    return raw >= 0.5f;
}
} // namespace detail

/** ParameterCache<float> gives the value in the parameter's own units,
    ParameterCache<bool> whether the switch is on. */
template <typename T>
class ParameterCache : public AbstractParameterCache
{
public:
    ParameterCache (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
        : AbstractParameterCache (tree, parameterId)
    {
        initialise();
    }

    explicit ParameterCache (juce::RangedAudioParameter& p)
        : AbstractParameterCache (&p)
    {
        initialise();
    }

    float rawValue = 0.0f;
    float previousRawValue = 0.0f;
    T value {};
    T previousValue {};
    bool forceUpdate = true;

    /** Polls the parameter. Audio thread (or whichever thread owns the cache). */
    void update()
    {
        const float v = parameter->getValue();

        if (! forceUpdate && v == rawValue)
        {
            changed = false;
            return;
        }

        previousRawValue = rawValue;
        previousValue = value;
        rawValue = v;
        changed = true;
        value = detail::valueFromNormalised<T> (*parameter, v);

        if (skipNextCallback)
            skipNextCallback = false;
        else if (onChange)
            onChange();

        forceUpdate = false;
    }

private:
    void initialise()
    {
        jassert (parameter != nullptr);
        rawValue = previousRawValue = parameter->getValue();
        value = previousValue = detail::valueFromNormalised<T> (*parameter, rawValue);
    }
};
} // namespace OrbekSystem
