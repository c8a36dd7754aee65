/*
 * Drives the processor through model and impulse response loads, good and failing, and checks the
 * audio that comes out alongside the reported status. Most tests start from a Playing fixture,
 * whose 0.5 gain model gives a known output level, then request another file and keep processing
 * blocks until neither kind is loading. Helpers write the files to be requested, from pipes and
 * sparse files to WAV headers in odd formats. Status is read for each asset kind: a failed load
 * must show its error while the earlier file stays loaded and audible. Later tests add a second
 * thread, a memory limit, the message queue and sample-exact comparison between processors.
 */
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/AddressSpace.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/SharedData.h"

#include <atomic>
#include <cmath>
#include <thread>

#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vandrel::test;

namespace
{
// Hands the file back so that a table row can create it and name it in one expression.
juce::File writeText (const juce::File& file, const juce::String& text)
{
    file.replaceWithText (text);
    return file;
}

// A named pipe exists under its path without being a regular file, and opening one to read blocks
// until some writer opens the other end. The path must be unused, since mkfifo fails on a name
// that is already taken.
juce::File makeFifo (const juce::File& file)
{
    EXPECT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    return file;
}

/** A file of `bytes` that takes no room on disk: a model's start, then holes. */
juce::File writeSparse (const juce::File& file, juce::int64 bytes)
{
    // The text has to go in first: truncate then stretches the file past it, and the added part
    // reads back as zeros.
    file.replaceWithText ("{\"version\":\"0.5.4\",\"architecture\":\"Linear\",\"weights\":[");
    EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), static_cast<off_t> (bytes)), 0);
    return file;
}

/** A WAV header of any format tag and depth, with `frames` frames of zeros. */
juce::File writeRawWav (const juce::File& file, int formatTag, int bits, int frames = 16, int rate = 48000)
{
    // The stream's writeInt and writeShort store the low byte first, which is the order a RIFF
    // file needs.
    juce::MemoryOutputStream out;
    // There is one channel, so a frame is a single sample: 16 bits make 2 bytes per frame, and at
    // 48000 Hz a byte rate of 96000.
    const int bytesPerFrame = bits / 8;
    const int dataBytes = frames * bytesPerFrame;
    out.write ("RIFF", 4);
    // The RIFF size counts what follows it: 4 for the WAVE tag, 8 + 16 for the format chunk, 8 for
    // the data header, then the data. Sixteen frames of 16 bits give 36 + 32 = 68.
    out.writeInt (4 + 8 + 16 + 8 + dataBytes);
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    // The format chunk holds its six basic fields and no extension: 2 + 2 + 4 + 4 + 2 + 2 = 16
    // bytes.
    out.writeInt (16);
    out.writeShort (static_cast<short> (formatTag));
    out.writeShort (1);
    out.writeInt (rate);
    out.writeInt (rate * bytesPerFrame);
    out.writeShort (static_cast<short> (bytesPerFrame));
    out.writeShort (static_cast<short> (bits));
    out.write ("data", 4);
    out.writeInt (dataBytes);
    for (int i = 0; i < dataBytes; ++i)
        out.writeByte (0);
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

// The receptive field and the number of weights are separate arguments so that they can disagree.
// Without a bias a Linear model needs one weight per tap: (1, 1) is a plain gain of 0.5, while (3,
// 2) is sound JSON whose weights do not fit its config.
juce::String linearModel (int receptiveField, int weights, const juce::String& architecture = "Linear", int inChannels = 1)
{
    std::string w;
    // The first weight takes three characters and each later one four with its comma, so this
    // reserve covers the whole list.
    w.reserve (static_cast<size_t> (weights) * 4);
    for (int i = 0; i < weights; ++i)
        w += i == 0 ? "0.5" : ",0.5";
    return "{\"version\":\"0.5.4\",\"architecture\":\"" + architecture + "\",\"config\":{\"receptive_field\":"
           + juce::String (receptiveField) + ",\"bias\":false,\"in_channels\":" + juce::String (inChannels)
           + "},\"weights\":[" + juce::String (w) + "],\"sample_rate\":48000}";
}

/** A small WaveNet whose dilations look back 131077 samples, longer than any
    model may prewarm. */
juce::String farSightedWaveNet()
{
    // The count fits the config exactly: 2 weights for the input, 10 + 2 + 6 for each of three
    // layers, 2 for the head and 1 for its scale make 59. With a wrong count the file could be
    // refused as unreadable before its look-back matters.
    juce::String weights;
    for (int i = 0; i < 59; ++i)
        weights << (i == 0 ? "" : ",") << "0.01";
    // With a kernel of 2 each layer looks back by its dilation, so 65536 + 65536 + 4 and the
    // current sample make the 131077.
    return R"({"version":"0.5.4","architecture":"WaveNet","sample_rate":48000,"config":{"layers":[{"input_size":1,)"
           R"("condition_size":1,"head_size":1,"channels":2,"kernel_size":2,"dilations":[65536,65536,4],"activation":"Tanh",)"
           R"("gated":false,"head_bias":false}],"head":null,"head_scale":0.02},"weights":[)"
           + weights + "]}";
}

/** Plays blocks of `input` until the requests settle; true when every block
    came back with the first sample times `gain` (the previous model). */
bool playsOnWhileLoading (OrbekNAMAudioProcessor& processor, float gain, int& blocks)
{
    bool kept = true;
    blocks = 0;
    // A load that never settles ends as a failed check after 30 seconds instead of hanging the
    // test run.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    // At least three blocks are played even when a request fails at once, as one for a missing
    // file can, so the previous model is also heard after the failure.
    while (processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loading || processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loading || blocks < 3)
    {
        auto buffer = constantBuffer (2, 64, 0.25f);
        process (processor, buffer);
        ++blocks;
        // Looks at the last of the 64 samples on the left channel; with a gain of 0.5 the constant
        // 0.25 must arrive as 0.125. One wrong block makes the result false for good, but the loop
        // runs on so that the loads have settled by the time the caller reads the status.
        kept = kept && std::abs (buffer.getSample (0, 63) - 0.25f * gain) < 1e-5f;
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
    }
    return kept;
}

// A processor that already plays a gain of 0.5. Members are built in declaration order, so the
// folder exists before the model is written into it and both exist before the constructor body
// asks for the load. They go in reverse order, so the processor is destroyed while the folder
// object is still there.
struct Playing
{
    Playing()
    {
        processor = makeProcessor (1, 2, 48000.0, 64);
        // The gate and the IR stage are on by default and would change the level. The EQ is off by
        // default, so with these two off the model's gain alone sets the output.
        setNormalisedValue (*processor, "noiseGateActive", 0.0f);
        setNormalisedValue (*processor, "irActive", 0.0f);
        processor->setModelFile (model);
        // Tests rely on the first load being over when the constructor returns: what they hear
        // next is then the 0.5 model and not a start-up state.
        EXPECT_TRUE (waitForLoads (*processor));
        EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, model);
    }

    TemporaryFolder temp;
    juce::File model = writeGainModel (temp.file ("half.nam"), 0.5f);
    std::unique_ptr<OrbekNAMAudioProcessor> processor;
};
} // namespace

// The rows run on one processor, so each error must replace the one from the row before, and no
// failure may disturb the model that was loaded first.
TEST (ProcessorLoading, EachFailedModelSaysWhyAndThePreviousOnePlaysOn)
{
    Playing p;
    struct Case
    {
        juce::File file;
        juce::String error;
    };
    const auto& t = p.temp;
    // The directory has to be made here because its row only names the path; without it the row
    // would report a missing file.
    t.file ("folder.nam").createDirectory();
    // The files are all written while this table is built, before the first request. The row for
    // cut.nam keeps 60 characters of a good model and so ends inside a key of its config, while
    // config.nam is complete JSON that promises 3 taps and brings 2 weights. The sparse file
    // claims 200 MB against a limit of 64.
    const Case cases[] = {
        { t.file ("gone.nam"), "\"gone.nam\" could not be found." },
        { makeFifo (t.file ("fifo.nam")), "\"fifo.nam\" is not a regular file." },
        { t.file ("folder.nam"), "\"folder.nam\" is not a regular file." },
        { writeSparse (t.file ("huge.nam"), juce::int64 { 200 } << 20), "\"huge.nam\" is larger than 64 MB, too large to load." },
        { writeText (t.file ("text.nam"), "just some notes"), "\"text.nam\" is not a model file Vandrel can read." },
        { writeText (t.file ("cut.nam"), linearModel (2, 2).substring (0, 60)), "\"cut.nam\" is not a model file Vandrel can read." },
        { writeText (t.file ("config.nam"), linearModel (3, 2)), "\"config.nam\" is not a model file Vandrel can read." },
        { writeText (t.file ("arch.nam"), linearModel (1, 1, "Transformer")),
          "\"arch.nam\" uses a model architecture Vandrel does not play." },
        { writeGainModel (t.file ("stereo.nam"), 0.5f, 2, 1),
          "\"stereo.nam\" has 2 input and 1 output channels; Vandrel plays models of one of each." },
        { writeText (t.file ("long.nam"), farSightedWaveNet()),
          "\"long.nam\" looks too far back in time to be prepared in real time; Vandrel cannot play it." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        p.processor->setModelFile (c.file);
        int blocks = 0;
        EXPECT_TRUE (playsOnWhileLoading (*p.processor, 0.5f, blocks));
        EXPECT_GE (blocks, 3);
        EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).error, c.error);
        EXPECT_FALSE (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loading);
        EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, p.model);
        EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).saved, p.model) << "a failed load is never saved";
    }

    // Asking for the playing model again clears the error.
    p.processor->setModelFile (p.model);
    // Read straight after the request with no wait: the file asked for is the one already loaded,
    // so the error of the last row has to go within the call itself.
    EXPECT_TRUE (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).error.isEmpty());
}

TEST (ProcessorLoading, EachFailedImpulseResponseSaysWhyAndThePreviousOnePlaysOn)
{
    Playing p;
    // The fixture switches the IR stage off, and with it off no response could be heard in the
    // output.
    setNormalisedValue (*p.processor, "irActive", 1.0f);
    const auto& t = p.temp;
    const auto good = writeWav (t.file ("good.wav"), { { 1.0f } }, 48000.0);
    p.processor->setImpulseResponseFile (good);
    ASSERT_TRUE (waitForLoads (*p.processor));
    // Later checks compare both the level and the file name with this response, so the test stops
    // here if it did not load.
    ASSERT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, good) << p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).error;
    // A one-tap response of 1.0 at 48 kHz plays at -18 dB.
    const float gain = 0.5f * std::pow (10.0f, -18.0f / 20.0f);

    struct Case
    {
        juce::File file;
        juce::String error;
    };
    juce::MemoryOutputStream mp3;
    // The length is given because the text contains zero bytes, which would end it early as a C
    // string. Under a .wav name the file starts like an MP3, so its content and not its extension
    // has to decide.
    mp3.write ("ID3\x03\x00\x00\x00\x00\x00\x21", 10);
    for (int i = 0; i < 64; ++i)
        mp3.writeByte (static_cast<char> (0xFF));
    t.file ("song.wav").replaceWithData (mp3.getData(), mp3.getDataSize());
    // Format tag 1 is integer PCM, 3 is float and 6 is A-law, so double.wav is 64-bit float and
    // alaw.wav is a compressed format. The row for slow.wav differs from plain PCM only in its
    // 4000 Hz rate, and empty.wav has a valid header with no frames. In minus-seventeen.wav the
    // one bad value is the last sample of the second channel, so a check of the first channel
    // alone would miss it.
    const Case cases[] = {
        { t.file ("gone.wav"), "\"gone.wav\" could not be found." },
        { makeFifo (t.file ("fifo.wav")), "\"fifo.wav\" is not a regular file." },
        { t.file ("song.wav"), "\"song.wav\" is not a WAV or AIFF file." },
        { writeRawWav (t.file ("double.wav"), 3, 64),
          "\"double.wav\" is in a sound format Vandrel does not read (use 8 to 32-bit integer or 32-bit float PCM)." },
        { writeRawWav (t.file ("alaw.wav"), 6, 8),
          "\"alaw.wav\" is in a sound format Vandrel does not read (use 8 to 32-bit integer or 32-bit float PCM)." },
        { writeRawWav (t.file ("slow.wav"), 1, 16, 16, 4000), "\"slow.wav\" has a sample rate outside 8 to 768 kHz." },
        { writeRawWav (t.file ("empty.wav"), 1, 16, 0), "\"empty.wav\" is damaged and could not be read." },
        { writeWav (t.file ("million.wav"), { { 0.5f, 1.0e6f } }, 48000.0),
          "\"million.wav\" has samples far beyond full scale; it is not a cabinet response." },
        { writeWav (t.file ("huge.wav"), { { 3.0e38f } }, 48000.0),
          "\"huge.wav\" has samples far beyond full scale; it is not a cabinet response." },
        // The same far below zero: the range is of the magnitude.
        { writeWav (t.file ("minus-million.wav"), { { 0.5f, -1.0e6f } }, 48000.0),
          "\"minus-million.wav\" has samples far beyond full scale; it is not a cabinet response." },
        { writeWav (t.file ("minus-huge.wav"), { { -3.0e38f } }, 48000.0),
          "\"minus-huge.wav\" has samples far beyond full scale; it is not a cabinet response." },
        { writeWav (t.file ("minus-seventeen.wav"), { { 1.0f, 0.5f }, { 0.25f, -17.0f } }, 48000.0),
          "\"minus-seventeen.wav\" has samples far beyond full scale; it is not a cabinet response." },
        { writeWav (t.file ("nan.wav"), { { 0.5f, std::nanf ("") } }, 48000.0),
          "\"nan.wav\" is damaged: some of its samples are not numbers." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        p.processor->setImpulseResponseFile (c.file);
        int blocks = 0;
        // The gain is 0.5 times about 0.126, roughly 0.063, so the 0.25 input comes back near
        // 0.0157. A response that was dropped or swapped after a failure would change that level.
        EXPECT_TRUE (playsOnWhileLoading (*p.processor, gain, blocks));
        EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).error, c.error);
        EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, good);
        EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).saved, good);
    }

    // A loud but real response (peaks of 4, +12 dB) still loads.
    const auto loud = writeWav (t.file ("loud.wav"), { { 4.0f, -2.0f } }, 48000.0);
    // Together with the refused -17 above, this places the limit somewhere between magnitudes 4
    // and 17. It also shows that a row of failures does not stop a later good load.
    p.processor->setImpulseResponseFile (loud);
    ASSERT_TRUE (waitForLoads (*p.processor));
    EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, loud);
    EXPECT_TRUE (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).error.isEmpty());
}

// What a state or preset names is the choice, even while it can't play: a
// drive that is away must not lose it when the project is saved again.
TEST (ProcessorLoading, AStateOrPresetNamingAFifoOrAMissingFileNeverOpensItAndKeepsTheChoice)
{
    Playing p;
    // Both pipes carry the usual extensions, so the names alone do not give them away.
    const auto fifoWav = makeFifo (p.temp.file ("cab.wav"));
    const auto fifoNam = makeFifo (p.temp.file ("amp.nam"));

    juce::DynamicObject state;
    // The state stores each choice as a full path under its own key, the same keys that the preset
    // data uses.
    state.setProperty ("modelFile", fifoNam.getFullPathName());
    state.setProperty ("irFile", fifoWav.getFullPathName());
    p.processor->loadExtraState (&state);
    int blocks = 0;
    // The IR stage is off in the fixture, so the expected gain is the model's 0.5, and the refused
    // response shows only in its status.
    EXPECT_TRUE (playsOnWhileLoading (*p.processor, 0.5f, blocks));
    EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).error, "\"amp.nam\" is not a regular file.");
    EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).error, "\"cab.wav\" is not a regular file.");
    EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, p.model) << "the previous model plays on";
    // The preset data is a flat list of keys and values. It must hold the files that were asked
    // for, though half.nam is still the model playing.
    EXPECT_EQ (p.processor->getExtraPresetData(),
               (juce::StringArray { "modelFile", fifoNam.getFullPathName(), "irFile", fifoWav.getFullPathName() }));

    const auto gone = p.temp.file ("gone.nam");
    // The model choice moves from the pipe to a missing file while the same pipe is named again
    // for the response. Both choices must come back unchanged, whatever the reason each cannot
    // play.
    p.processor->applyExtraPresetData (juce::StringArray { "modelFile", gone.getFullPathName(), "irFile", fifoWav.getFullPathName() });
    EXPECT_TRUE (playsOnWhileLoading (*p.processor, 0.5f, blocks));
    EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).error, "\"gone.nam\" could not be found.");
    EXPECT_EQ (p.processor->getExtraPresetData(),
               (juce::StringArray { "modelFile", gone.getFullPathName(), "irFile", fifoWav.getFullPathName() }));

    // One loader serves each kind: had it opened the FIFO, it would wait for
    // a writer for good and nothing after it would load.
    const auto next = writeText (p.temp.file ("next.nam"), linearModel (1, 1));
    p.processor->setModelFile (next);
    EXPECT_TRUE (waitForLoads (*p.processor));
    EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, next);
    // Once a good file has been picked and loaded, it replaces the missing one as the saved
    // choice.
    EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).saved, next);
}

TEST (ProcessorLoading, SwitchesWhilePlayingEndOnTheLastRequest)
{
    Playing p;
    std::vector<juce::File> models;
    // Model i has a gain of i / 10, so the output level alone tells which one is playing;
    // models[2] is the 0.3 one.
    for (int i = 1; i <= 8; ++i)
        models.push_back (writeGainModel (p.temp.file ("gain" + juce::String (i) + ".nam"), 0.1f * static_cast<float> (i)));

    // These two are shared by the test thread and the audio thread, so they are atomic: one ends
    // the loop, the other shows that blocks are still going through.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    // Plays the host's audio thread: blocks run here without a pause while files are requested
    // from the test thread. The lambda holds references to the locals, so the thread must be
    // joined before they go.
    std::thread audio ([&]
    {
        while (! stop)
        {
            auto buffer = constantBuffer (2, 64, 0.25f);
            process (*p.processor, buffer);
            ++blocks;
        }
    });
    // Makes 24 requests with no wait between them, so new ones can arrive while older ones are
    // still loading.
    for (int round = 0; round < 3; ++round)
        for (const auto& m : models)
            p.processor->setModelFile (m);
    // Picked from the middle of the list, so the end result differs from that of the last request
    // in the loop.
    p.processor->setModelFile (models[2]);
    EXPECT_TRUE (waitForLoads (*p.processor));
    // A finished load still has to be taken up by the audio thread, so ten more blocks are allowed
    // to pass before the output is judged.
    const int settledAt = blocks;
    while (blocks < settledAt + 10)
        std::this_thread::yield();
    stop = true;
    // The test calls the processor itself further down, and without the join two threads would be
    // processing blocks at the same time.
    audio.join();

    EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, models[2]);
    EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).saved, models[2]);
    auto buffer = constantBuffer (2, 64, 0.25f);
    process (*p.processor, buffer);
    // The expected level is 0.25 times 0.3, which is 0.075; the neighbouring models would give
    // 0.05 or 0.1.
    EXPECT_NEAR (buffer.getSample (0, 63), 0.25f * 0.3f, 1e-5f);
}

TEST (ProcessorLoading, DestroyingOrPreparingWhileALoadRunsComesBack)
{
    VANDREL_REQUIRE_SHARED_FILE (modelPath, "nam/models/wavenet_a1_standard.nam");
    VANDREL_REQUIRE_SHARED_FILE (irPath, "ir/cabinet-a.wav");
    const juce::File model (modelPath.string()), ir (irPath.string());

    // Rounds 0, 2 and 4 prepare again at a new rate before the processor is destroyed, and rounds
    // 1 and 3 destroy it right after the requests, so both paths meet loads that may be
    // unfinished.
    for (int i = 0; i < 5; ++i)
    {
        auto processor = makeProcessor (1, 2, 48000.0, 64);
        processor->setModelFile (model);
        processor->setImpulseResponseFile (ir);
        if (i % 2 == 0)
            processor->prepareToPlay (96000.0, 256);
        processor.reset(); // the loaders may still be running
    }

    // Prepared again while loading: it plays at the new settings.
    auto processor = makeProcessor (1, 2, 48000.0, 64);
    processor->setModelFile (model);
    processor->setImpulseResponseFile (ir);
    // The order is the point: both files are requested at 48000 Hz with blocks of 64, and the
    // settings change afterwards, when the loads may have begun with the old ones.
    processor->prepareToPlay (96000.0, 256);
    ASSERT_TRUE (waitForLoads (*processor));
    // The block has the 256 samples that the second prepare announced.
    auto buffer = constantBuffer (2, 256, 0.1f);
    process (*processor, buffer);
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, model);
    ASSERT_NE (processor->getImpulseResponseWhileStopped(), nullptr);
    // The response must be ready for the new rate and not for the 48000 Hz that applied when it
    // was requested.
    EXPECT_EQ (processor->getImpulseResponseWhileStopped()->getSampleRate(), 96000.0);
}

TEST (ProcessorLoading, AModelTooBigForTheMemoryLeftIsRefusedNotThrown)
{
    if (underAddressSanitizer() || underThreadSanitizer())
        GTEST_SKIP() << "a sanitizer's shadow memory makes an address-space limit meaningless";

    Playing p;
    // Just under the size limit: its parse takes some twenty times its size.
    const auto big = p.temp.file ("big.nam");
    {
        // The padding sits in the metadata, while the single weight fits the receptive field of 1.
        // The model itself is therefore valid, and a refusal has to come from the memory its parse
        // needs.
        std::ofstream out (big.getFullPathName().toStdString());
        out << "{\"version\":\"0.5.4\",\"architecture\":\"Linear\",\"config\":{\"receptive_field\":1,\"bias\":false},"
            << "\"weights\":[0.5],\"metadata\":{\"pad\":[";
        // One block is 2^20 times two characters, 2 MB, and thirty of them make 60 MB. Each ends
        // in a comma, which is why one more zero closes the list.
        const std::string zeros = [] { std::string z; for (int i = 0; i < 1 << 20; ++i) z += "0,"; return z; }();
        for (int i = 0; i < 30; ++i)
            out.write (zeros.data(), zeros.size());
        out << "0]}}";
    }
    // The inner scope has closed the stream, so the size is final here. A file of 64 MB or more
    // could be refused for its size and would never reach the parse.
    ASSERT_LT (big.getSize(), juce::int64 { 64 } << 20);

    rlimit old {};
    ASSERT_EQ (::getrlimit (RLIMIT_AS, &old), 0);
    // Only the soft limit is lowered. The hard one stays as it was, so the process may raise the
    // soft limit back without special rights.
    rlimit tight = old;
    // Leaves 384 MB on top of what is in use now. At some twenty times its size, the parse of 60
    // MB would want about 1200 MB.
    tight.rlim_cur = static_cast<rlim_t> (addressSpaceInUse() + (std::uint64_t { 384 } << 20));
    ASSERT_EQ (::setrlimit (RLIMIT_AS, &tight), 0);
    p.processor->setModelFile (big);
    // The result is kept and checked later, because a failing ASSERT returns from the test at once
    // and would leave the tight limit in force for the tests that follow.
    const bool settled = waitForLoads (*p.processor);
    ::setrlimit (RLIMIT_AS, &old);

    ASSERT_TRUE (settled);
    EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).error, "There is not enough memory to load \"big.nam\".");
    EXPECT_EQ (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, p.model);
    int blocks = 0;
    // With the limit lifted again, the processor must still play the 0.5 model after the failed
    // allocation.
    EXPECT_TRUE (playsOnWhileLoading (*p.processor, 0.5f, blocks));
}

TEST (ProcessorLoading, AFinishedOrFailedLoadCallsBackOnTheMessageThread)
{
    TemporaryFolder temp;
    auto processor = makeProcessor (1, 2, 48000.0, 64);
    // What one callback saw, copied during the call, since the status may have moved on by the
    // time the test looks at it.
    struct Seen
    {
        bool onMessageThread = true;
        juce::File loaded;
        juce::String error;
        bool loading = true;
    };
    std::vector<Seen> calls;
    processor->setFilesChangedCallback ([&]
    {
        calls.push_back ({ juce::MessageManager::getInstance()->isThisTheMessageThread(), processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded,
                           processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).error, processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loading });
    });

    const auto good = writeGainModel (temp.file ("good.nam"), 0.5f);
    processor->setModelFile (good);
    EXPECT_TRUE (calls.empty()) << "posted, never called from the requesting call";
    // The callback arrives as a posted message, so the test has to run the message queue itself.
    // The condition looks at the latest call, because an earlier one may still describe the load
    // under way.
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&] { return ! calls.empty() && calls.back().loaded == good; },
                                                   std::chrono::seconds (30)));
    EXPECT_FALSE (calls.back().loading);
    EXPECT_TRUE (calls.back().error.isEmpty());

    const auto bad = writeText (temp.file ("bad.nam"), "not a model");
    // Cleared before the request, so that nothing recorded for the good file can satisfy the next
    // wait.
    calls.clear();
    processor->setModelFile (bad);
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&] { return ! calls.empty() && calls.back().error.isNotEmpty(); },
                                                   std::chrono::seconds (30)));
    EXPECT_EQ (calls.back().error, "\"bad.nam\" is not a model file Vandrel can read.");
    EXPECT_EQ (calls.back().loaded, good);
    for (const auto& c : calls)
        EXPECT_TRUE (c.onMessageThread);

    // A message that arrives after the processor is gone finds nothing to call.
    processor->setModelFile (writeGainModel (temp.file ("late.nam"), 0.25f));
    EXPECT_TRUE (waitForLoads (*processor));
    processor.reset();
    // Cleared after the processor is gone, so a call recorded from here on could only come from a
    // message delivered too late.
    calls.clear();
    vandrel::test::pumpPostedMessages();
    EXPECT_TRUE (calls.empty());
}

// Only an offline render waits for a load; a realtime block beside one
// plays on with what it has.
TEST (ProcessorLoading, ARealtimeBlockBesideAPendingLoadReturnsAtOnce)
{
    Playing p;
    // Some 60 MB of text: its parse alone outlasts any one block.
    const auto big = p.temp.file ("big.nam");
    {
        // The inner scope closes the stream, so the whole file is on disk before the state names
        // it.
        juce::FileOutputStream out (big);
        out << "{\"version\":\"0.5.4\",\"architecture\":\"Linear\",\"config\":{\"receptive_field\":1,\"bias\":false},\"weights\":[0";
        // Twenty-nine blocks of 2 MB make 58 MB, below the 64 MB limit, so the file is not turned
        // away for its size before the long parse. How the load ends is not checked.
        const std::string zeros = [] { std::string z; for (int i = 0; i < 1 << 20; ++i) z += ",0"; return z; }();
        for (int i = 0; i < 29; ++i)
            out.write (zeros.data(), zeros.size());
        out << "]}";
    }
    juce::DynamicObject state;
    state.setProperty ("modelFile", big.getFullPathName());
    // The request comes from a state, as when a project is opened, and the next block follows with
    // no wait.
    p.processor->loadExtraState (&state);

    auto buffer = constantBuffer (2, 64, 0.25f);
    process (*p.processor, buffer);
    EXPECT_TRUE (p.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loading) << "the block waited for the load";
    EXPECT_NEAR (buffer.getSample (0, 63), 0.125f, 1e-5f) << "the previous model plays on";
}

namespace
{
// Mono in and out with the gate, EQ and IR off, so the output is the model's own work. Two
// processors built this way and fed the same blocks can be compared sample for sample.
std::unique_ptr<OrbekNAMAudioProcessor> plainChainPlaying (const juce::File& model)
{
    auto processor = makeProcessor (1, 1, 48000.0, 64);
    for (const char* id : { "noiseGateActive", "eqActive", "irActive" })
        setNormalisedValue (*processor, id, 0.0f);
    processor->setModelFile (model);
    EXPECT_TRUE (waitForLoads (*processor));
    return processor;
}

std::vector<float> play (OrbekNAMAudioProcessor& processor, const juce::AudioBuffer<float>& input)
{
    // Processing overwrites its buffer, so it works on a copy; the same input can then be played
    // through several processors.
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}
} // namespace

// Live, a new model is warmed on the audio thread before it plays: the old
// one must play on untouched meanwhile, the new one must then play exactly
// as a model heard from its first block, and the wait must stay short.
TEST (ProcessorLoading, ALiveSwitchPlaysTheOldModelUntouchedThenTheNewAsFreshWithinAFewBlocks)
{
    VANDREL_REQUIRE_SHARED_FILE (pathA, "nam/models/lstm.nam");
    VANDREL_REQUIRE_SHARED_FILE (pathB, "nam/models/wavenet_a1_standard.nam");
    const juce::File modelA (pathA.string()), modelB (pathB.string());
    constexpr int blocks = 48, bound = 16; // the standard WaveNet warms over 11 blocks of 64
    // The fixed seed gives the same noise, between -0.5 and 0.5, on every run.
    juce::Random random (5);
    std::vector<juce::AudioBuffer<float>> inputs (blocks, juce::AudioBuffer<float> (1, 64));
    for (auto& input : inputs)
        for (int i = 0; i < 64; ++i)
            input.setSample (0, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

    // One processor stays on the first model as the reference, while the other is switched during
    // play.
    auto steady = plainChainPlaying (modelA);
    auto switching = plainChainPlaying (modelA);
    // Both must match to the last bit before the switch, or a later difference would not prove
    // that the new model had taken over. The blocks also give both models the same history.
    for (int b = 0; b < 4; ++b)
        ASSERT_EQ (play (*steady, inputs[0]), play (*switching, inputs[0]));
    switching->setModelFile (modelB);
    // This waits only for the loading. The new model still needs blocks to warm up on, and those
    // come from the loop below.
    ASSERT_TRUE (waitForLoads (*switching));

    std::vector<std::vector<float>> played;
    int switched = -1;
    for (int b = 0; b < blocks; ++b)
    {
        played.push_back (play (*switching, inputs[static_cast<std::size_t> (b)]));
        // The reference is played only until the first difference, which marks the switch. Up to
        // there both hear the same blocks, so any trace of the warm-up in the old model's sound
        // would count as the switch and fail the comparison further down.
        if (switched < 0 && played.back() != play (*steady, inputs[static_cast<std::size_t> (b)]))
            switched = b;
    }
    // The value is used as an index below, so -1 must not get past this line.
    ASSERT_GE (switched, 0) << "the new model never played";
    EXPECT_LE (switched, bound);

    // A fresh processor starts at the block where the switch was heard, not at block 0. The match
    // must be exact from its first sample, so a block blended from both models would fail too.
    auto fresh = plainChainPlaying (modelB);
    for (int b = switched; b < blocks; ++b)
        ASSERT_EQ (played[static_cast<std::size_t> (b)], play (*fresh, inputs[static_cast<std::size_t> (b)]))
            << "block " << b << " of the new model, which played from block " << switched;
}
