/*
 * Runs a tool window that draws its own title line and is moved by dragging. Clicks on the title
 * or on bare content fall through to the window, whose mouse handlers drag it within the
 * constrainer's limits. resized() lays out the border, button, title and content from the two
 * thickness fields.
 */
#include "processor/debug/ToolWindow.h"

namespace OrbekDebug
{
ToolWindow::ToolWindow (const juce::String& titleText, std::function<void()> onCloseCallback)
    : juce::TopLevelWindow (titleText, false),
      onClose (std::move (onCloseCallback))
{
    setLookAndFeel (&lookAndFeel);
    setUsingNativeTitleBar (false);

    // Off the top never: the title line is the only handle to drag it back.
    constrainer.setMinimumOnscreenAmounts (0xffff, 16, 24, 16);

    title.setText (titleText, juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);
    title.setFont (juce::Font (14.0f, juce::Font::bold));
    title.setColour (juce::Label::textColourId, juce::Colours::white);
    title.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (title);

    closeButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
    closeButton.onClick = [this]
    {
        // With no callback set, the button does nothing.
        if (onClose)
            onClose();
    };
    addAndMakeVisible (closeButton);

    // The bare area lets clicks through for dragging, while the caller's components still receive
    // theirs.
    content.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (content);

    setSize (800, 600);
    // Added here rather than by the base so the desktop sees this class's
    // style flags.
    addToDesktop();
}

ToolWindow::~ToolWindow()
{
    // lookAndFeel is a member and is destroyed before the base class, so the window must let go of
    // it first.
    setLookAndFeel (nullptr);
}

void ToolWindow::setResizable (bool shouldBeResizable)
{
    resizable = shouldBeResizable;

    if (! resizable)
    {
        resizeBorder.reset();
    }
    else if (! isOnDesktop() && resizeBorder == nullptr)
    {
        resizeBorder = std::make_unique<juce::ResizableBorderComponent> (this, &constrainer);
        addAndMakeVisible (*resizeBorder);
    }

    // The native window takes its style flags when it is created, so a change of resizable needs a
    // new one.
    if (isOnDesktop())
        recreateDesktopWindow();

    // The window's size has not changed, so a new border would stay without bounds unless the
    // layout is run here.
    resized();
}

void ToolWindow::setResizeLimits (int minimumWidth, int minimumHeight, int maximumWidth, int maximumHeight)
{
    constrainer.setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    // Fits the current bounds to the new limits at once rather than at the next resize.
    constrainer.checkComponentBounds (this);
}

void ToolWindow::addToContent (juce::Component* component, int zOrder)
{
    content.addChildComponent (component, zOrder);
}

void ToolWindow::addAndMakeVisibleInContent (juce::Component* component, int zOrder)
{
    content.addAndMakeVisible (component, zOrder);
}

void ToolWindow::mouseDown (const juce::MouseEvent& event)
{
    // Notes where the window was grabbed; mouseDrag moves it relative to that point.
    dragger.startDraggingComponent (this, event);
}

void ToolWindow::mouseDrag (const juce::MouseEvent& event)
{
    dragger.dragComponent (this, event, &constrainer);
}

void ToolWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1e23));
}

juce::BorderSize<int> ToolWindow::getBorderThickness() const
{
    return juce::BorderSize<int> (borderThickness);
}

int ToolWindow::getDesktopWindowStyleFlags() const
{
    int styleFlags = juce::TopLevelWindow::getDesktopWindowStyleFlags()
              | juce::ComponentPeer::windowHasCloseButton
              | juce::ComponentPeer::windowHasDropShadow;

    if (resizable)
        styleFlags |= juce::ComponentPeer::windowIsResizable;

    return styleFlags;
}

void ToolWindow::resized()
{
    if (resizeBorder != nullptr)
    {
        resizeBorder->setBorderThickness (getBorderThickness());
        resizeBorder->setBounds (getLocalBounds());
        resizeBorder->toBack();
    }

    // With a titleHeight of 24 the button is 18 high and spans 4 to 22.
    const int buttonHeight = titleHeight - 6;
    const int buttonWidth = getLookAndFeel().getTextButtonWidthToFitText (closeButton, buttonHeight);
    closeButton.setBounds (getWidth() - buttonWidth - 2, 4, buttonWidth, buttonHeight);

    title.setBounds (0, 4, getWidth(), titleHeight - 4);

    // At 800 by 600, with a border of 4, the content starts at (4, 28) and measures 792 by 568.
    // jmax keeps tiny windows from giving negative sizes.
    content.setBounds (borderThickness,
                       titleHeight + borderThickness,
                       juce::jmax (0, getWidth() - 2 * borderThickness),
                       juce::jmax (0, getHeight() - titleHeight - 2 * borderThickness));
}
} // namespace OrbekDebug
