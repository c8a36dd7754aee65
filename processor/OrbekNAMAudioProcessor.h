#pragma once

#include "dsp/FilterChain.h"
#include "dsp/IRConvolver.h"
#include "dsp/Gain.h"
#include "dsp/Trigger.h"
#include "dsp/TunerDSP.h"
#include "nam/dsp.h"
#include "processor/loading/AssetSlot.h"
#include "processor/loading/AssetStatus.h"
#include "processor/BaseAudioProcessor.h"
#include "processor/loading/ImpulseResponseLoader.h"
#include "processor/loading/ModelFileLoader.h"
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

    const juce::String getName() const override { return VANDREL_PRODUCT_NAME; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool hasEditor() const override;
    /** The product editor, made by the factory the editor layer installed. */
    juce::AudioProcessorEditor* createEditor() override;

    using EditorFactory = juce::AudioProcessorEditor* (*) (OrbekNAMAudioProcessor&);
    /** The editor lives in a layer above this one and installs how it is made
        before any processor is asked for one; until then there is no editor.
        Any thread. */
    static void setEditorFactory (EditorFactory factory) noexcept;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Host or device thread; never overlaps processBlock. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread. Plays a newly prepared model or impulse response once
        its loader thread has it ready; never reads a file or waits, except
        in an offline render, which waits for what was asked for so that it
        renders the same every time. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using BaseAudioProcessor::processBlock;

    /** The two kinds of file the processor plays. */
    enum class AssetKind
    {
        model,
        impulseResponse
    };

    /** Message or host thread: the browser's pick. A loader thread prepares
        the file; the first block after it is ready plays it, and it is what
        a state saves once it plays. The last request wins. */
    void setModelFile (const juce::File& file);
    void setImpulseResponseFile (const juce::File& file);

    /** What plays, loads, is saved and failed, for one kind, in one
        consistent snapshot. Any thread but the audio one. */
    AssetStatus getAssetStatus (AssetKind kind) const;

    /** Message thread. */
    void setTunerEnabled (bool shouldBeEnabled);
    /** Message thread. Called on a restored state or preset (on the thread
        that restores it) and, posted to the message thread, whenever a
        requested file has loaded or failed. */
    void setFilesChangedCallback (std::function<void()> callback);

    juce::StringArray getExtraPresetData() override;
    void applyExtraPresetData (const juce::StringArray& data) override;
    std::vector<FactoryPresetData> getFactoryPresets() override { return {}; }
    void saveExtraState (juce::DynamicObject* state) override;
    void loadExtraState (juce::DynamicObject* state) override;

    /** The impulse response the next block plays (null for none). Only
        while no block runs. */
    const IRConvolver* getImpulseResponseWhileStopped() const;

    /** How long an offline block waits for a pending load, and prepareToPlay
        for loads already asked for, before the load counts as failed (a
        file on a share that hangs). */
    static constexpr std::chrono::seconds offlineLoadLimit { 30 };
    static constexpr std::chrono::seconds prepareLoadLimit { 5 };

private:
    // The chain, in the order the signal meets it. Audio thread.
    void processChunk (juce::AudioBuffer<float>& buffer, nam::DSP* model, IRConvolver* ir) noexcept;
    void spreadFirstInput (juce::AudioBuffer<float>& buffer, int numInputs, int numChannels) noexcept;
    void pollParameters() noexcept;
    void applyInputGain (juce::AudioBuffer<float>& buffer, int numChannels) noexcept;
    /** The model between the gate's detector and its gain; returns the result's channels. */
    float* const* runGatedModel (juce::AudioBuffer<float>& buffer, nam::DSP& model, int numChannels) noexcept;
    /** From the mono result into every channel of processBuffer. */
    void runToneStack (const float* mono, int numChannels, int n) noexcept;
    template <typename Forget>
    static bool silenceIfNotFinite (float* samples, int n, Forget&& forget) noexcept;
    template <typename Forget>
    static bool silenceIfNotFinite (juce::AudioBuffer<float>& buffer, int n, Forget&& forget) noexcept;
    void restoreFiles (const juce::String& modelPath, const juce::String& irPath);
    void waitForLoads (std::chrono::milliseconds limit);
    void configureGate();
    void updateToneStack();
    void applyTunerMute (juce::AudioBuffer<float>& buffer);
    void notifyFilesChanged();
    void ensureBuffers (int numChannels, int numSamples);

    static float gainFromDecibels (float dB) noexcept;
    static void applyRampedGain (juce::AudioBuffer<float>& buffer, const OrbekSystem::ParameterCache<float>& cache);

    /** The editor's callback, shared with what the loaders post, so that a
        message arriving after the processor is gone finds nothing to call. */
    struct FilesChangedCallback
    {
        juce::CriticalSection lock;
        std::function<void()> callback;

        void call();
        /** Calls it soon on the message thread. Any thread but the audio one. */
        static void post (const std::shared_ptr<FilesChangedCallback>& target);
    };

public:
    TunerDSP tunerDSP;
    juce::AudioParameterBool* tunerParameter = nullptr;
    std::atomic<bool> tunerMute { false };

private:
    float tunerMuteGain = 1.0f;
    double currentSampleRate = 44100.0;
    int currentBlockSize = 512;

    std::unique_ptr<juce::AudioProcessorValueTreeState> parameters;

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

    std::shared_ptr<FilesChangedCallback> filesChanged = std::make_shared<FilesChangedCallback>();
    std::unique_ptr<AssetSlot<ModelFileLoader>> modelSlot;
    std::unique_ptr<AssetSlot<ImpulseResponseLoader>> irSlot;

    // A tone-stack band waits here until a block with a model applies it, so a
    // change made while no model is loaded is not lost.
    bool bassPending = true, middlePending = true, treblePending = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbekNAMAudioProcessor)
};
