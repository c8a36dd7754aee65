// Writes the fuzzers' seed corpora: for each target a few files of the form
// it reads, made by the product's own writers (and JUCE's), and the small
// hostile inputs of the tests.
//   fuzz_make_seeds <folder>   -> <folder>/<target>/<name>

#include "fuzz/FuzzSupport.h"
#include "processor/settings/DataFolders.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "processor/settings/SettingsFile.h"
#include "processor/state/XmlJson.h"
#include "tests/support/HostileInputs.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
namespace hostile = vandrel::hostile;

// Root of the corpora. The three overloads end in the one that takes a pointer and a size; it
// makes the target's folder on demand, so targets can be filled in any order, and a name used
// twice for a target keeps only the later bytes.
struct Seeds
{
    juce::File folder;

    void add (const juce::String& target, const juce::String& name, const void* data, size_t size) const
    {
        const auto dir = folder.getChildFile (target);
        dir.createDirectory();
        dir.getChildFile (name).replaceWithData (data, size);
    }
    // The length comes from size(), so zero bytes inside the string reach the file; the settings
    // seeds for format 0 start with one.
    void add (const juce::String& target, const juce::String& name, const std::string& bytes) const
    {
        add (target, name, bytes.data(), bytes.size());
    }
    void add (const juce::String& target, const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        add (target, name, bytes.getData(), bytes.getSize());
    }
};

// Builds a Linear model as JSON text: the taps 0.5, 0.25, 0.1667 and so on, then 0.01 as the last
// weight. With the bias on, that makes taps + 1 values; linear (2) declares a receptive field of 2
// and lists 0.500000, 0.250000 and 0.01.
std::string linear (int taps)
{
    std::string weights;
    for (int i = 0; i < taps; ++i)
        weights += std::to_string (0.5 / (i + 1)) + ",";
    return R"({"version":"0.5.4","architecture":"Linear","config":{"receptive_field":)" + std::to_string (taps)
           + R"(,"bias":true},"weights":[)" + weights + "0.01],\"sample_rate\":48000}";
}

void models (const Seeds& seeds)
{
    seeds.add ("model", "linear", linear (4));
    seeds.add ("model", "linear_fft", linear (300));
    seeds.add ("model", "wavenet", hostile::modelWaveNetDilation (3));
    // The 19 weights are the count buildConvNet() asks for: 2*1*2 + 2 = 6 for the first block,
    // 2*2*2 + 2 = 10 for the second and 1*(2 + 1) = 3 for the head. A change to the channels,
    // dilations or batchnorm changes that count, and a mismatch is refused before any audio runs.
    seeds.add ("model", "convnet", std::string (R"({"version":"0.5.4","architecture":"ConvNet","config":{"channels":2,"dilations":[1,2],)"
                                                R"("batchnorm":false,"activation":"Tanh"},"weights":[0.3,-0.2,0.5,0.1,0.05,-0.05,)"
                                                R"(0.2,0.1,-0.3,0.4,0.2,-0.1,0.3,0.2,0.0,0.1,0.7,-0.6,0.02]})"));
    seeds.add ("model", "lstm", std::string (R"({"version":"0.5.4","architecture":"LSTM","sample_rate":48000,"config":{"num_layers":1,)"
                                             R"("input_size":1,"hidden_size":2},"weights":[0.1,0.2,0.3,0.1,0.2,0.3,0.1,0.2,0.3,0.1,0.2,0.3,)"
                                             R"(0.1,0.2,0.3,0.1,0.2,0.3,0.1,0.2,0.3,0.1,0.2,0.3,0,0,0,0,0,0,0,0,0,0,0,0,0.5,-0.5,0.1]})"));
    seeds.add ("model", "container", std::string (R"({"version":"0.7.0","architecture":"SlimmableContainer","weights":[],"config":{"submodels":[)"
                                                  R"({"max_value":0.5,"model":)") + linear (2) + R"(},{"max_value":1.0,"model":)" + linear (3) + "}]}}");
    seeds.add ("model", "huge_weight", hostile::modelHugeWeight());
    seeds.add ("model", "runaway_prewarm", hostile::modelWaveNetDilation (1 << 20));
}

/** A model and a cabinet that load, for the seeds of the inputs that name
    files (states, presets): <folder>/assets/amp.nam and cab.wav. */
struct Assets
{
    juce::File model, cabinet;
};

Assets assets (const Seeds& seeds)
{
    const auto dir = seeds.folder.getChildFile ("assets");
    dir.createDirectory();
    Assets made { dir.getChildFile ("amp.nam"), dir.getChildFile ("cab.wav") };
    made.model.replaceWithText (linear (4));
    juce::AudioBuffer<float> taps (1, 64);
    for (int i = 0; i < 64; ++i)
        taps.setSample (0, i, std::exp (-0.1f * i));
    // createOutputStream() opens an existing file at its end, so an old cabinet would be appended
    // to, not replaced.
    made.cabinet.deleteFile();
    // The writer takes over the stream. It completes the WAV header when it is destroyed, here on
    // return, so the file is whole before a caller loads it.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (made.cabinet.createOutputStream().release(), 48000.0, 1, 16, {}, 0));
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (taps, 0, 64);
    return made;
}

void states (const Seeds& seeds, const Assets& files)
{
    OrbekNAMAudioProcessor processor;
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    seeds.add ("state", "default", state);

    // A state whose model and cabinet load: the target then plays through them.
    processor.setModelFile (files.model);
    processor.setImpulseResponseFile (files.cabinet);
    while (processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loading || processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loading)
        juce::Thread::sleep (1);
    // The end of a load is not yet success, so the loaded files are compared with the ones asked
    // for; otherwise a with_files seed could be written that plays through nothing.
    if (processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded != files.model || processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded != files.cabinet)
        vandrel::fuzz::fail ("the seed model or cabinet did not load");
    juce::MemoryBlock withFiles;
    processor.getStateInformation (withFiles);
    seeds.add ("state", "with_files", withFiles);
    seeds.add ("state", "cut_utf8", hostile::jsonCutUtf8());
    seeds.add ("state", "single_quote_nesting", hostile::jsonSingleQuoteNesting (200));
    seeds.add ("state", "long_integer", hostile::jsonLongInteger());
    seeds.add ("state", "long_exponent", hostile::jsonLongExponent());
}

// The with_files preset holds absolute paths into the assets folder, so it loads something only
// while the corpus stays where it was written.
void presets (const Seeds& seeds, const Assets& files)
{
    // JSON::toString adds the quotes and escapes the path, so a backslash or quote in a folder
    // name can't break the preset text.
    const auto quoted = [] (const juce::File& f) { return juce::JSON::toString (f.getFullPathName()).toStdString(); };
    seeds.add ("preset", "with_files", "{\n  \"presetName\": \"Loaded\",\n  \"modelFile\": " + quoted (files.model)
                                           + ",\n  \"irFile\": " + quoted (files.cabinet) + ",\n  \"irActive\": 1\n}");
    seeds.add ("preset", "written", std::string ("{\n  \"presetName\": \"Crunch \\u00e9\",\n  \"modelFile\": \"/amps/a.nam\",\n  \"irFile\": \"\",\n"
                                                 "  \"input\": 3.5,\n  \"noiseGateActive\": 1,\n  \"bass\": -2.0\n}"));
    seeds.add ("preset", "array", std::string ("[1, 2]"));
    seeds.add ("preset", "deep", hostile::jsonDeepArrays (70));
    seeds.add ("preset", "cut_utf8", hostile::jsonCutUtf8());
}

void settings (const Seeds& seeds)
{
    OrbekPlatform::NamedProcessLock lock ("VandrelSharedDataLock");
    for (const auto format : { OrbekSystem::SettingsFile::storeAsBinary, OrbekSystem::SettingsFile::storeAsCompressedBinary,
                               OrbekSystem::SettingsFile::storeAsXML, OrbekSystem::SettingsFile::storeAsJSON })
    {
        auto o = OrbekSystem::SettingsFile::Options::forProduct (OrbekSystem::getSettingsFolder(), &lock);
        o.millisecondsBeforeSaving = -1;
        o.storageFormat = format;
        const auto file = o.getDefaultFile();
        // Each format starts with no file, so a store can't pick up values saved by an earlier
        // pass or run.
        file.deleteFile();
        {
            OrbekSystem::SettingsFile store (o);
            store.setValue ("Scale", "1.5");
            store.setValue ("Bubble", "1");
            store.setValue ("namLibraryRoots", "/music/amps;/music/more");
            juce::XmlElement device ("DEVICESETUP");
            device.setAttribute ("deviceType", "ALSA");
            device.setAttribute ("audioOutputDeviceName", "default");
            auto standalone = std::make_unique<juce::DynamicObject>();
            // The same device element is stored twice: as JSON nested in the StandAlone value and
            // as one line of XML text under audioSetupXml.
            standalone->setProperty ("audioSetup", OrbekSystem::xmlElementToVar (device));
            standalone->setProperty ("windowX", 100);
            store.setValue ("StandAlone", juce::JSON::toString (juce::var (standalone.release()), true));
            store.setValue ("audioSetupXml", device.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
            store.save();
        }
        juce::MemoryBlock bytes;
        // A settings input is one byte for the storage format followed by the file's content;
        // withFormat() below builds the hostile ones the same way.
        const char formatByte = static_cast<char> (format);
        juce::MemoryBlock content;
        file.loadFileAsData (content);
        bytes.append (&formatByte, 1);
        bytes.append (content.getData(), content.getSize());
        seeds.add ("settings", "written_" + juce::String (static_cast<int> (format)), bytes);
    }
    // std::string (1, format) keeps a format of 0 as a real first byte, where a C string would end
    // at it.
    const auto withFormat = [] (char format, const std::string& content) { return std::string (1, format) + content; };
    seeds.add ("settings", "xml_endless_loop", withFormat (3, hostile::xmlEndlessLoop()));
    seeds.add ("settings", "xml_deep", withFormat (2, hostile::xmlDeep (80)));
    seeds.add ("settings", "xml_cut_utf8", withFormat (2, hostile::xmlCutUtf8Attribute()));
    seeds.add ("settings", "binary_invalid_key", withFormat (0, hostile::binaryInvalidUtf8Key()));
    seeds.add ("settings", "json_deep", withFormat (3, hostile::jsonDeepArrays (70)));
}

void impulseResponses (const Seeds& seeds)
{
    // The second channel is the first times minus one half: 1 and -0.5 at sample 0, about 0.37 and
    // -0.18 at sample 10.
    juce::AudioBuffer<float> buffer (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, std::exp (-0.1f * i) * (ch == 0 ? 1.0f : -0.5f));

    // Encodes the buffer in memory and adds it as a seed; a combination the format can't write
    // gives no seed and no error.
    const auto write = [&] (juce::AudioFormat& format, const char* name, int channels, int bits, double rate)
    {
        juce::MemoryBlock bytes;
        {
            auto* stream = new juce::MemoryOutputStream (bytes, false);
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format.createWriterFor (stream, rate, static_cast<unsigned int> (channels), bits, {}, 0));
            if (writer == nullptr)
            {
                // createWriterFor() takes the stream only when it succeeds, so on failure it is
                // still ours to free.
                delete stream;
                return;
            }
            // Leaving this scope destroys the writer, which finishes the header and flushes the
            // stream into bytes; adding the seed inside it could store an incomplete file.
            writer->writeFromAudioSampleBuffer (buffer, 0, 64);
        }
        seeds.add ("ir", name, bytes);
    };
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    write (wav, "wav16_mono", 1, 16, 48000.0);
    write (wav, "wav24_stereo", 2, 24, 44100.0);
    write (wav, "wav32f_mono", 1, 32, 96000.0);
    write (aiff, "aiff16_stereo", 2, 16, 48000.0);
    write (aiff, "aiff24_mono", 1, 24, 44100.0);
    seeds.add ("ir", "huge_loop_count", hostile::wavHugeLoopCount());
    seeds.add ("ir", "extensible_channels", hostile::wavExtensibleTooManyChannels());
    seeds.add ("ir", "nan", hostile::wavWithNan());
    seeds.add ("ir", "data_past_end", hostile::wavDataPastEnd());
    seeds.add ("ir", "aiff", hostile::aiffTwoSamples());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    vandrel::fuzz::startJuce();
    const Seeds seeds { juce::File (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])) };
    // Clears all that the folder held, so seeds dropped from the code don't linger. The argument
    // must therefore name a folder kept for this tool alone.
    seeds.folder.deleteRecursively();
    seeds.folder.createDirectory();
    models (seeds);
    // The assets come after the clearing, which would delete them, and before states() and
    // presets(), which need both files on disk.
    const auto files = assets (seeds);
    states (seeds, files);
    presets (seeds, files);
    settings (seeds);
    impulseResponses (seeds);
    return 0;
}
