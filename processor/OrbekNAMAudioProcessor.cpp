#include "processor/OrbekNAMAudioProcessor.h"

#include "editor/OrbekNAMAudioProcessorEditor.h"

#include "dsp/FirKernelCalibration.h"
#include "nam/IsaCalibration.h"
#include "nam/get_dsp.h"
#include "processor/ImpulseResponseReader.h"
#include "processor/SharedConstants.h"

#include <cmath>

namespace
{
constexpr float minusInfinityDb = -100.0f;
constexpr float sampleLimit = 2.0f;

juce::String decibelText (float value, int)
{
    return value == minusInfinityDb ? juce::String ("-INF") : juce::String (value, 1);
}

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
    layout.add (makeDecibelParameter ("input", "Input", -20.0f, 20.0f, 0.0f));
    layout.add (makeDecibelParameter ("output", "Output", -20.0f, 20.0f, 0.0f));
    layout.add (makeDecibelParameter ("threshold", "Threshold", -100.0f, 0.0f, -80.0f));
    layout.add (makeSwitch ("noiseGateActive", "Noise Gate", true));
    layout.add (makeSwitch ("eqActive", "EQ", false));
    layout.add (makeSwitch ("irActive", "IR", true));
    layout.add (makeDecibelParameter ("bass", "Bass", -20.0f, 20.0f, 0.0f));
    layout.add (makeDecibelParameter ("middle", "Middle", -20.0f, 20.0f, 0.0f));
    layout.add (makeDecibelParameter ("treble", "Treble", -20.0f, 20.0f, 0.0f));
    return layout;
}

bool isOn (const juce::AudioProcessorParameter* p)
{
    return p != nullptr && p->getValue() >= 0.5f;
}

/** True when every sample is a finite number. Audio thread. */
bool allFinite (const float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (samples[i]))
            return false;
    return true;
}

// The tone-stack bands: index, corner frequency, and the Q for a boost and a cut.
constexpr float bassHz = 150.0f, middleHz = 425.0f, trebleHz = 1800.0f;
constexpr float flatQ = 0.707f, middleCutQ = 1.5f;
} // namespace

OrbekNAMAudioProcessor::OrbekNAMAudioProcessor()
    : BaseAudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // Models and impulse responses load inside processBlock: time the kernels here, once per process.
    nam::calibrateKernels();
    FirKernelCalibration::calibrate();

    parameters = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr, "STATE", makeParameterLayout());
    setValueTreeState (parameters.get());

    auto tuner = std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "tuner", 1 }, "Tuner", false);
    tunerParameter = tuner.get();
    addParameter (tuner.release());

    auto& tree = *parameters;
    inputCache = std::make_unique<OrbekSystem::ParameterCache<float>> (tree, "input");
    outputCache = std::make_unique<OrbekSystem::ParameterCache<float>> (tree, "output");
    thresholdCache = std::make_unique<OrbekSystem::ParameterCache<float>> (tree, "threshold");
    bassCache = std::make_unique<OrbekSystem::ParameterCache<float>> (tree, "bass");
    middleCache = std::make_unique<OrbekSystem::ParameterCache<float>> (tree, "middle");
    trebleCache = std::make_unique<OrbekSystem::ParameterCache<float>> (tree, "treble");
    noiseGateCache = std::make_unique<OrbekSystem::ParameterCache<bool>> (tree, "noiseGateActive");
    eqCache = std::make_unique<OrbekSystem::ParameterCache<bool>> (tree, "eqActive");
    irCache = std::make_unique<OrbekSystem::ParameterCache<bool>> (tree, "irActive");

    noiseGateTrigger.addListener (&noiseGateGain);

    postConstructor();
}

OrbekNAMAudioProcessor::~OrbekNAMAudioProcessor()
{
    // The tree goes first, before any member; the caches only keep plain
    // pointers to parameters the processor itself owns.
    parameters.reset();
}

juce::AudioProcessorEditor* OrbekNAMAudioProcessor::createEditor()
{
    auto* editor = new OrbekNAMAudioProcessorEditor (*this);
    editor->initialize();
    return editor;
}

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
    const juce::ScopedLock sl (modelLock);
    requestedModelFile = file;
    ++modelRequestSerial;
}

void OrbekNAMAudioProcessor::setImpulseResponseFile (const juce::File& file)
{
    const juce::ScopedLock sl (irLock);
    requestedIrFile = file;
    ++irRequestSerial;
}

void OrbekNAMAudioProcessor::setTunerEnabled (bool shouldBeEnabled)
{
    if (isOn (tunerParameter) == shouldBeEnabled)
        return;

    tunerParameter->beginChangeGesture();
    tunerParameter->setValueNotifyingHost (shouldBeEnabled ? 1.0f : 0.0f);
    tunerParameter->endChangeGesture();
}

void OrbekNAMAudioProcessor::setFilesChangedCallback (std::function<void()> callback)
{
    // A host may restore a state on its own thread while the editor closes.
    const juce::ScopedLock sl (filesChangedLock);
    filesChangedCallback = std::move (callback);
}

void OrbekNAMAudioProcessor::notifyFilesChanged()
{
    const juce::ScopedLock sl (filesChangedLock);
    if (filesChangedCallback)
        filesChangedCallback();
}

juce::File OrbekNAMAudioProcessor::getLoadedModelFile() const
{
    const juce::ScopedLock sl (modelLock);
    return loadedModelFile;
}

juce::File OrbekNAMAudioProcessor::getLoadedIrFile() const
{
    const juce::ScopedLock sl (irLock);
    return loadedIrFile;
}

juce::String OrbekNAMAudioProcessor::getModelLoadError() const
{
    return {};
}

juce::String OrbekNAMAudioProcessor::getIrLoadError() const
{
    return {};
}

bool OrbekNAMAudioProcessor::isModelLoading() const
{
    return false;
}

bool OrbekNAMAudioProcessor::isIrLoading() const
{
    return false;
}

//==============================================================================
// A request not yet tried is what the user asked for: a host that saves right
// after restoring, before any audio ran, must not lose the files. Once tried,
// the loaded file counts, so a file that failed to load is never saved.
juce::File OrbekNAMAudioProcessor::getSavedModelFile() const
{
    const juce::ScopedLock sl (modelLock);
    return modelRequestSerial != triedModelSerial ? requestedModelFile : loadedModelFile;
}

juce::File OrbekNAMAudioProcessor::getSavedIrFile() const
{
    const juce::ScopedLock sl (irLock);
    return irRequestSerial != triedIrSerial ? requestedIrFile : loadedIrFile;
}

juce::StringArray OrbekNAMAudioProcessor::getExtraPresetData()
{
    return { "modelFile", getSavedModelFile().getFullPathName(), "irFile", getSavedIrFile().getFullPathName() };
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

    const auto wanted = [] (bool has, const juce::String& path, const juce::File& loaded)
    {
        return has && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile()
               && juce::File (path).getFullPathName() != loaded.getFullPathName();
    };

    bool changed = false;
    if (wanted (hasModel, modelCandidate, getSavedModelFile()))
    {
        setModelFile (juce::File (modelCandidate));
        changed = true;
    }
    if (wanted (hasIr, irCandidate, getSavedIrFile()))
    {
        setImpulseResponseFile (juce::File (irCandidate));
        changed = true;
    }

    if (changed)
        notifyFilesChanged();
}

void OrbekNAMAudioProcessor::saveExtraState (juce::DynamicObject* state)
{
    state->setProperty ("modelFile", getSavedModelFile().getFullPathName());
    state->setProperty ("irFile", getSavedIrFile().getFullPathName());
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

    const auto existing = [] (const juce::String& path)
    { return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile(); };

    if (existing (modelPath))
        setModelFile (juce::File (modelPath));
    if (existing (irPath))
        setImpulseResponseFile (juce::File (irPath));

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

    {
        const juce::ScopedLock sl (modelLock);
        if (model != nullptr)
            model->Reset (currentSampleRate, currentBlockSize);
    }

    {
        const juce::ScopedLock sl (irLock);
        if (irConvolver != nullptr && irConvolver->getSampleRate() != currentSampleRate)
        {
            try
            {
                irConvolver = std::make_unique<IRConvolver> (*irConvolver, currentSampleRate);
            }
            catch (const std::exception&)
            {
                // Keep the old response rather than lose it; it plays at the old rate.
            }
        }
    }

    toneStack.prepare (sampleRate, numChannels);
    toneStack.addFilter (OrbekDSP::FilterOrder::SecondOrder, OrbekDSP::FilterType::LowShelf, bassHz, flatQ, 0.0f);
    toneStack.addFilter (OrbekDSP::FilterOrder::SecondOrder, OrbekDSP::FilterType::Peaking, middleHz, flatQ, 0.0f);
    toneStack.addFilter (OrbekDSP::FilterOrder::SecondOrder, OrbekDSP::FilterType::HighShelf, trebleHz, flatQ, 0.0f);
    bassPending = middlePending = treblePending = true;
}

void OrbekNAMAudioProcessor::releaseResources()
{
    inputPointers.clear();
    inputPointers.shrink_to_fit();
    outputPointers.clear();
    outputPointers.shrink_to_fit();
}

void OrbekNAMAudioProcessor::ensureBuffers (int numChannels, int numSamples)
{
    if (static_cast<int> (inputPointers.size()) != numChannels)
        inputPointers.assign (static_cast<size_t> (numChannels), nullptr);
    if (static_cast<int> (outputPointers.size()) != numChannels)
        outputPointers.assign (static_cast<size_t> (numChannels), nullptr);
    if (processBuffer.getNumChannels() != numChannels || processBuffer.getNumSamples() < numSamples)
        processBuffer.setSize (numChannels, numSamples, false, false, true);
}

//==============================================================================
void OrbekNAMAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    BaseAudioProcessor::processBlock (buffer, midi);
    const ProcessLoadMeter::ScopedTimer loadTimer (getLoadMeter(), buffer.getNumSamples(), getSampleRate());

    serveRequests();

    // The stages and the model are sized for currentBlockSize; a host that
    // sends more is served in pieces instead of overrunning them.
    const int total = buffer.getNumSamples();
    if (total <= currentBlockSize)
    {
        processChunk (buffer);
        return;
    }

    for (int start = 0; start < total; start += currentBlockSize)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        juce::jmin (currentBlockSize, total - start));
        processChunk (piece);
    }
}

void OrbekNAMAudioProcessor::serveRequests()
{
    // A request counts as tried only once its load has finished (or failed),
    // so a state saved meanwhile still names the requested file.
    juce::File wantedModel;
    std::uint64_t modelSerial = 0;
    bool tryModel = false;
    {
        const juce::ScopedLock sl (modelLock);
        modelSerial = modelRequestSerial;
        tryModel = modelSerial != triedModelSerial
                   && requestedModelFile.getFullPathName() != loadedModelFile.getFullPathName();
        if (tryModel)
            wantedModel = requestedModelFile;
    }
    if (tryModel)
        loadPendingModel (wantedModel);
    {
        const juce::ScopedLock sl (modelLock);
        triedModelSerial = modelSerial;
    }

    juce::File wantedIr;
    std::uint64_t irSerial = 0;
    bool tryIr = false;
    {
        const juce::ScopedLock sl (irLock);
        irSerial = irRequestSerial;
        tryIr = irSerial != triedIrSerial && requestedIrFile.getFullPathName() != loadedIrFile.getFullPathName();
        if (tryIr)
            wantedIr = requestedIrFile;
    }
    if (tryIr)
        loadPendingImpulseResponse (wantedIr);
    {
        const juce::ScopedLock sl (irLock);
        triedIrSerial = irSerial;
    }
}

void OrbekNAMAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    const int numChannels = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    const int numInputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());

    // An output-only channel holds whatever the host left there; give it the
    // first channel's signal so every path ends with the same sound on both.
    if (numInputs > 0)
        for (int ch = numInputs; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, buffer, 0, 0, n);

    if (isOn (tunerParameter) && n > 0 && numInputs > 0)
        tunerDSP.pushSamples (buffer.getArrayOfReadPointers(), numInputs, n);

    inputCache->update();
    outputCache->update();
    thresholdCache->update();
    bassCache->update();
    middleCache->update();
    trebleCache->update();
    noiseGateCache->update();
    eqCache->update();
    irCache->update();
    bassPending = bassPending || bassCache->changed;
    middlePending = middlePending || middleCache->changed;
    treblePending = treblePending || trebleCache->changed;

    const juce::ScopedNoDenormals noDenormals;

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

    nam::DSP* currentModel = nullptr;
    {
        const juce::ScopedLock sl (modelLock);
        currentModel = model.get();
    }
    IRConvolver* currentIr = nullptr;
    {
        const juce::ScopedLock sl (irLock);
        currentIr = irConvolver.get();
    }

    if (currentModel != nullptr && numChannels > 0 && n > 0)
        runModelPath (buffer, currentModel, currentIr, numChannels);

    applyRampedGain (buffer, *outputCache);
    applyTunerMute (buffer);
}

void OrbekNAMAudioProcessor::runModelPath (juce::AudioBuffer<float>& buffer, nam::DSP* currentModel,
                                           IRConvolver* currentIr, int numChannels)
{
    const int n = buffer.getNumSamples();
    ensureBuffers (numChannels, n);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        inputPointers[static_cast<size_t> (ch)] = buffer.getWritePointer (ch);
        outputPointers[static_cast<size_t> (ch)] = processBuffer.getWritePointer (ch);
    }
    processBuffer.clear();

    float** stage = outputPointers.data();
    try
    {
        float** modelInput = inputPointers.data();
        if (noiseGateCache->value)
        {
            auto& p = noiseGateTrigger.params;
            p.time = 0.01;
            p.threshold = thresholdCache->value;
            p.ratio = 0.1;
            p.openTime = 0.005;
            p.holdTime = 0.01;
            p.closeTime = 0.05;
            noiseGateTrigger.sampleRate = currentSampleRate;
            modelInput = noiseGateTrigger.process (inputPointers.data(), numChannels, n);
        }

        currentModel->process (modelInput, outputPointers.data(), n);

        if (noiseGateCache->value)
            stage = noiseGateGain.process (outputPointers.data(), numChannels, n);
    }
    catch (...)
    {
        // A model that throws keeps its place and plays again next block;
        // this block goes on with whatever it wrote.
        stage = outputPointers.data();
    }

    // A stage whose output is no longer a finite number (a weight near the
    // float limit, a state that ran away) would reach the host as full-scale
    // DC through the clip: the block is silenced and that stage forgets its
    // past, here and after the tone stack and the impulse response.
    bool silenced = false;
    if (! allFinite (stage[0], n))
    {
        currentModel->ClearHistory();
        juce::FloatVectorOperations::clear (stage[0], n);
        silenced = true;
    }

    updateToneStack();

    // Every channel carries the first channel's signal from here on: the
    // model is mono, and each channel runs its own filters over it.
    // Without the gate the stage result is processBuffer itself, so channel 0
    // is written last: every channel must filter the unfiltered signal.
    const float* mono = stage[0];
    if (eqCache->value)
    {
        for (int ch = numChannels - 1; ch >= 0; --ch)
        {
            float* out = processBuffer.getWritePointer (ch);
            for (int j = 0; j < n; ++j)
                out[j] = toneStack.processSample (ch, mono[j]);
        }
    }
    else
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* out = processBuffer.getWritePointer (ch);
            if (out != mono)
                juce::FloatVectorOperations::copy (out, mono, n);
        }
    }

    for (int ch = 0; ch < numChannels; ++ch)
        if (! allFinite (processBuffer.getReadPointer (ch), n))
        {
            toneStack.clearState();
            processBuffer.clear (0, n);
            silenced = true;
            break;
        }

    float** result = outputPointers.data();
    if (currentIr != nullptr && irCache->value)
    {
        result = currentIr->process (outputPointers.data(), numChannels, n);
        if (! allFinite (result[0], n))
        {
            currentIr->clearHistory();
            silenced = true;
        }
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        if (silenced)
            buffer.clear (ch, 0, n);
        else
            juce::FloatVectorOperations::clip (buffer.getWritePointer (ch), result[ch], -sampleLimit, sampleLimit, n);
    }
}

void OrbekNAMAudioProcessor::updateToneStack()
{
    if (bassPending)
        toneStack.updateFilter (0, bassHz, flatQ, bassCache->value);
    if (middlePending)
        toneStack.updateFilter (1, middleHz, middleCache->value >= 0.0f ? flatQ : middleCutQ, middleCache->value);
    if (treblePending)
        toneStack.updateFilter (2, trebleHz, flatQ, trebleCache->value);
    bassPending = middlePending = treblePending = false;
}

void OrbekNAMAudioProcessor::applyTunerMute (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    const float target = isOn (tunerParameter) ? (tunerMute.load() ? 0.0f : 1.0f) : 1.0f;

    if (target == tunerMuteGain)
    {
        if (target == 0.0f && ! buffer.hasBeenCleared())
            buffer.clear();
        return;
    }

    buffer.applyGainRamp (0, n, tunerMuteGain, target);
    tunerMuteGain = target;
}

float OrbekNAMAudioProcessor::gainFromDecibels (float dB) noexcept
{
    return dB > minusInfinityDb ? std::pow (10.0f, 0.05f * dB) : 0.0f;
}

void OrbekNAMAudioProcessor::applyRampedGain (juce::AudioBuffer<float>& buffer,
                                              const OrbekSystem::ParameterCache<float>& cache)
{
    const float g1 = gainFromDecibels (cache.value);
    const float g0 = cache.changed ? gainFromDecibels (cache.previousValue) : g1;
    if (g0 == 1.0f && g1 == 1.0f)
        return;
    buffer.applyGainRamp (0, buffer.getNumSamples(), g0, g1);
}

//==============================================================================
void OrbekNAMAudioProcessor::loadPendingModel (const juce::File& file)
{
    if (! file.existsAsFile())
        return;

    try
    {
        auto newModel = nam::get_dsp (std::filesystem::path (file.getFullPathName().toStdString()));
        if (newModel == nullptr)
            return;

        // The chain feeds the model one channel and reads one back; a model
        // that wants more would read or write channels that aren't there.
        if (newModel->NumInputChannels() != 1 || newModel->NumOutputChannels() != 1)
            return;

        newModel->Reset (currentSampleRate, currentBlockSize);

        const juce::ScopedLock sl (modelLock);
        model = std::move (newModel);
        loadedModelFile = file;
    }
    catch (const std::exception&)
    {
    }
}

void OrbekNAMAudioProcessor::loadPendingImpulseResponse (const juce::File& file)
{
    if (! file.existsAsFile())
        return;

    try
    {
        auto raw = ImpulseResponseReader::read (file);
        if (! raw.has_value())
            return;

        auto convolver = std::make_unique<IRConvolver> (std::move (raw->samples), raw->sampleRate, currentSampleRate);

        const juce::ScopedLock sl (irLock);
        irConvolver = std::move (convolver);
        loadedIrFile = file;
    }
    catch (const std::exception&)
    {
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrbekNAMAudioProcessor();
}
