/*
 * Surrounds a live processor with what an editor test needs: service addresses on the local
 * machine, a record of the parameter events a host receives, and a tone to play. The log registers
 * with the processor when made and leaves it when destroyed, so it has to go before the processor
 * does. Its callbacks append under a mutex, and a test clears it before an action and then reads
 * one parameter's events back without the index.
 */
#pragma once

#include "processor/BaseAudioProcessor.h"
#include "processor/online/ConnectivityProbe.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

namespace vandrel::test
{
/** Nothing listens there: an editor's automatic update check of `processor`
    fails at once. */
inline void keepOffTheNetwork (BaseAudioProcessor& processor)
{
    processor.getSettingsFile()->setValue ("ServiceURL", "http://127.0.0.1:9");
    // Called on the class, so it holds for the whole process, not just for this processor.
    ConnectivityProbe::setSites ({ "127.0.0.1:9" });
}

/** What a host hears of the parameters: "begin i", "set i", "end i", in
    order, from any thread. */
class GestureLog : public juce::AudioProcessorListener
{
public:
    explicit GestureLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureLog() override { processor.removeListener (this); }

    /** The events of one parameter. */
    std::vector<std::string> of (int index) const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        std::vector<std::string> result;
        // The leading space keeps indices apart: " 1" matches "set 1" but not "set 11".
        const auto suffix = " " + std::to_string (index);
        for (const auto& e : events)
            if (e.size() > suffix.size() && e.compare (e.size() - suffix.size(), suffix.size(), suffix) == 0)
                result.push_back (e.substr (0, e.size() - suffix.size()));
        return result;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.clear();
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { add ("set", index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add ("begin", index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { add ("end", index); }

private:
    void add (const char* what, int index)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.push_back (std::string (what) + " " + std::to_string (index));
    }

    juce::AudioProcessor& processor;
    // Mutable so that the const of() can lock it.
    mutable std::mutex mutex;
    std::vector<std::string> events;
};

/** Runs `blocks` blocks of a sine of `hz` through the processor. */
inline void playSine (juce::AudioProcessor& processor, double hz, double rate, int blocks, int blockSize = 512)
{
    // Kept between calls, so a tone played in several calls goes on without a jump in the wave.
    static double phase = 0.0;
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto s = 0.5f * static_cast<float> (std::sin (phase));
            // Wrapped to one turn so the phase stays small and precise; 110 Hz at 48000 advances
            // about 0.0144 radians a sample.
            phase = std::fmod (phase + 2.0 * juce::MathConstants<double>::pi * hz / rate, 2.0 * juce::MathConstants<double>::pi);
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.setSample (ch, i, s);
        }
        // Works in place, so the next round fills the buffer again from the sine.
        processor.processBlock (buffer, midi);
    }
}

/** How many top-level windows of type T are open. */
template <typename T>
int countTopLevelWindows()
{
    int count = 0;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (dynamic_cast<T*> (juce::TopLevelWindow::getTopLevelWindow (i)) != nullptr)
            ++count;
    return count;
}
} // namespace vandrel::test
