// The plug-in's editor through the built Vandrel.vst3, opened and closed by
// JUCE's own VST3 hosting as a host's window would: its size, and hundreds of
// open/close cycles while audio runs on a thread of its own.

#include "editor/OrbekNAMAudioProcessorEditor.h"
#include "editor/ProductEditorFactory.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "tests/editor/ProductEditorTestSupport.h"
#include "tests/processor/FreshUserFolders.h"
#include "tests/processor/Vst3TestHost.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <atomic>
#include <cmath>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace
{
using namespace std::chrono_literals;

/** The process's resident memory in bytes. */
long residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf (_SC_PAGESIZE);
}

/** Blocks of a quiet sine through the plug-in until stopped, as a host's
    audio thread plays it. */
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p) : plugin (p)
    {
        thread = std::thread ([this] {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            double phase = 0.0;
            while (! stop)
            {
                for (int i = 0; i < 256; ++i, phase += 0.06)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.setSample (ch, i, 0.1f * (float) std::sin (phase));
                plugin.processBlock (buffer, midi);
                ++blocks;
                std::this_thread::sleep_for (2ms);
            }
        });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    std::atomic<int> blocks { 0 };

private:
    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop { false };
    std::thread thread;
};

class Vst3Editor : public vandrel::test::FreshUserFolders
{
protected:
    void SetUp() override
    {
        FreshUserFolders::SetUp();
        // The processor's other tests run without a display; these open editors.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        plugin = vandrel::test::loadBuiltPlugin (48000.0, 256);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 256);
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
        plugin.reset();
        FreshUserFolders::TearDown();
    }

    /** Opens the plug-in's editor in a window on the desktop, as a host does. */
    std::unique_ptr<juce::AudioProcessorEditor> openEditor()
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        if (editor != nullptr)
        {
            editor->setTopLeftPosition (100, 100);
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }
        return editor;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_F (Vst3Editor, OpensAtItsSizeAndCloses)
{
    ASSERT_TRUE (plugin->hasEditor());

    // The size the product editor takes at 100 %, made in this process.
    juce::Rectangle<int> expected;
    {
        installProductEditor();
        OrbekNAMAudioProcessor inProcess;
        vandrel::test::keepOffTheNetwork (inProcess);
        std::unique_ptr<juce::AudioProcessorEditor> own (inProcess.createEditorIfNeeded());
        expected = own->getLocalBounds();
    }
    ASSERT_GT (expected.getWidth(), 700);

    const int windowsBefore = juce::TopLevelWindow::getNumTopLevelWindows();
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (vandrel::test::pumpMessagesUntil ([&] { return editor->getLocalBounds() == expected; }))
        << "the editor is " << editor->getLocalBounds().toString();
    EXPECT_TRUE (editor->isShowing());

    editor.reset();
    EXPECT_TRUE (vandrel::test::pumpMessagesUntil ([&] {
        return juce::TopLevelWindow::getNumTopLevelWindows() == windowsBefore && plugin->getActiveEditor() == nullptr;
    }));
}

TEST_F (Vst3Editor, HundredsOfOpenCloseCyclesWithAudioRunningKeepMemoryBounded)
{
    if (vandrel::test::underAddressSanitizer())
        GTEST_SKIP() << "resident memory grows by design under AddressSanitizer, which holds freed blocks in quarantine";
    AudioThread audio (*plugin);
    const auto cycle = [this] {
        auto editor = openEditor();
        ASSERT_NE (editor, nullptr);
        vandrel::test::pumpPostedMessages (1);
        editor.reset();
        vandrel::test::pumpPostedMessages (1);
    };

    // Caches (images, fonts, the window system's) fill during the first ones.
    for (int i = 0; i < 30; ++i)
        cycle();
    const long warm = residentBytes();

    constexpr int cycles = 300;
    for (int i = 0; i < cycles; ++i)
        cycle();
    const long after = residentBytes();

    EXPECT_GT (audio.blocks.load(), 100) << "audio ran meanwhile";
    const long grown = after - warm;
    EXPECT_LT (grown, 8L * 1024 * 1024) << "resident memory grew by " << grown / 1024 << " KiB over " << cycles
                                           << " cycles";
    std::cout << "resident memory: " << warm / 1024 << " KiB after warm-up, " << after / 1024 << " KiB after " << cycles
              << " cycles\n";
}
} // namespace
