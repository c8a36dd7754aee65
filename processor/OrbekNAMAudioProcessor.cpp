#include "processor/OrbekNAMAudioProcessor.h"

#include "dsp/FirKernelCalibration.h"
#include "nam/IsaCalibration.h"
#include "processor/loading/AssetMessages.h"
#include "processor/ParameterIds.h"

#include <cmath>

namespace
{
// At or below this level gainFromDecibels gives a gain of exactly 0. It is also the lowest
// threshold a user can set, and that setting is shown as "-INF".
constexpr float minusInfinityDb = -100.0f;
// A linear amplitude, about 6 dB above full scale. It bounds the signal going into the model and
// again the result that leaves the chain.
constexpr float sampleLimit = 2.0f;

// The unused second argument is the maximum length JUCE passes in. The exact comparison means that
// only -100 itself reads "-INF"; -99.9 is still printed as a number, with one decimal.
juce::String decibelText (float value, int)
{
    return value == minusInfinityDb ? juce::String ("-INF") : juce::String (value, 1);
}

// Steps of 0.1 dB on a linear scale (a skew of 1). The id is also the key of the value in the
// tree's state, so changing one would orphan the values already saved under it.
std::unique_ptr<juce::AudioParameterFloat> makeDecibelParameter (const juce::String& id, const juce::String& name,
                                                                 float minimum, float maximum, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 1 }, name, juce::NormalisableRange<float> (minimum, maximum, 0.1f, 1.0f), defaultValue,
        juce::AudioParameterFloatAttributes().withLabel ("dB").withStringFromValueFunction (decibelText));
}

std::unique_ptr<juce::AudioParameterBool> makeSwitch (const juce::String& id, const juce::String& name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultValue);
}

juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (makeDecibelParameter (ParameterIds::input, "Input", -20.0f, 20.0f, 0.0f));
    layout.add (makeDecibelParameter (ParameterIds::output, "Output", -20.0f, 20.0f, 0.0f));
    layout.add (makeDecibelParameter (ParameterIds::threshold, "Threshold", -100.0f, 0.0f, -80.0f));
    layout.add (makeSwitch (ParameterIds::noiseGateActive, "Noise Gate", true));
    layout.add (makeSwitch (ParameterIds::eqActive, "EQ", false));
    layout.add (makeSwitch (ParameterIds::irActive, "IR", true));
    layout.add (makeDecibelParameter (ParameterIds::bass, "Bass", -20.0f, 20.0f, 0.0f));
    layout.add (makeDecibelParameter (ParameterIds::middle, "Middle", -20.0f, 20.0f, 0.0f));
    layout.add (makeDecibelParameter (ParameterIds::treble, "Treble", -20.0f, 20.0f, 0.0f));
    return layout;
}

// Works on the normalised value, where a switch is 0 or 1, so the halfway point separates off from
// on. A null parameter counts as off.
bool isOn (const juce::AudioProcessorParameter* p)
{
    return p != nullptr && p->getValue() >= 0.5f;
}

/** True when every sample is a finite number. Audio thread. */
bool allFinite (const float* samples, int n) noexcept
{
    // NaN and both infinities fail the test. With n at 0 the loop never runs and the answer is
    // true.
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (samples[i]))
            return false;
    return true;
}

// The tone-stack bands: index, corner frequency, and the Q for a boost and a cut.
constexpr float bassHz = 150.0f, middleHz = 425.0f, trebleHz = 1800.0f;
// A higher Q makes a narrower band: a cut of the middle works on a tighter range around 425 Hz
// than a boost does.
constexpr float flatQ = 0.707f, middleCutQ = 1.5f;
} // namespace

OrbekNAMAudioProcessor::OrbekNAMAudioProcessor()
    : BaseAudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // Time the kernels here, once per process, before any loader uses them.
    nam::calibrateKernels();
    FirKernelCalibration::calibrate();

    const auto notify = [target = filesChanged] { FilesChangedCallback::post (target); };
    modelSlot = std::make_unique<AssetSlot<ModelFileLoader>> (notify);
    irSlot = std::make_unique<AssetSlot<ImpulseResponseLoader>> (notify);

    parameters = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr, "STATE", makeParameterLayout());
    setValueTreeState (parameters.get());

    auto tuner = std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParameterIds::tuner, 1 }, "Tuner", false);
    tunerParameter = tuner.get();
    addParameter (tuner.release());

    auto& tree = *parameters;
    inputCache = std::make_unique<OrbekSystem::ParameterCache<float>> (tree, ParameterIds::input);
    outputCache = std::make_unique<OrbekSystem::ParameterCache<float>> (tree, ParameterIds::output);
    thresholdCache = std::make_unique<OrbekSystem::ParameterCache<float>> (tree, ParameterIds::threshold);
    bassCache = std::make_unique<OrbekSystem::ParameterCache<float>> (tree, ParameterIds::bass);
    middleCache = std::make_unique<OrbekSystem::ParameterCache<float>> (tree, ParameterIds::middle);
    trebleCache = std::make_unique<OrbekSystem::ParameterCache<float>> (tree, ParameterIds::treble);
    noiseGateCache = std::make_unique<OrbekSystem::ParameterCache<bool>> (tree, ParameterIds::noiseGateActive);
    eqCache = std::make_unique<OrbekSystem::ParameterCache<bool>> (tree, ParameterIds::eqActive);
    irCache = std::make_unique<OrbekSystem::ParameterCache<bool>> (tree, ParameterIds::irActive);

    noiseGateTrigger.addListener (&noiseGateGain);

    postConstructor();
}

OrbekNAMAudioProcessor::~OrbekNAMAudioProcessor()
{
    setFilesChangedCallback ({});
    // Each stops its load and waits for it only briefly: a host closing a
    // project must not freeze.
    modelSlot.reset();
    irSlot.reset();

    // The tree goes first, before any member; the caches only keep plain
    // pointers to parameters the processor itself owns.
    parameters.reset();
}

namespace
{
std::atomic<OrbekNAMAudioProcessor::EditorFactory> editorFactory { nullptr };
} // namespace

void OrbekNAMAudioProcessor::setEditorFactory (EditorFactory factory) noexcept
{
    editorFactory.store (factory);
}

bool OrbekNAMAudioProcessor::hasEditor() const
{
    return editorFactory.load() != nullptr;
}

juce::AudioProcessorEditor* OrbekNAMAudioProcessor::createEditor()
{
    const auto factory = editorFactory.load();
    return factory != nullptr ? factory (*this) : nullptr;
}

// Accepts mono to mono, mono to stereo and stereo to stereo. Stereo to mono is refused, as are a
// disabled main bus and anything wider than stereo.
bool OrbekNAMAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto monoOrStereo = [] (const juce::AudioChannelSet& set)
    { return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo(); };

    if (! monoOrStereo (in) || ! monoOrStereo (out))
        return false;
    return ! (in == juce::AudioChannelSet::stereo() && out == juce::AudioChannelSet::mono());
}

//==============================================================================
void OrbekNAMAudioProcessor::setModelFile (const juce::File& file)
{
    modelSlot->pick (file);
}

void OrbekNAMAudioProcessor::setImpulseResponseFile (const juce::File& file)
{
    irSlot->pick (file);
}

AssetStatus OrbekNAMAudioProcessor::getAssetStatus (AssetKind kind) const
{
    return kind == AssetKind::model ? modelSlot->status() : irSlot->status();
}

void OrbekNAMAudioProcessor::setTunerEnabled (bool shouldBeEnabled)
{
    // Stops here when nothing would change, so the host sees no empty gesture.
    if (isOn (tunerParameter) == shouldBeEnabled)
        return;

    // The gesture calls bracket the change, so a host recording automation can treat it as one
    // user action.
    tunerParameter->beginChangeGesture();
    tunerParameter->setValueNotifyingHost (shouldBeEnabled ? 1.0f : 0.0f);
    tunerParameter->endChangeGesture();
}

void OrbekNAMAudioProcessor::setFilesChangedCallback (std::function<void()> callback)
{
    // A host may restore a state on its own thread while the editor closes.
    const juce::ScopedLock sl (filesChanged->lock);
    filesChanged->callback = std::move (callback);
}

void OrbekNAMAudioProcessor::FilesChangedCallback::call()
{
    const juce::ScopedLock sl (lock);
    if (callback)
        callback();
}

void OrbekNAMAudioProcessor::FilesChangedCallback::post (const std::shared_ptr<FilesChangedCallback>& target)
{
    juce::MessageManager::callAsync ([target] { target->call(); });
}

void OrbekNAMAudioProcessor::notifyFilesChanged()
{
    filesChanged->call();
}

const IRConvolver* OrbekNAMAudioProcessor::getImpulseResponseWhileStopped() const
{
    return irSlot->peekWhileStopped();
}

juce::StringArray OrbekNAMAudioProcessor::getExtraPresetData()
{
    return { "modelFile", modelSlot->status().saved.getFullPathName(), "irFile", irSlot->status().saved.getFullPathName() };
}

void OrbekNAMAudioProcessor::applyExtraPresetData (const juce::StringArray& data)
{
    if (data.isEmpty())
        return;

    juce::String modelCandidate, irCandidate;
    bool hasModel = false, hasIr = false;
    for (int i = 0; i + 1 < data.size(); i += 2)
    {
        if (data[i] == "modelFile")
        {
            modelCandidate = data[i + 1];
            hasModel = true;
        }
        else if (data[i] == "irFile")
        {
            irCandidate = data[i + 1];
            hasIr = true;
        }
    }

    const auto wanted = [] (bool has, const juce::String& path, const AssetStatus& status)
    {
        return has && juce::File::isAbsolutePath (path) && juce::File (path).getFullPathName() != status.saved.getFullPathName();
    };
    const bool modelWanted = wanted (hasModel, modelCandidate, modelSlot->status());
    const bool irWanted = wanted (hasIr, irCandidate, irSlot->status());
    if (! modelWanted && ! irWanted)
        return;
    restoreFiles (modelWanted ? modelCandidate : juce::String(), irWanted ? irCandidate : juce::String());
    notifyFilesChanged();
}

// A file that a state or preset names is the choice from then on, even while
// it can't play (a drive that is away): the slot says why, and saves it.
void OrbekNAMAudioProcessor::restoreFiles (const juce::String& modelPath, const juce::String& irPath)
{
    if (juce::File::isAbsolutePath (modelPath))
        modelSlot->restore (juce::File (modelPath));
    if (juce::File::isAbsolutePath (irPath))
        irSlot->restore (juce::File (irPath));
}

void OrbekNAMAudioProcessor::saveExtraState (juce::DynamicObject* state)
{
    state->setProperty ("modelFile", modelSlot->status().saved.getFullPathName());
    state->setProperty ("irFile", irSlot->status().saved.getFullPathName());
    state->setProperty ("tunerMute", tunerMute.load());
}

void OrbekNAMAudioProcessor::loadExtraState (juce::DynamicObject* state)
{
    const auto modelPath = state->getProperty ("modelFile").toString();
    const auto irPath = state->getProperty ("irFile").toString();
    state->removeProperty ("modelFile");
    state->removeProperty ("irFile");

    if (state->hasProperty ("tunerMute"))
        tunerMute = static_cast<bool> (state->getProperty ("tunerMute"));
    state->removeProperty ("tunerMute");

    restoreFiles (modelPath, irPath);
    notifyFilesChanged();
}

//==============================================================================
void OrbekNAMAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    BaseAudioProcessor::prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
    currentSampleRate = sampleRate;
    currentBlockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);

    tunerDSP.setSampleRate (sampleRate);

    const int numChannels = getTotalNumOutputChannels();
    ensureBuffers (numChannels, currentBlockSize);

    // A loader that is preparing a file now prepares it again for these
    // settings before handing it over. A load already asked for (a state
    // restored just before) is waited for, within a bound, so the first
    // block plays what was restored.
    const PlaybackSettings settings { currentSampleRate, currentBlockSize, juce::jmax (1, numChannels) };
    modelSlot->setPlaybackSettings (settings);
    irSlot->setPlaybackSettings (settings);
    waitForLoads (prepareLoadLimit);
    modelSlot->prepareWhileStopped();
    irSlot->prepareWhileStopped();

    // The gate sizes its buffers on its first block: a silent block of the
    // largest size does it here, so that the first block a model plays (after
    // a switch from none, or a larger block size) allocates nothing.
    if (numChannels > 0)
    {
        processBuffer.clear();
        for (int ch = 0; ch < numChannels; ++ch)
            inputPointers[static_cast<size_t> (ch)] = processBuffer.getWritePointer (ch);
        configureGate();
        float** gated = noiseGateTrigger.process (inputPointers.data(), numChannels, currentBlockSize);
        noiseGateGain.process (gated, numChannels, currentBlockSize);
    }

    toneStack.prepare (sampleRate, numChannels);
    toneStack.addFilter (OrbekDSP::FilterOrder::SecondOrder, OrbekDSP::FilterType::LowShelf, bassHz, flatQ, 0.0f);
    toneStack.addFilter (OrbekDSP::FilterOrder::SecondOrder, OrbekDSP::FilterType::Peaking, middleHz, flatQ, 0.0f);
    toneStack.addFilter (OrbekDSP::FilterOrder::SecondOrder, OrbekDSP::FilterType::HighShelf, trebleHz, flatQ, 0.0f);
    bassPending = middlePending = treblePending = true;
}

void OrbekNAMAudioProcessor::waitForLoads (std::chrono::milliseconds limit)
{
    // Both load side by side; each waits out what is left of one bound.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto left = [&] { return std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()); };
    if (! modelSlot->waitWhileLoading (left()))
        modelSlot->giveUpLoading (AssetMessages::tookTooLong (modelSlot->status().requested));
    if (! irSlot->waitWhileLoading (juce::jmax (std::chrono::milliseconds (0), left())))
        irSlot->giveUpLoading (AssetMessages::tookTooLong (irSlot->status().requested));
}

void OrbekNAMAudioProcessor::releaseResources()
{
    modelSlot->status(); // frees what the audio thread stopped playing
    irSlot->status();

    inputPointers.clear();
    inputPointers.shrink_to_fit();
    outputPointers.clear();
    outputPointers.shrink_to_fit();
}

void OrbekNAMAudioProcessor::ensureBuffers (int numChannels, int numSamples)
{
    // The entries are placeholders; runModelPath sets the addresses anew for each chunk.
    if (static_cast<int> (inputPointers.size()) != numChannels)
        inputPointers.assign (static_cast<size_t> (numChannels), nullptr);
    if (static_cast<int> (outputPointers.size()) != numChannels)
        outputPointers.assign (static_cast<size_t> (numChannels), nullptr);
    // The length only grows while the channel count stays the same: after 512 samples, a chunk of
    // 128 reuses the larger buffer. Code must therefore go by the chunk's length, not by that of
    // processBuffer.
    if (processBuffer.getNumChannels() != numChannels || processBuffer.getNumSamples() < numSamples)
        processBuffer.setSize (numChannels, numSamples, false, false, true);
}

//==============================================================================
void OrbekNAMAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    BaseAudioProcessor::processBlock (buffer, midi);
    const ProcessLoadMeter::ScopedTimer loadTimer (getLoadMeter(), buffer.getNumSamples(), getSampleRate());

    // An offline render is the same every time: what was asked for plays
    // from this block on.
    if (isNonRealtime())
        waitForLoads (offlineLoadLimit);

    // Live, a new model is first brought to this core's caches over a few
    // blocks while the old one plays on: played cold, its first block took
    // more than twice an ordinary one.
    nam::DSP* currentModel = isNonRealtime() ? modelSlot->take() : modelSlot->takeWarmed (buffer.getNumSamples());
    IRConvolver* currentIr = irSlot->take();

    // The stages and the model are sized for currentBlockSize; a host that
    // sends more is served in pieces instead of overrunning them.
    const int total = buffer.getNumSamples();
    if (total <= currentBlockSize)
    {
        processChunk (buffer, currentModel, currentIr);
        return;
    }

    for (int start = 0; start < total; start += currentBlockSize)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        juce::jmin (currentBlockSize, total - start));
        processChunk (piece, currentModel, currentIr);
    }
}

void OrbekNAMAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, nam::DSP* model, IRConvolver* ir) noexcept
{
    const int n = buffer.getNumSamples();
    const int numChannels = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    const int numInputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    const juce::ScopedNoDenormals noDenormals;

    spreadFirstInput (buffer, numInputs, numChannels);
    if (isOn (tunerParameter) && n > 0 && numInputs > 0)
        tunerDSP.pushSamples (buffer.getArrayOfReadPointers(), numInputs, n);
    pollParameters();

    applyInputGain (buffer, numChannels);
    if (model != nullptr && numChannels > 0 && n > 0)
    {
        float* const* amp = runGatedModel (buffer, *model, numChannels);
        bool silenced = silenceIfNotFinite (amp[0], n, [model] { model->ClearHistory(); });
        runToneStack (amp[0], numChannels, n);
        silenced = silenceIfNotFinite (processBuffer, n, [this] { toneStack.clearState(); }) || silenced;
        float* const* out = outputPointers.data();
        if (ir != nullptr && irCache->value)
        {
            out = ir->process (outputPointers.data(), numChannels, n);
            silenced = silenceIfNotFinite (out[0], n, [ir] { ir->clearHistory(); }) || silenced;
        }
        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (silenced)
                buffer.clear (ch, 0, n);
            else
                juce::FloatVectorOperations::clip (buffer.getWritePointer (ch), out[ch], -sampleLimit, sampleLimit, n);
        }
    }
    applyRampedGain (buffer, *outputCache);
    applyTunerMute (buffer);
}

void OrbekNAMAudioProcessor::spreadFirstInput (juce::AudioBuffer<float>& buffer, int numInputs, int numChannels) noexcept
{
    // An output-only channel holds whatever the host left there; give it the
    // first channel's signal so every path ends with the same sound on both.
    if (numInputs > 0)
        for (int ch = numInputs; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, buffer, 0, 0, buffer.getNumSamples());
}

void OrbekNAMAudioProcessor::pollParameters() noexcept
{
    for (auto* cache : { inputCache.get(), outputCache.get(), thresholdCache.get(), bassCache.get(), middleCache.get(), trebleCache.get() })
        cache->update();
    for (auto* cache : { noiseGateCache.get(), eqCache.get(), irCache.get() })
        cache->update();
    bassPending = bassPending || bassCache->changed;
    middlePending = middlePending || middleCache->changed;
    treblePending = treblePending || trebleCache->changed;
}

void OrbekNAMAudioProcessor::applyInputGain (juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    const int n = buffer.getNumSamples();
    applyRampedGain (buffer, *inputCache);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* samples = buffer.getWritePointer (ch);
        juce::FloatVectorOperations::clip (samples, samples, -sampleLimit, sampleLimit, n);
        // The clip lets a host's NaN through, which would stay in the gate's
        // and the model's state for good.
        if (! allFinite (samples, n))
            for (int i = 0; i < n; ++i)
                if (! std::isfinite (samples[i]))
                    samples[i] = 0.0f;
    }
}

float* const* OrbekNAMAudioProcessor::runGatedModel (juce::AudioBuffer<float>& buffer, nam::DSP& model, int numChannels) noexcept
{
    const int n = buffer.getNumSamples();
    for (int ch = 0; ch < numChannels; ++ch)
    {
        inputPointers[static_cast<size_t> (ch)] = buffer.getWritePointer (ch);
        outputPointers[static_cast<size_t> (ch)] = processBuffer.getWritePointer (ch);
    }
    processBuffer.clear();

    float** modelInput = inputPointers.data();
    if (noiseGateCache->value)
    {
        configureGate();
        modelInput = noiseGateTrigger.process (inputPointers.data(), numChannels, n);
    }
    model.process (modelInput, outputPointers.data(), n);
    return noiseGateCache->value ? noiseGateGain.process (outputPointers.data(), numChannels, n) : outputPointers.data();
}

void OrbekNAMAudioProcessor::runToneStack (const float* mono, int numChannels, int n) noexcept
{
    updateToneStack();
    // Every channel carries the first channel's signal from here on: the
    // model is mono, and each channel runs its own filters over it. Without
    // the gate the model's output is processBuffer itself, so channel 0 is
    // written last: every channel must filter the unfiltered signal.
    for (int ch = numChannels - 1; ch >= 0; --ch)
    {
        float* out = processBuffer.getWritePointer (ch);
        if (eqCache->value)
            for (int j = 0; j < n; ++j)
                out[j] = toneStack.processSample (ch, mono[j]);
        else if (out != mono)
            juce::FloatVectorOperations::copy (out, mono, n);
    }
}

// A stage whose output is no longer a finite number (a weight near the float
// limit, a state that ran away) would reach the host as full-scale DC through
// the clip: the block is silenced and that stage forgets its past.
template <typename Forget>
bool OrbekNAMAudioProcessor::silenceIfNotFinite (float* samples, int n, Forget&& forget) noexcept
{
    if (allFinite (samples, n))
        return false;
    forget();
    juce::FloatVectorOperations::clear (samples, n);
    return true;
}

template <typename Forget>
bool OrbekNAMAudioProcessor::silenceIfNotFinite (juce::AudioBuffer<float>& buffer, int n, Forget&& forget) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        if (! allFinite (buffer.getReadPointer (ch), n))
        {
            forget();
            buffer.clear (0, n);
            return true;
        }
    return false;
}

void OrbekNAMAudioProcessor::configureGate()
{
    auto& p = noiseGateTrigger.params;
    p.time = 0.01;
    p.threshold = thresholdCache->value;
    p.ratio = 0.1;
    p.openTime = 0.005;
    p.holdTime = 0.01;
    p.closeTime = 0.05;
    noiseGateTrigger.sampleRate = currentSampleRate;
}

void OrbekNAMAudioProcessor::updateToneStack()
{
    // Only the bands that are waiting are recalculated.
    if (bassPending)
        toneStack.updateFilter (0, bassHz, flatQ, bassCache->value);
    // For example, -6 dB uses a Q of 1.5, while +6 dB and 0 dB use 0.707.
    if (middlePending)
        toneStack.updateFilter (1, middleHz, middleCache->value >= 0.0f ? flatQ : middleCutQ, middleCache->value);
    if (treblePending)
        toneStack.updateFilter (2, trebleHz, flatQ, trebleCache->value);
    bassPending = middlePending = treblePending = false;
}

void OrbekNAMAudioProcessor::applyTunerMute (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    // The mute counts only while the tuner is on; with the tuner off the target is 1 whatever
    // tunerMute says.
    const float target = isOn (tunerParameter) ? (tunerMute.load() ? 0.0f : 1.0f) : 1.0f;

    // Exact comparison works because both values are only ever 0 or 1.
    if (target == tunerMuteGain)
    {
        if (target == 0.0f && ! buffer.hasBeenCleared())
            buffer.clear();
        return;
    }

    // The first chunk after a change fades between the two gains to avoid a click. If the new gain
    // is 0, the chunks that follow are cleared above.
    buffer.applyGainRamp (0, n, tunerMuteGain, target);
    tunerMuteGain = target;
}

// 20 dB gives 10^1 = 10, -20 dB gives 0.1, and 0 dB gives exactly 1, which applyRampedGain relies
// on to skip its work.
float OrbekNAMAudioProcessor::gainFromDecibels (float dB) noexcept
{
    return dB > minusInfinityDb ? std::pow (10.0f, 0.05f * dB) : 0.0f;
}

void OrbekNAMAudioProcessor::applyRampedGain (juce::AudioBuffer<float>& buffer,
                                              const OrbekSystem::ParameterCache<float>& cache)
{
    // After a change from 0 to -20 dB, the gain runs from 1 to 0.1 across the chunk. Without a
    // change both ends are equal and the gain is constant.
    const float g1 = gainFromDecibels (cache.value);
    const float g0 = cache.changed ? gainFromDecibels (cache.previousValue) : g1;
    if (g0 == 1.0f && g1 == 1.0f)
        return;
    buffer.applyGainRamp (0, buffer.getNumSamples(), g0, g1);
}

