// Renders the base editor, every toolkit widget and the product editor into
// PNG files at 75, 100, 150 and 200 %, for people to look at (not a pixel
// comparison). Run it under Xvfb; the pictures go to <build>/screenshots, or
// to the folder given as the first argument.

#include "editor/OrbekNAMAudioProcessorEditor.h"
#include "editor/ProductEditorFactory.h"
#include "processor/online/ConnectivityProbe.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SharedData.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "ui/BaseAudioProcessorEditor.h"
#include "tests/support/WindowManagerAtoms.h"
#include "tests/ui/DemoEditor.h"
#include "ui/AboutWindow.h"
#include "ui/CpuMeterBar.h"
#include "ui/CustomResizer.h"
#include "ui/LinearSlider.h"
#include "ui/PopupBubbleComponent.h"
#include "ui/PopupWindow.h"
#include "ui/PresetButton.h"
#include "ui/RotaryKnobSlider.h"
#include "ui/SimpleLed.h"
#include "ui/ToggleButton.h"
#include "ui/ToggleSwitchButtonContainer.h"
#include "ui/ToolBarButton.h"
#include "ui/UiTheme.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <iostream>
#include <memory>

namespace
{
using vandrel::test::brandLikeTheProduct;
using vandrel::test::DemoEditor;
using vandrel::test::embedded;

/** A generated LED: a dark and a lit disc, stacked. */
juce::Image makeLedImage()
{
    // Cleared to transparent, with two frames of 24 x 24 one above the other: the dark one first,
    // the lit one below it.
    juce::Image image (juce::Image::ARGB, 24, 48, true);
    juce::Graphics g (image);
    for (int frame = 0; frame < 2; ++frame)
    {
        // Each disc sits 3 pixels inside its frame: frame 0 starts at y = 3, frame 1 at y = 27.
        const auto disc = juce::Rectangle<float> (3.0f, 3.0f + 24.0f * (float) frame, 18.0f, 18.0f);
        const auto lit = frame == 1;
        // The radial gradient runs from the centre to the corner of the disc's bounding square,
        // about 12.7 pixels away. The disc's radius is 9, so its rim stops short of the full outer
        // colour.
        g.setGradientFill (juce::ColourGradient (lit ? juce::Colour (0xffff6a4a) : juce::Colour (0xff4a2a24), disc.getCentre(),
                                                 lit ? juce::Colour (0xffa01a0a) : juce::Colour (0xff1a0c0a), disc.getTopLeft(), true));
        g.fillEllipse (disc);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawEllipse (disc, 1.0f);
    }
    return image;
}

/** Every widget of the toolkit in its main states on one sheet. */
class WidgetSheet : public juce::Component
{
public:
    // Places the children by hand in fixed pixels and puts each in one state. They are members, so
    // addAndMakeVisible does not hand over ownership, and values are set without notification
    // because nothing here listens.
    WidgetSheet()
    {
        setSize (760, 330);
        const auto& theme = OrbekUI::UiTheme::get();

        presetButton.setButtonText ("Crunch rhythm *");
        presetButton.setBounds (10, 10, theme.presetButtonWidth, theme.toolBarButtonHeight);
        addAndMakeVisible (presetButton);
        disabledPresetButton.setButtonText ("Disabled preset");
        disabledPresetButton.setEnabled (false);
        disabledPresetButton.setBounds (240, 10, theme.presetButtonWidth, theme.toolBarButtonHeight);
        addAndMakeVisible (disabledPresetButton);

        // One button per icon of the strip, 26 pixels apart, from x = 10 to x = 374. Icon 7 shows
        // the disabled look and icon 10 the active one.
        for (int i = 0; i < 15; ++i)
        {
            auto& button = icons[i];
            button.setIconStrip (theme.toolBarIcons);
            button.setIconIndex (i);
            button.setActive (i == 10);
            button.setEnabled (i != 7);
            button.setBounds (10 + i * 26, 44, theme.toolBarButtonWidth, theme.toolBarButtonHeight);
            addAndMakeVisible (button);
        }

        for (int i = 0; i < 3; ++i)
        {
            meters[i] = std::make_unique<OrbekUI::CpuMeterBar> (nullptr);
            // The readings are given by hand: 0.3, 0.6 and 0.9 from left to right.
            meters[i]->setShownValues (0.3f + 0.3f * (float) i, 0.0f);
            meters[i]->setBounds (420 + i * 40, 49, 32, 12);
            addAndMakeVisible (*meters[i]);
        }

        const auto strip = embedded (BinaryData::knob128_png, BinaryData::knob128_pngSize);
        // Both ends, the middle, and a value just above the minimum, where the picture should
        // differ least from the first knob.
        const double values[] = { 0.0, 0.001, 0.5, 1.0 };
        for (int i = 0; i < 4; ++i)
        {
            knobs[i].setRange (0.0, 1.0);
            // One strip serves the four knobs. Only their position is set below, so the size is
            // whatever the knob has taken by then.
            knobs[i].setKnobImage (strip);
            knobs[i].setValue (values[i], juce::dontSendNotification);
            knobs[i].setTopLeftPosition (10 + i * 136, 80);
            addAndMakeVisible (knobs[i]);
        }

        const auto switchStrip = embedded (BinaryData::switch_png, BinaryData::switch_pngSize);
        for (int i = 0; i < 2; ++i)
        {
            switches[i].setSwitchImage (switchStrip, 2, 0, 1);
            // The left switch is off, the right one on.
            switches[i].getButton().setToggleState (i == 1, juce::dontSendNotification);
            switches[i].setTopLeftPosition (560 + i * 80, 100);
            addAndMakeVisible (switches[i]);
        }

        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // The range goes in before the value, since a slider constrains a value to the range it
        // has at that moment.
        slider.setRange (0.0, 1.0);
        slider.setValue (0.35, juce::dontSendNotification);
        slider.setBounds (10, 220, 300, 24);
        addAndMakeVisible (slider);
        verticalSlider.setSliderStyle (juce::Slider::LinearVertical);
        verticalSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        verticalSlider.setRange (0.0, 1.0);
        verticalSlider.setValue (0.7, juce::dontSendNotification);
        verticalSlider.setBounds (330, 210, 24, 120);
        addAndMakeVisible (verticalSlider);

        for (int i = 0; i < 2; ++i)
        {
            toggles[i].setButtonText (i == 0 ? "Mute off" : "Mute on");
            toggles[i].setToggleState (i == 1, juce::dontSendNotification);
            toggles[i].setBounds (10 + i * 150, 256, 140, 21);
            addAndMakeVisible (toggles[i]);
        }

        textButton.setButtonText ("Download");
        textButton.setBounds (10, 290, 100, 30);
        addAndMakeVisible (textButton);
        toggledTextButton.setButtonText ("Toggled");
        toggledTextButton.setToggleState (true, juce::dontSendNotification);
        toggledTextButton.setBounds (120, 290, 100, 30);
        addAndMakeVisible (toggledTextButton);

        nameEditor.setText ("New preset");
        nameEditor.setBounds (10, 330, 220, 22);
        addAndMakeVisible (nameEditor);

        combo.addItem ("48000 Hz", 1);
        combo.setSelectedId (1, juce::dontSendNotification);
        combo.setBounds (240, 330, 110, 22);
        addAndMakeVisible (combo);

        const auto led = makeLedImage();
        const float levels[] = { 0.0f, 0.5f, 1.0f };
        for (int i = 0; i < 3; ++i)
        {
            // juce::Image shares its pixels between copies, so the three LEDs use the one
            // generated picture.
            leds[i].setImage (led);
            leds[i].setLevel (levels[i]);
            leds[i].setBounds (380 + i * 30, 220, 24, 24);
            addAndMakeVisible (leds[i]);
        }

        resizer.setBounds (730, 300, 20, 20);
        addAndMakeVisible (resizer);
    }

    // Draws what has no child component on the sheet: a value bubble, an open menu, a tooltip and
    // a scroll bar. The look and feel methods are called directly, so no popup has to be opened
    // for them.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff2a2c30));
        // Finds the look and feel that run sets on the sheet; without one it would be the default.
        auto& lf = getLookAndFeel();
        const auto& theme = OrbekUI::UiTheme::get();

        // A value bubble as the toolkit draws it, and the framework's bubble.
        const juce::Rectangle<float> bubble (400.0f, 260.0f, 90.0f, 26.0f);
        g.setColour (theme.bubbleBackgroundColour);
        g.fillRoundedRectangle (bubble, 4.0f);
        g.setColour (theme.bubbleOutlineColour);
        g.drawRoundedRectangle (bubble, 4.0f, 1.0f);
        g.setColour (theme.bubbleTextColour);
        g.setFont (juce::Font (15.0f));
        g.drawText ("-12.5 dB", bubble, juce::Justification::centred);

        // The main menu's rows as the look and feel draws them.
        paintMenu (g, lf, { 560, 180, 180, 0 });

        // A tooltip.
        {
            // The moved origin lasts only for this block, so the scroll bar below is again placed
            // in sheet coordinates.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (400, 300);
            lf.drawTooltip (g, "Save preset as...", 120, 24);
        }

        // A scroll bar, a popup body and the corner resizer background.
        lf.drawScrollbar (g, scrollBarOwner, 740, 180, 10, 120, true, 200, 40, false, false);
    }

private:
    // Works in two passes: the first adds up the row heights for the background, the second draws
    // the rows on it. Only the position and width of the area count, which is why the caller
    // passes a height of 0.
    void paintMenu (juce::Graphics& g, juce::LookAndFeel& lf, juce::Rectangle<int> area)
    {
        struct Row
        {
            const char* text;
            bool separator, ticked, header, enabled, highlighted;
        };
        // Between them the rows cover a section header, ticked and unticked items, a highlighted
        // one, a separator and a disabled one.
        const Row rows[] = {
            { "Interface", false, false, true, true, false }, { "75%", false, false, false, true, false },
            { "100%", false, true, false, true, false },      { "150%", false, false, false, true, true },
            { "Show bubbles", false, true, false, true, false }, { "", true, false, false, true, false },
            { "Check for updates...", false, false, false, false, false }, { "About", false, false, false, true, false },
        };
        int height = 0;
        for (const auto& row : rows)
        {
            int w = 0, h = 0;
            // Only the height is used; the ideal width is dropped because the rows take the width
            // of the area.
            lf.getIdealPopupMenuItemSize (row.text, row.separator, 24, w, h);
            height += h;
        }
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (area.getPosition());
        // The extra 8 pixels are 4 above the first row, where y starts, and 4 below the last.
        lf.drawPopupMenuBackground (g, area.getWidth(), height + 8);
        int y = 4;
        for (const auto& row : rows)
        {
            int w = 0, h = 0;
            // Measured with the same arguments as in the first pass, so the rows add up to exactly
            // the height the background was given.
            lf.getIdealPopupMenuItemSize (row.text, row.separator, 24, w, h);
            const juce::Rectangle<int> r (0, y, area.getWidth(), h);
            if (row.header)
                lf.drawPopupMenuSectionHeader (g, r, row.text);
            else
                lf.drawPopupMenuItem (g, r, row.separator, row.enabled, row.highlighted, row.ticked, false, row.text, {},
                                      nullptr, nullptr);
            y += h;
        }
    }

    OrbekUI::PresetButton presetButton, disabledPresetButton;
    OrbekUI::ToolBarButton icons[15];
    std::unique_ptr<OrbekUI::CpuMeterBar> meters[3];
    OrbekUI::RotaryKnobSlider knobs[4];
    OrbekUI::ToggleSwitchButtonContainer switches[2];
    OrbekUI::LinearSlider slider, verticalSlider;
    OrbekUI::ToggleButton toggles[2];
    juce::TextButton textButton, toggledTextButton;
    juce::TextEditor nameEditor;
    juce::ComboBox combo;
    OrbekUI::SimpleLed leds[3];
    OrbekUI::CustomResizer resizer { nullptr, nullptr };
    // Never added as a child: drawScrollbar needs a ScrollBar to refer to, and this one only fills
    // that argument.
    juce::ScrollBar scrollBarOwner { true };
};

// Reports a failure in the output and in the result but does not stop, so the remaining pictures
// are still tried.
bool writePng (const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream opens an existing file at its end, so without this a second run would
    // append its picture to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    const bool ok = out.openedOk() && png.writeImageToStream (image, out);
    std::cout << (ok ? "wrote " : "FAILED ") << file.getFullPathName() << " (" << image.getWidth() << " x "
              << image.getHeight() << ")\n";
    return ok;
}

/** A popup window with its content, painted with its children. */
juce::Image snapshotWindow (juce::Component& window, float scale)
{
    // The window keeps its own size and the scale goes into the picture, so at 2.0 the image has
    // twice as many pixels each way.
    return window.createComponentSnapshot (window.getLocalBounds(), true, scale);
}

/** A sine through the processor, as its audio thread would play it. */
void play (juce::AudioProcessor& processor, double hz, int blocks)
{
    // Static, so the tone runs on without a jump from one call to the next, even when the pitch or
    // the processor changes.
    static double phase = 0.0;
    // Two channels and 512 samples match what the callers pass to prepareToPlay, and the 48000 in
    // the phase step matches their sample rate.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        // The buffer is refilled for each block, because processBlock writes its output over the
        // input. The phase moves once per sample, after both channels have taken the same value.
        for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 2.0 * juce::MathConstants<double>::pi * hz / 48000.0)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (phase));
        processor.processBlock (buffer, midi);
    }
}

// Waits until neither the model nor the cabinet is loading. That says the loads have ended, not
// that they succeeded, and the result of the wait is not passed on.
void waitForLoads (const OrbekNAMAudioProcessor& processor)
{
    vandrel::test::pumpMessagesUntil ([&] { return ! processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loading && ! processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loading; });
}

/** The product editor as a user meets two failures: a long-named model that
    plays, a file in its folder picked and not loaded, and a saved cabinet
    that is gone, so none plays. */
bool renderLoadErrors (const juce::File& folder, const juce::File& library, const juce::String& model)
{
    const auto longName = library.getChildFile ("Amps/Friedman BE-100 Deluxe, bright on, gain at two o'clock, "
                                                "captured through an SM57 off axis.nam");
    // A link gives the shared model a long name without copying it.
    juce::File::createSymbolicLink (longName, model, true);
    const auto broken = library.getChildFile ("Amps/Half downloaded.nam");
    // The text breaks off inside a JSON string, so it cannot be parsed as a model.
    broken.replaceWithText (R"({"version":"0.5.4","architecture":"WaveNet","con)");
    // Only the path is made, never the file.
    const auto gone = library.getChildFile ("Cabinets/Borrowed 2x12.wav");

    OrbekNAMAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    processor.getSettingsFile()->setValue ("namLibraryRoots", library.getFullPathName());
    processor.getSettingsFile()->setValue ("irLibraryRoots", library.getFullPathName());
    processor.setModelFile (longName);
    waitForLoads (processor);
    // Comes after the wait, so the block is played once the load has ended.
    play (processor, 110.0, 1);
    // A state naming a cabinet that is no longer there, as at a start.
    processor.applyExtraPresetData ({ "irFile", gone.getFullPathName() });
    waitForLoads (processor);

    bool ok = true;
    {
        // The inner block closes the editor before the processor goes, the order JUCE requires.
        std::unique_ptr<juce::AudioProcessorEditor> owned (processor.createEditorIfNeeded());
        // The cast to a reference throws if the processor made another kind of editor.
        auto& editor = dynamic_cast<OrbekNAMAudioProcessorEditor&> (*owned);
        editor.setTopLeftPosition (100, 100);
        editor.addToDesktop (0);
        editor.setVisible (true);
        // The user steps to the broken file; the long-named one keeps
        // playing, and the selector stays on the broken one, marked.
        auto& selector = editor.getProductMainComponent()->getModelSelector();
        // One step has to land on the broken file, which by name comes between the long-named link
        // and "Plexi crunch".
        selector.getNextButton().triggerClick();
        // The click is only posted and the load has to fail first, so the selector is watched
        // until it shows the failed file.
        vandrel::test::pumpMessagesUntil ([&] { return selector.isShowingFailedFile(); });
        vandrel::test::pumpPostedMessages();

        for (const float scale : { 1.0f, 2.0f })
        {
            editor.setScale (scale, false);
            // Fixed readings, so the meter looks the same in each run whatever the real load is.
            editor.getToolBar()->getCpuMeter().setShownValues (0.18f, 0.25f);
            vandrel::test::pumpPostedMessages();
            // The &= evaluates its right side even when ok is already false, so one failed file
            // does not keep the next from being written. The snapshot stays at 1.0 because the
            // editor has been scaled itself.
            ok &= writePng (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("product-load-error-" + juce::String (juce::roundToInt (scale * 100.0f))
                                                 + ".png"));
        }
    }
    // Delivers what closing the editor may have posted while the processor still exists.
    vandrel::test::pumpPostedMessages();
    return ok;
}

/** The product editor with a shared model and cabinet loaded (from a library
    of links to them), its tuner reading a tone, and its library folders. */
bool renderProductEditor (const juce::File& folder)
{
    const auto model = vandrel::test::sharedDataFile ("nam/models/wavenet.nam");
    const auto cabinet = vandrel::test::sharedDataFile ("ir/cabinet-a.wav");
    if (model.empty() || cabinet.empty())
    {
        std::cout << "skipped the product editor: shared model or cabinet not found beside the project\n";
        // Missing shared data counts as a skip, not a failure, so the exit code stays 0 if the
        // other pictures were written.
        return true;
    }

    // A folder name not yet in use, so the recursive delete at the end takes only what was made
    // here. Under main's temporary HOME this is no real home folder.
    const auto library = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("library", {});
    library.getChildFile ("Amps").createDirectory();
    library.getChildFile ("Cabinets").createDirectory();
    juce::File::createSymbolicLink (library.getChildFile ("Amps/Plexi crunch.nam"), model.string(), true);
    juce::File::createSymbolicLink (library.getChildFile ("Cabinets/Closed back 4x12.wav"), cabinet.string(), true);

    OrbekNAMAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    // Both library settings point at the common parent folder, which holds the models and the
    // cabinets in folders of their own.
    processor.getSettingsFile()->setValue ("namLibraryRoots", library.getFullPathName());
    processor.getSettingsFile()->setValue ("irLibraryRoots", library.getFullPathName());
    processor.getSettingsFile()->setValue ("ServiceURL", "http://127.0.0.1:9");
    ConnectivityProbe::setSites ({ "127.0.0.1:9" });
    processor.setModelFile (library.getChildFile ("Amps/Plexi crunch.nam"));
    processor.setImpulseResponseFile (library.getChildFile ("Cabinets/Closed back 4x12.wav"));
    waitForLoads (processor);

    bool ok = true;
    {
        // As in renderLoadErrors, the block makes the editor close before its processor.
        std::unique_ptr<juce::AudioProcessorEditor> owned (processor.createEditorIfNeeded());
        auto& editor = dynamic_cast<OrbekNAMAudioProcessorEditor&> (*owned);
        play (processor, 110.0, 2); // the model and the cabinet play
        editor.setTopLeftPosition (100, 100);
        editor.addToDesktop (0);
        editor.setVisible (true);
        processor.setTunerEnabled (true);
        editor.getProductMainComponent()->getLibraryFoldersButton().triggerClick();
        // Both windows open through the message queue. The result of the wait is not checked, so
        // each later use tests its window for null.
        vandrel::test::pumpMessagesUntil ([&] { return editor.getTunerWindow() != nullptr && editor.getLibraryPathsWindow() != nullptr; });

        // A slightly sharp A2: the strobe turns and the reading is green.
        if (auto* tuner = editor.getTunerWindow())
            for (int round = 0; round < 60 && ! tuner->getDisplay().getResult().hasPitch; ++round)
            {
                // Each round is 4 x 512 samples, about 43 ms of tone, so 60 rounds give up after
                // about 2.6 seconds. 110.2 Hz is roughly 3 cents above the A2 at 110 Hz.
                play (processor, 110.2, 4);
                // Nothing pumps messages inside this loop, so the display is moved on by direct
                // calls.
                tuner->getDisplay().tick();
                tuner->getDisplay().tick();
            }

        for (const float scale : { 1.0f, 2.0f })
        {
            const auto percent = juce::String (juce::roundToInt (scale * 100.0f));
            editor.setScale (scale, false);
            editor.getToolBar()->getCpuMeter().setShownValues (0.18f, 0.25f);
            // Past the library button's shown press (a click shows it for a moment).
            vandrel::test::pumpMessagesUntil ([&] {
                return editor.getProductMainComponent()->getLibraryFoldersButton().getState() != juce::Button::buttonDown;
            });
            ok &= writePng (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("product-editor-" + percent + ".png"));
            // A window that did not open is left out without making the run fail.
            if (auto* tuner = editor.getTunerWindow())
                ok &= writePng (snapshotWindow (*tuner, scale), folder.getChildFile ("tuner-" + percent + ".png"));
            if (auto* paths = editor.getLibraryPathsWindow())
                ok &= writePng (snapshotWindow (*paths, scale), folder.getChildFile ("library-folders-" + percent + ".png"));
        }
    }
    vandrel::test::pumpPostedMessages();
    // Reuses the library folder, so it has to run before the folder is deleted. It gets the path
    // of the model itself, to make its own link.
    ok &= renderLoadErrors (folder, library, model.string());
    // False means that links are not followed: the links go, the shared model and cabinet they
    // point to stay.
    library.deleteRecursively (false);
    return ok;
}

// Returns the process exit code: 0 when each picture tried was written, 1 when one failed. The
// processors are declared before the editors that use them, so each editor is gone before its
// processor.
int run (const juce::File& folder)
{
    folder.createDirectory();
    vandrel::test::UiTestProcessor processor;
    // Nothing listens there: the editor's automatic update check fails at once.
    processor.getSettingsFile()->setValue ("ServiceURL", "http://127.0.0.1:9");
    ConnectivityProbe::setSites ({ "127.0.0.1:9" });
    bool ok = true;

    for (const float scale : { 0.75f, 1.0f, 1.5f, 2.0f })
    {
        const auto percent = juce::String (juce::roundToInt (scale * 100.0f));

        // As the product editor does at every construction: the last editor
        // to close takes the images with it.
        brandLikeTheProduct();
        DemoEditor editor (processor);
        editor.initialize();
        editor.setScale (scale, false);
        editor.getToolBar()->getCpuMeter().setShownValues (0.42f, 0.5f);
        editor.getToolBar()->showUpdateButton ("Version 1.2 is out", {});
        // The editor was scaled by setScale, so the snapshot is taken at 1.0; passing the scale
        // again would apply it twice.
        ok &= writePng (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f),
                        folder.getChildFile ("editor-" + percent + ".png"));

        WidgetSheet sheet;
        // The sheet only borrows the editor's look and feel, and lets go of it below while the
        // editor is still alive.
        sheet.setLookAndFeel (&editor.getMainLookAndFeel());
        // The sheet has no scale of its own, so the snapshot applies it: 760 x 330 at 1.5 gives
        // 1140 x 495 pixels.
        ok &= writePng (sheet.createComponentSnapshot (sheet.getLocalBounds(), true, scale),
                        folder.getChildFile ("widgets-" + percent + ".png"));
        sheet.setLookAndFeel (nullptr);

        OrbekUI::AboutWindow about (nullptr, scale);
        ok &= writePng (snapshotWindow (about, scale), folder.getChildFile ("about-" + percent + ".png"));

        OrbekUI::PopupWindow popup ("Library folders", nullptr);
        popup.setContentSize (360, 160);
        juce::Label label ({}, "Content area");
        // Read after setContentSize, because the label takes the bounds once and does not follow
        // later changes.
        label.setBounds (popup.getContentBounds());
        label.setJustificationType (juce::Justification::centred);
        // The label is a local declared after the popup, so it is destroyed first and leaves its
        // parent by itself.
        popup.addToContent (&label);
        ok &= writePng (snapshotWindow (popup, scale), folder.getChildFile ("popup-" + percent + ".png"));
    }

    // The product's own editor on the product's processor, as a user sees it.
    OrbekNAMAudioProcessor product;
    // Set before the first editor is made, since the editor starts the update check on its own.
    product.getSettingsFile()->setValue ("ServiceURL", "http://127.0.0.1:9");
    for (const float scale : { 0.75f, 1.0f, 1.5f, 2.0f })
    {
        // A new editor for each scale, deleted at the end of the round, so no size or state
        // carries over to the next picture.
        std::unique_ptr<juce::AudioProcessorEditor> editor (product.createEditor());
        if (auto* frame = dynamic_cast<OrbekUI::BaseAudioProcessorEditor*> (editor.get()))
            frame->setScale (scale, false);
        ok &= writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f),
                        folder.getChildFile ("product-" + juce::String (juce::roundToInt (scale * 100.0f)) + ".png"));
    }
    ok &= renderProductEditor (folder);
    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    // The processor keeps settings and presets in the user's folders: give it
    // folders of its own, so a picture run never touches the real ones.
    char pattern[] = "/tmp/vandrel-screenshots-XXXXXX";
    // mkdtemp writes the final name into the array it is given, which is why the pattern is a
    // local array and not a pointer to a literal.
    if (const char* made = ::mkdtemp (pattern))
    {
        // The variables have to change before JUCE starts and a processor is built, since both
        // look up the user's folders through them.
        const std::string root (made);
        ::setenv ("HOME", root.c_str(), 1);
        ::setenv ("TMPDIR", root.c_str(), 1);
    }
    vandrel::test::internWindowManagerAtoms();
    // Has to live until run has returned, as components and messages need it. The variable does
    // not hide the namespace of the same name: a name before :: is looked up only among namespaces
    // and types.
    juce::ScopedJuceInitialiser_GUI juce;
    installProductEditor();
    // A relative argument counts from the current directory, and getChildFile takes an absolute
    // path as it is.
    const juce::File folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                       : juce::File (VANDREL_BINARY_DIR).getChildFile ("screenshots");
    return run (folder);
}
