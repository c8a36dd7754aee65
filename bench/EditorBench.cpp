// The product editor on the product processor: opening it over a library of
// 2,000 models (construction, initialize, first paint), one full repaint at
// 1.0 and 2.0, the repaint after a knob moved, and one 60 Hz tick of the
// tuner window. Needs a display (run under Xvfb): the tuner ticks only while
// its window is on screen.

#include "editor/OrbekNAMAudioProcessorEditor.h"
#include "editor/TunerWindow.h"
#include "processor/online/ConnectivityProbe.h"
#include "editor/ProductEditorFactory.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "tests/support/WindowManagerAtoms.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int libraryFolders = 40;
constexpr int modelsPerFolder = 50; // 2,000 models in all

/** JUCE's GUI set-up, once, in user folders of the bench's own (the
    processor writes its settings and presets there). */
juce::File ensureJuce()
{
    static const juce::File home = []
    {
        char pattern[] = "/tmp/vandrel-editor-bench-XXXXXX";
        const char* made = ::mkdtemp (pattern);
        if (made != nullptr)
        {
            ::setenv ("HOME", made, 1);
            ::setenv ("TMPDIR", made, 1);
        }
        vandrel::test::internWindowManagerAtoms(); // a bare Xvfb lacks them
        return made != nullptr ? juce::File (made) : juce::File();
    }();
    // Left running until the process ends: shutting JUCE down from a static
    // destructor is not safe.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    (void) juce;
    return home;
}

/** A library of tiny valid models: one-tap Linear networks. */
juce::File modelLibrary()
{
    static const juce::File root = []
    {
        const auto folder = ensureJuce().getChildFile ("library");
        for (int f = 0; f < libraryFolders; ++f)
        {
            const auto sub = folder.getChildFile ("Amp " + juce::String (f).paddedLeft ('0', 2));
            sub.createDirectory();
            for (int m = 0; m < modelsPerFolder; ++m)
                sub.getChildFile ("Capture " + juce::String (m).paddedLeft ('0', 2) + ".nam")
                    .replaceWithText (R"({"version":"0.5.4","architecture":"Linear","config":{"receptive_field":1,)"
                                      R"("bias":false,"in_channels":1,"out_channels":1},"weights":[0.5],"sample_rate":48000})");
        }
        return folder;
    }();
    return root;
}

/** The product processor over the library, kept off the network. */
std::unique_ptr<OrbekNAMAudioProcessor> makeProcessor()
{
    const auto library = modelLibrary();
    auto processor = std::make_unique<OrbekNAMAudioProcessor>();
    processor->getSettingsFile()->setValue ("namLibraryRoots", library.getFullPathName());
    processor->getSettingsFile()->setValue ("irLibraryRoots", juce::String());
    processor->getSettingsFile()->setValue ("ServiceURL", "http://127.0.0.1:9");
    ConnectivityProbe::setSites ({ "127.0.0.1:9" });
    return processor;
}

std::unique_ptr<OrbekNAMAudioProcessorEditor> openEditor (OrbekNAMAudioProcessor& processor)
{
    installProductEditor();
    return std::unique_ptr<OrbekNAMAudioProcessorEditor> (
        dynamic_cast<OrbekNAMAudioProcessorEditor*> (processor.createEditor()));
}

void BM_OpenEditorOver2000Models (benchmark::State& state)
{
    auto processor = makeProcessor();
    for (auto _ : state)
    {
        auto editor = openEditor (*processor);
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        }
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));

        state.PauseTiming();
        editor.reset();
        // The next open starts from nothing chosen, as a first open does.
        processor->setModelFile ({});
        state.ResumeTiming();
    }
    auto check = openEditor (*processor);
    const auto& libraries = check->getProductMainComponent()->getModelSelector().getLibraries();
    state.SetLabel (juce::String (libraryFolders * modelsPerFolder).toStdString() + " models in "
                    + std::to_string (libraries.empty() ? 0 : libraries[0].folders.size()) + " folders");
}
BENCHMARK (BM_OpenEditorOver2000Models)->Unit (benchmark::kMillisecond)->MinTime (2.0);

/** Arguments: the scale in percent, and 1 when the panel changed as a whole
    (its cached image is drawn again, the dearest case) or 0 when the window is
    only shown again (the panel comes from its cache). */
void BM_FullRepaint (benchmark::State& state)
{
    auto processor = makeProcessor();
    auto editor = openEditor (*processor);
    editor->setScale ((float) state.range (0) / 100.0f, false);
    const bool panelChanged = state.range (1) == 1;
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    juce::Graphics g (image);
    for (auto _ : state)
    {
        if (panelChanged)
            editor->getMainComponent()->repaint();
        editor->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
    state.SetLabel (juce::String (editor->getWidth()).toStdString() + " x " + juce::String (editor->getHeight()).toStdString());
}
BENCHMARK (BM_FullRepaint)->ArgsProduct ({ { 100, 200 }, { 1, 0 } })->Unit (benchmark::kMillisecond);

/** Argument: the scale in percent. A knob moved by a drag step: its parameter
    changes and the knob's area of the editor is painted again. */
void BM_KnobDragRepaint (benchmark::State& state)
{
    auto processor = makeProcessor();
    auto editor = openEditor (*processor);
    editor->setScale ((float) state.range (0) / 100.0f, false);
    auto& knob = editor->getProductMainComponent()->getKnob (3);
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    }
    const auto area = editor->getLocalArea (&knob, knob.getLocalBounds()).expanded (2);
    int step = 0;
    for (auto _ : state)
    {
        knob.setValue ((step++ % 40) - 20.0, juce::sendNotificationSync);
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        editor->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
    state.SetLabel (juce::String (area.getWidth()).toStdString() + " x " + juce::String (area.getHeight()).toStdString()
                    + " repainted");
}
BENCHMARK (BM_KnobDragRepaint)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);

/** One tick of the tuner window with a tone coming in: every other tick runs
    the detector; each tick paints the display. */
void BM_TunerTick (benchmark::State& state)
{
    ensureJuce();
    TunerDSP dsp;
    dsp.setSampleRate (48000.0);
    TunerWindow window (dsp, [] {}, 1.0f);
    window.setVisible (true);
    auto& display = window.getDisplay();
    juce::Image image (juce::Image::ARGB, display.getWidth(), display.getHeight(), true);

    std::vector<float> tone (800); // one tick's worth at 48 kHz
    double phase = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (auto& s : tone)
        {
            s = 0.5f * (float) std::sin (phase);
            phase = std::fmod (phase + 2.0 * juce::MathConstants<double>::pi * 110.0 / 48000.0, 2.0 * juce::MathConstants<double>::pi);
        }
        const float* channels[] = { tone.data() };
        dsp.pushSamples (channels, 1, (int) tone.size());
        state.ResumeTiming();

        display.tick();
        juce::Graphics g (image);
        display.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
    state.SetLabel (display.getResult().hasPitch ? "reading a pitch" : "no pitch");
}
BENCHMARK (BM_TunerTick)->Unit (benchmark::kMicrosecond);
} // namespace
