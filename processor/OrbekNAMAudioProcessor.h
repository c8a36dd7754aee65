#pragma once

#include "dsp/FilterChain.h"
#include "dsp/IRConvolver.h"
#include "dsp/Gain.h"
#include "dsp/Trigger.h"
#include "dsp/TunerDSP.h"
#include "nam/dsp.h"
#include "processor/BaseAudioProcessor.h"
#include "processor/ParameterCache.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** The product's processor: input gain, noise gate, NAM model, tone stack,
    impulse response, output gain and the tuner feed and mute. */
class OrbekNAMAudioProcessor : public BaseAudioProcessor
{
public:
    OrbekNAMAudioProcessor();
    ~OrbekNAMAudioProcessor() override;

    const juce::String getName() const override { return "Vandrel"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Host or device thread; never overlaps processBlock. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread. Loads a newly requested model or impulse response itself. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using BaseAudioProcessor::processBlock;

    /** Message thread. The next audio block loads the file. */
    void setModelFile (const juce::File& file);
    /** Message thread. The next audio block loads the file. */
    void setImpulseResponseFile (const juce::File& file);
    /** Message thread. */
    void setTunerEnabled (bool shouldBeEnabled);
    /** Message thread. */
    void setFilesChangedCallback (std::function<void()> callback);

    juce::StringArray getExtraPresetData() override;
    void applyExtraPresetData (const juce::StringArray& data) override;
    std::vector<FactoryPresetData> getFactoryPresets() override { return {}; }
    void saveExtraState (juce::DynamicObject* state) override;
    void loadExtraState (juce::DynamicObject* state) override;

    /** The files currently playing (empty when none). Any thread. */
    juce::File getLoadedModelFile() const;
    juce::File getLoadedIrFile() const;
    /** The files a state or preset records: a request not yet tried, else the
        loaded file. Any thread. */
    juce::File getSavedModelFile() const;
    juce::File getSavedIrFile() const;

    /** Why the last requested file could not be loaded, in words for the
        player; empty while it plays, loads or nothing was asked. Any thread. */
    juce::String getModelLoadError() const;
    juce::String getIrLoadError() const;
    /** True from a request until its load has finished or failed. Any thread. */
    bool isModelLoading() const;
    bool isIrLoading() const;

private:
    void processChunk (juce::AudioBuffer<float>& buffer);
    void serveRequests();
    void loadPendingModel (const juce::File& file);
    void loadPendingImpulseResponse (const juce::File& file);
    void runModelPath (juce::AudioBuffer<float>& buffer, nam::DSP* currentModel, IRConvolver* currentIr, int numChannels);
    void updateToneStack();
    void applyTunerMute (juce::AudioBuffer<float>& buffer);
    void notifyFilesChanged();
    void ensureBuffers (int numChannels, int numSamples);

    static float gainFromDecibels (float dB) noexcept;
    static void applyRampedGain (juce::AudioBuffer<float>& buffer, const OrbekSystem::ParameterCache<float>& cache);

public:
    std::unique_ptr<nam::DSP> model;
    juce::CriticalSection modelLock;
    juce::File loadedModelFile;
    juce::File requestedModelFile;

    std::unique_ptr<IRConvolver> irConvolver;
    juce::CriticalSection irLock;
    juce::File loadedIrFile;
    juce::File requestedIrFile;

    std::function<void()> filesChangedCallback;
    juce::CriticalSection filesChangedLock;

    TunerDSP tunerDSP;
    juce::AudioParameterBool* tunerParameter = nullptr;
    std::atomic<bool> tunerMute { false };

private:
    float tunerMuteGain = 1.0f;
    double currentSampleRate = 44100.0;
    int currentBlockSize = 512;

    std::unique_ptr<juce::AudioProcessorValueTreeState> parameters;

public:
    std::unique_ptr<OrbekSystem::ParameterCache<float>> inputCache, outputCache, thresholdCache,
        bassCache, middleCache, trebleCache;
    std::unique_ptr<OrbekSystem::ParameterCache<bool>> noiseGateCache, eqCache, irCache;

private:
    nam_dsp::Trigger noiseGateTrigger;
    nam_dsp::Gain noiseGateGain;
    FilterChain toneStack;

    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    juce::AudioBuffer<float> processBuffer;

    // Every request of a file gets a new serial (under the file's lock); the
    // audio thread remembers the serial it last tried, so a file that failed is
    // tried again only when it is asked for again, never on every block.
    std::uint64_t modelRequestSerial = 0, irRequestSerial = 0;
    std::uint64_t triedModelSerial = 0, triedIrSerial = 0;

    // A tone-stack band waits here until a block with a model applies it, so a
    // change made while no model is loaded is not lost.
    bool bassPending = true, middlePending = true, treblePending = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbekNAMAudioProcessor)
};
