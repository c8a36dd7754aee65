#pragma once

#include "tests/ui/UiTestProcessor.h"
#include "ui/BaseAudioProcessorEditor.h"
#include "ui/BaseMainComponent.h"
#include "ui/BaseToolBar.h"

#include <memory>

namespace vandrel::test
{
/** A main panel of a fixed design size that records the bubble switch. */
class UiTestMainComponent : public OrbekUI::BaseMainComponent
{
public:
    UiTestMainComponent (int designWidth, int designHeight) { setSize (designWidth, designHeight); }
    void setShowBubbles (bool show) override
    {
        bubbles = show;
        ++bubbleCalls;
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff30343a)); }

    bool bubbles = false;
    int bubbleCalls = 0;
};

/** The base tool bar with its CPU meter shown, as the product's is. */
class UiTestToolBar : public OrbekUI::BaseToolBar
{
public:
    explicit UiTestToolBar (BaseAudioProcessor& p) : OrbekUI::BaseToolBar (p) { setCpuMeterVisible (true); }
};

/** The base editor on a test panel 900 x 600 at its design size (600 x 400
    shown); records the pages it was asked to open instead of opening them. */
class UiTestEditor : public OrbekUI::BaseAudioProcessorEditor
{
public:
    explicit UiTestEditor (BaseAudioProcessor& p, bool overlays = true, int designWidth = 900, int designHeight = 600)
        : OrbekUI::BaseAudioProcessorEditor (p), overlay (overlays), width (designWidth), height (designHeight)
    {
    }

    UiTestMainComponent& panel() { return *dynamic_cast<UiTestMainComponent*> (getMainComponent()); }

    juce::StringArray openedPages;
    int postInitializeCalls = 0;

protected:
    std::unique_ptr<OrbekUI::BaseMainComponent> createMainComponent() override
    {
        return std::make_unique<UiTestMainComponent> (width, height);
    }
    std::unique_ptr<OrbekUI::BaseToolBar> createToolBar() override { return std::make_unique<UiTestToolBar> (getBaseProcessor()); }
    bool overlaysToolBar() override { return overlay; }
    void postInitialize() override { ++postInitializeCalls; }
    void openDownloadPage (const juce::URL& url) override { openedPages.add (url.toString (false)); }

private:
    bool overlay;
    int width, height;
};
} // namespace vandrel::test
