// A separate process for the tests that may crash or hang the one that runs
// them, or that need many processes at once:
//   settings KEY VALUE      opens the settings file as the processor does,
//                           prints "ready", waits for a line, sets the key,
//                           saves and exits (0 when the save succeeded);
//   processor               makes the processor as a host would, prints
//                           "constructed" and the user presets it found
//                           ("preset NAME" each), deletes it, prints
//                           "destroyed" and exits 0;
//   vst3 BUNDLE KIND        loads the built plug-in as a host would and hands
//                           it every hostile input of one kind: "state",
//                           "preset", "settings", "model", "ir" or
//                           "special files" (no regular file where the
//                           settings, a preset and the registry belong). Prints each
//                           case's name before it; exits 0 when the plug-in
//                           survived them all with finite, bounded output.

#include "platform/PrivateTempFolder.h"
#include "processor/settings/DataFolders.h"
#include "processor/settings/InstanceRegistry.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "processor/state/PresetsLibrary.h"
#include "processor/settings/SettingsFile.h"
#include "tests/support/HostileInputs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace hostile = vandrel::hostile;

// The file is opened before "ready" is printed and changed only after a line arrives, so a parent
// can hold several of these processes between opening and saving, then release them together. The
// exit code tells whether save() succeeded.
int writeSetting (const char* key, const char* value)
{
    // Must be declared before the settings object: the options carry a pointer to this registry's
    // lock, and locals are destroyed in reverse order, so the lock outlives its user.
    InstanceRegistry registry;
    auto o = OrbekSystem::SettingsFile::Options::forProduct (OrbekSystem::getSettingsFolder(), &registry.getLock());
    o.millisecondsBeforeSaving = -1;
    OrbekSystem::SettingsFile settings (o);

    std::printf ("ready\n");
    // Output to a pipe is buffered in full. Without the flush the parent would wait for "ready"
    // while this process waits for the parent's line.
    std::fflush (stdout);
    std::string line;
    // What the line says is ignored. End of input releases the wait too, so a parent that closes
    // the pipe does not leave this process behind.
    std::getline (std::cin, line);

    settings.setValue (key, value);
    return settings.save() ? 0 : 1;
}

// The presets are listed straight after construction, so they are the ones the library holds by
// then, with no message loop run in between.
int makeAndDeleteProcessor()
{
    auto processor = std::make_unique<OrbekNAMAudioProcessor>();
    std::printf ("constructed\n");
    for (const auto& entry : processor->getPresetsLibrary().getUserPresetList())
        std::printf ("preset %s\n", entry.name.toRawUTF8());
    // Flushed before the deletion, so if the destructor crashes or hangs the parent still has the
    // lines above and can tell which half failed.
    std::fflush (stdout);
    // Deleted by hand because "destroyed" may be printed only once the destructor has returned; at
    // the end of the scope it would come too late.
    processor.reset();
    std::printf ("destroyed\n");
    std::fflush (stdout);
    return 0;
}

// Returns null when the bundle holds no plug-in or the instance cannot be made; callers turn that
// into exit code 2. Only the first description found is used, and the error text is dropped.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto plugin = format.createInstanceFromDescription (*found[0], 48000.0, 256, error);
    // Prepared here so callers can play at once. The 256 must stay at least as large as the blocks
    // playsSafely() sends.
    if (plugin != nullptr)
        plugin->prepareToPlay (48000.0, 256);
    return plugin;
}

/** Plays a few blocks of a full-scale sine; false when any output sample is
    not finite or beyond the chain's limit of 2. */
bool playsSafely (juce::AudioPluginInstance& plugin)
{
    // The phase runs on across blocks: block 1 starts at sample 256, which is 12.8 radians. The
    // input peaks at 2, the same as the limit checked below, so a chain that merely passes it
    // through still succeeds.
    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, 2.0f * std::sin (0.05f * static_cast<float> (block * 256 + i)));
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
        // Both tests are needed: a NaN compares false with "> 2", so the limit alone would let it
        // pass.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                if (! std::isfinite (buffer.getSample (ch, i)) || std::abs (buffer.getSample (ch, i)) > 2.0f)
                {
                    std::printf ("unsafe output %g at channel %d sample %d of block %d\n", static_cast<double> (buffer.getSample (ch, i)), ch, i, block);
                    return false;
                }
    }
    return true;
}

/** The host's block for the plug-in with other bytes as its own state. */
juce::MemoryBlock hostBlockWith (juce::AudioPluginInstance& plugin, const std::string& ownBytes)
{
    // Starts from the state the plug-in has just produced, so the wrapping is genuine and only the
    // component's text is exchanged. The result is an empty block when the state is not XML or has
    // no IComponent element.
    juce::MemoryBlock current;
    plugin.getStateInformation (current);
    auto xml = juce::AudioProcessor::getXmlFromBinary (current.getData(), static_cast<int> (current.getSize()));
    if (xml == nullptr)
        return {};
    auto* component = xml->getChildByName ("IComponent");
    if (component == nullptr)
        return {};
    juce::MemoryBlock bytes;
    // MemoryBlock's text form is JUCE's own and begins with the size, so it must be read and
    // written with MemoryBlock's functions, not a standard base64 coder.
    bytes.fromBase64Encoding (component->getAllSubText());
    const auto text = bytes.toString();
    // The marker's place is an index in characters, but the copy below needs bytes, so the text
    // before it is measured again as UTF-8: "{é}" is 3 characters and 4 bytes. With no marker
    // found the whole state counts as the plug-in's own and nothing is kept after the new bytes.
    const auto trailerStart = text.indexOf ("JUCEPrivateData");
    const auto jsonBytes = trailerStart >= 0 ? text.substring (0, trailerStart).getNumBytesAsUTF8() : bytes.getSize();

    juce::MemoryOutputStream replaced;
    replaced.write (ownBytes.data(), ownBytes.size());
    replaced.write (static_cast<const char*> (bytes.getData()) + jsonBytes, bytes.getSize() - jsonBytes);
    // addTextElement() adds to the text already there, so the old text has to go first or both
    // would be read as one.
    component->deleteAllTextElements();
    // The encoding is what lets bytes that are not valid UTF-8 travel inside XML.
    component->addTextElement (replaced.getMemoryBlock().toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

// The bytes are raw data, perhaps not valid text, so they are written with data() and size(),
// never as a C string.
struct Case
{
    std::string name, bytes;
};

// The state itself is well formed, so what is hostile is the file it names. The key is "modelFile"
// or "irFile" in the calls below.
std::string stateNaming (const char* key, const juce::File& file)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty (key, file.getFullPathName());
    // release() hands the object to the var, which counts references and deletes it.
    return juce::JSON::toString (juce::var (object.release())).toStdString();
}

// Flushed before the case runs: after a crash or a hang, the last "case" line the parent received
// names the culprit.
void announce (const std::string& name)
{
    std::printf ("case %s\n", name.c_str());
    std::fflush (stdout);
}

// Returns 0 when all went well, 2 when the kind is unknown or the set-up failed, and 3 when the
// plug-in lived but its output was unsafe. A crash gives none of these.
int playHostileInputs (const juce::String& bundle, const std::string& kind)
{
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("hostile-inputs");
    scratch.createDirectory();
    bool allSafe = true;

    if (kind == "state")
    {
        // One instance takes every case in turn, so each state also meets whatever the one before
        // it left behind.
        auto plugin = loadPlugin (bundle);
        if (plugin == nullptr)
            return 2;
        const std::vector<Case> cases { { "cut UTF-8", hostile::jsonCutUtf8() },
                                        { "single-quote nesting", hostile::jsonSingleQuoteNesting() },
                                        { "minus-quote nesting", hostile::jsonMinusQuote() },
                                        { "object nesting", hostile::jsonEndlessObjects() },
                                        { "20-digit integer", hostile::jsonLongInteger() },
                                        { "long exponent", hostile::jsonLongExponent() } };
        for (const auto& c : cases)
        {
            announce (c.name);
            const auto block = hostBlockWith (*plugin, c.bytes);
            plugin->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
            // playsSafely() stands first on purpose: with allSafe in front, one bad case would
            // stop the later ones from being played.
            allSafe = playsSafely (*plugin) && allSafe;
        }
    }
    else if (kind == "model" || kind == "ir")
    {
        auto plugin = loadPlugin (bundle);
        if (plugin == nullptr)
            return 2;
        std::vector<Case> cases;
        if (kind == "model")
            cases = { { "weights near the float limit", hostile::modelHugeWeight() },
                      { "runaway prewarm", hostile::modelWaveNetDilation (1 << 20) },
                      { "cut UTF-8", hostile::jsonCutUtf8() } };
        else
            cases = { { "two billion sampler loops", hostile::wavHugeLoopCount() },
                      { "65535 extensible channels", hostile::wavExtensibleTooManyChannels() },
                      { "a NaN sample", hostile::wavWithNan() },
                      { "data past the end", hostile::wavDataPastEnd() } };
        int n = 0;
        for (const auto& c : cases)
        {
            announce (c.name);
            // The number gives each case a path of its own, model0.nam to model2.nam or ir0.wav to
            // ir3.wav, so every state names a different file.
            const auto file = scratch.getChildFile (juce::String (kind) + juce::String (n++) + (kind == "model" ? ".nam" : ".wav"));
            file.replaceWithData (c.bytes.data(), c.bytes.size());
            const auto block = hostBlockWith (*plugin, stateNaming (kind == "model" ? "modelFile" : "irFile", file));
            plugin->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
            allSafe = playsSafely (*plugin) && allSafe;
        }
    }
    else if (kind == "preset")
    {
        // The presets are written before the plug-in is loaded, so they are in place when it
        // starts. They share one announcement, so a crash here does not tell which file caused it.
        const auto folder = OrbekSystem::getPresetsFolder();
        const std::vector<Case> cases { { "cut UTF-8", hostile::jsonCutUtf8() },
                                        { "single-quote nesting", hostile::jsonSingleQuoteNesting() },
                                        { "deep arrays", hostile::jsonDeepArrays (100000) },
                                        { "20-digit integer", hostile::jsonLongInteger() } };
        int n = 0;
        for (const auto& c : cases)
            folder.getChildFile ("hostile " + juce::String (n++) + ".preset").replaceWithData (c.bytes.data(), c.bytes.size());
        announce ("every hostile preset in the folder");
        auto plugin = loadPlugin (bundle);
        if (plugin == nullptr)
            return 2;
        allSafe = playsSafely (*plugin);
    }
    else if (kind == "settings")
    {
        // This is the product's own settings path, so a run replaces whatever settings are there.
        const auto file = OrbekSystem::getSettingsFolder().getChildFile ("Vandrel.cfg");
        const std::vector<Case> cases { { "XML endless loop", hostile::xmlEndlessLoop() },
                                        { "XML 30000 levels", hostile::xmlDeep() },
                                        { "XML cut UTF-8 attribute", hostile::xmlCutUtf8Attribute() },
                                        { "JSON 100000 levels", hostile::jsonDeepArrays (100000) },
                                        { "binary key not UTF-8", hostile::binaryInvalidUtf8Key() } };
        for (const auto& c : cases)
        {
            announce (c.name);
            file.replaceWithData (c.bytes.data(), c.bytes.size());
            // A new instance per case, loaded after the file is written and deleted at the end of
            // the turn, before the next file replaces it.
            auto plugin = loadPlugin (bundle);
            if (plugin == nullptr)
                return 2;
            allSafe = playsSafely (*plugin) && allSafe;
        }
    }
    else if (kind == "special files")
    {
        // What a user or a script may leave where the product's own files go.
        const auto settings = OrbekSystem::getSettingsFolder().getChildFile ("Vandrel.cfg");
        const auto preset = OrbekSystem::getPresetsFolder().getChildFile ("Piped.preset");
        OrbekSystem::getPresetsFolder().createDirectory();
        // Only the call's effect on the folder is wanted, so the descriptor is closed at once. A
        // failure is not reported here; if the folder is missing, mkfifo() fails below.
        const int folder = OrbekPlatform::PrivateTempFolder::openFolder (true);
        if (folder >= 0)
            ::close (folder);
        // mkfifo() also fails when something already has the name, so this kind needs folders
        // without these files. Nothing here opens the other end: a plain blocking open for reading
        // would wait for ever, and the caller needs a time limit to notice.
        for (const auto& file : { settings, preset, InstanceRegistry::getRegistryFile() })
            if (::mkfifo (file.getFullPathName().toRawUTF8(), 0600) != 0)
                return 2;
        announce ("FIFOs for the settings, a preset and the registry");
        auto plugin = loadPlugin (bundle);
        if (plugin == nullptr)
            return 2;
        allSafe = playsSafely (*plugin);
    }
    else
        return 2;

    // Printed even when some output was unsafe: it says only that the process got this far, and
    // the exit code gives the verdict.
    std::printf ("survived\n");
    std::fflush (stdout);
    return allSafe ? 0 : 3;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 4 && std::strcmp (argv[1], "settings") == 0)
        return writeSetting (argv[2], argv[3]);

    if (argc == 2 && std::strcmp (argv[1], "processor") == 0)
    {
        // Has to outlive everything JUCE in the call: the processor is deleted inside the
        // function, before this object shuts JUCE down.
        const juce::ScopedJuceInitialiser_GUI juce;
        return makeAndDeleteProcessor();
    }

    if (argc == 4 && std::strcmp (argv[1], "vst3") == 0)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        return playHostileInputs (juce::String (argv[2]), argv[3]);
    }

    // A wrong argument count ends here as well, with the same exit code 2 as a failed set-up; only
    // the usage text on stderr tells them apart.
    std::fprintf (stderr, "usage: %s settings KEY VALUE | processor | vst3 BUNDLE KIND\n", argv[0]);
    return 2;
}
