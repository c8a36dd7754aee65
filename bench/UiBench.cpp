// The toolkit's editor frame on a test processor: opening it, repainting it
// whole, and one tick of its 30 ms refresh timer.

#include "processor/online/ConnectivityProbe.h"
#include "editor/ProductEditorFactory.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "ui/BaseAudioProcessorEditor.h"
#include "tests/ui/DemoEditor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
/** JUCE's GUI set-up, once, in user folders of the bench's own (the
    processor writes its settings and presets there). */
void ensureJuce()
{
    static const bool folders = []
    {
        char pattern[] = "/tmp/vandrel-bench-XXXXXX";
        if (const char* made = ::mkdtemp (pattern))
        {
            ::setenv ("HOME", made, 1);
            ::setenv ("TMPDIR", made, 1);
        }
        return true;
    }();
    (void) folders;
    // Started once and left running until the process ends: shutting JUCE
    // down from a static destructor crashed the bench at exit now and then.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    (void) juce;
}

/** Nothing listens there: an automatic update check fails at once. */
void keepOffTheNetwork (BaseAudioProcessor& processor)
{
    processor.getSettingsFile()->setValue ("ServiceURL", "http://127.0.0.1:9");
    ConnectivityProbe::setSites ({ "127.0.0.1:9" });
}

struct Fixture
{
    Fixture()
    {
        ensureJuce();
        processor = std::make_unique<vandrel::test::UiTestProcessor>();
        keepOffTheNetwork (*processor);
    }

    std::unique_ptr<vandrel::test::UiTestProcessor> processor;
};

void BM_OpenEditor (benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
    {
        vandrel::test::brandLikeTheProduct();
        vandrel::test::DemoEditor editor (*fixture.processor);
        editor.initialize();
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
BENCHMARK (BM_OpenEditor)->Unit (benchmark::kMillisecond)->MinTime (2.0);

/** Arguments: the scale in percent, and how the main panel is drawn:
    0: from its cached image, unchanged (the window is shown again);
    1: drawn again in full into its cache first (the whole panel changed);
    2: without the cache, straight through both scalings. */
void BM_FullRepaint (benchmark::State& state)
{
    Fixture fixture;
    vandrel::test::brandLikeTheProduct();
    vandrel::test::DemoEditor editor (*fixture.processor);
    editor.initialize();
    editor.setScale ((float) state.range (0) / 100.0f, false);
    const bool redrawPanel = state.range (1) == 1;
    if (state.range (1) == 2)
        editor.getMainComponent()->setBufferedToImage (false);
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    for (auto _ : state)
    {
        if (redrawPanel)
            editor.getMainComponent()->repaint();
        editor.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
    state.SetLabel (juce::String (editor.getWidth()).toStdString() + " x " + juce::String (editor.getHeight()).toStdString());
}
BENCHMARK (BM_FullRepaint)
    ->ArgsProduct ({ { 100, 200 }, { 0, 1, 2 } })
    ->Unit (benchmark::kMillisecond);

// The same on the product's own editor and processor, for comparison.
void BM_ProductFullRepaint (benchmark::State& state)
{
    ensureJuce();
    installProductEditor();
    OrbekNAMAudioProcessor product;
    keepOffTheNetwork (product);
    std::unique_ptr<juce::AudioProcessorEditor> editor (product.createEditor());
    if (auto* frame = dynamic_cast<OrbekUI::BaseAudioProcessorEditor*> (editor.get()))
        frame->setScale ((float) state.range (0) / 100.0f, false);
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    juce::Graphics g (image);
    auto* frame = dynamic_cast<OrbekUI::BaseAudioProcessorEditor*> (editor.get());
    for (auto _ : state)
    {
        if (frame != nullptr && frame->getMainComponent() != nullptr)
            frame->getMainComponent()->repaint();
        editor->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ProductFullRepaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

void BM_TimerTick (benchmark::State& state)
{
    Fixture fixture;
    vandrel::test::brandLikeTheProduct();
    vandrel::test::DemoEditor editor (*fixture.processor);
    editor.initialize();
    auto& meter = fixture.processor->getLoadMeter();
    int step = 0;
    for (auto _ : state)
    {
        // A load that moves every tick, so the meter asks for a repaint each
        // time (the dearest case); the meter update itself is a few atomics.
        meter.update (480, 48000.0, (step++ % 2 == 0) ? 0.002 : 0.006);
        editor.timerCallback();
    }
}
BENCHMARK (BM_TimerTick)->Unit (benchmark::kMicrosecond);
} // namespace
