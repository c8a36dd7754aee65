/*
 * Provides a desktop window that paints its own rounded body and shadow, can be dragged by its
 * background and can be made resizable. The outer margin is left free for the shadow; the title
 * bar and an inner content component lie inside it. resized lays out these parts from margin,
 * titleBarHeight and contentInset, while placeContent goes the other way and derives the window
 * size from a wanted content size. The close button just runs the callback given at construction.
 */
#include "ui/PopupWindow.h"

#include "ui/AlertButtonKeys.h"
#include "ui/DefaultPopupWindow.h"
#include "ui/UiTheme.h"

namespace OrbekUI
{
//==============================================================================
PopupWindow::CloseButton::CloseButton()
    : juce::Button ({})
{
}

void PopupWindow::CloseButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& theme = UiTheme::get();
    const auto r = getLocalBounds().toFloat();

    if (highlighted || down)
    {
        g.setColour (theme.itemHighlightColour);
        g.fillRoundedRectangle (r, 4.0f);
    }

    // Leaves 30 percent free on each side, so a button of 20 by 20 gets a cross of 8 by 8.
    const auto cross = r.reduced (r.getWidth() * 0.3f, r.getHeight() * 0.3f);
    juce::Path path;
    path.startNewSubPath (cross.getTopLeft());
    path.lineTo (cross.getBottomRight());
    path.startNewSubPath (cross.getTopRight());
    path.lineTo (cross.getBottomLeft());

    // Pressed wins over hovered, as both can be true at once.
    const auto colour = down ? theme.iconPressedColour : highlighted ? theme.iconHoverColour : theme.iconColour;
    g.setColour (colour.withMultipliedAlpha (isEnabled() ? 1.0f : 0.4f));
    g.strokePath (path, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
void PopupWindow::ContentComponent::childBoundsChanged (juce::Component*)
{
    // Passes the change on with this component as the child, so the window hears of size changes
    // one level further down.
    if (auto* parent = getParentComponent())
        parent->childBoundsChanged (this);
}

//==============================================================================
PopupWindow::LaunchOptions::~LaunchOptions()
{
    // Whoever takes over the content has to clear ownsContent, or it would be deleted twice.
    if (ownsContent)
        delete content;
}

// The caller gets a pointer to look at, not to delete; it dangles once the dismissed window is
// gone.
DefaultPopupWindow* PopupWindow::LaunchOptions::launchAsync()
{
    auto* window = new DefaultPopupWindow (*this);
    // No callback: the modal manager deletes the window once it is dismissed,
    // after the click that dismissed it has returned.
    window->enterModalState (true, nullptr, true);
    return window;
}

//==============================================================================
PopupWindow::PopupWindow (const juce::String& title, std::function<void()> closeCallback,
                          bool showTitle, bool showCloseButton)
    : juce::TopLevelWindow (title, false),
      onClose (std::move (closeCallback))
{
    // The shadow and the area outside the rounded corners have to let the desktop show through.
    setOpaque (false);
    // Called here and not through the base constructor, where the virtual
    // getDesktopWindowStyleFlags would not yet resolve to this class.
    addToDesktop();
    setSize (800, 600);
    setUsingNativeTitleBar (false);
    // A huge amount at the top keeps the whole window below the screen's top edge.
    constrainer.setMinimumOnscreenAmounts (65536, 16, 24, 16);

    if (showTitle)
    {
        titleLabel.setText (title, juce::dontSendNotification);
        titleLabel.setJustificationType (juce::Justification::centred);
        titleLabel.setFont (juce::Font (14.0f, juce::Font::bold));
        titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
        // Clicks on the title fall through to the window, so that it can be dragged by its title.
        titleLabel.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (titleLabel);
    }
    else
    {
        titleBarHeight = 0;
    }

    if (showCloseButton)
    {
        giveAlertButtonKeys (closeButton, juce::KeyPress (juce::KeyPress::escapeKey));
        closeButton.onClick = [this]
        {
            if (onClose)
                onClose();
        };
        addAndMakeVisible (closeButton);
    }

    // Empty parts of the content let clicks through for dragging, while the components in it still
    // receive theirs.
    content.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (content);
    // The earlier setSize ran its layout before the title bar height was settled, so the layout is
    // repeated.
    resized();
}

PopupWindow::~PopupWindow()
{
    // The border refers to this window and to constrainer, so it goes before either of them is
    // torn down.
    resizableBorder.reset();
}

int PopupWindow::getDesktopWindowStyleFlags() const
{
    auto flags = juce::TopLevelWindow::getDesktopWindowStyleFlags();
    // paint draws the shadow itself, so the system's is switched off; the semi-transparent flag
    // below is what lets its alpha show.
    flags &= ~juce::ComponentPeer::windowHasDropShadow;
    flags |= juce::ComponentPeer::windowHasCloseButton | juce::ComponentPeer::windowIsSemiTransparent;
    return flags;
}

juce::BorderSize<int> PopupWindow::getResizeBorderThickness() const
{
    return juce::BorderSize<int> (resizeBorderSize);
}

// A window of 400 by 300 with inset 10 and title height 24 gives (10, 34) and 380 by 256. Sizes
// stop at zero when the window is smaller than its insets.
juce::Rectangle<int> PopupWindow::contentBoundsFor (int windowWidth, int windowHeight, int inset, int titleHeight)
{
    return { inset, inset + titleHeight, juce::jmax (0, windowWidth - 2 * inset),
             juce::jmax (0, windowHeight - titleHeight - 2 * inset) };
}

void PopupWindow::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int m = margin;
    const int t = titleBarHeight;

    if (resizableBorder != nullptr)
    {
        // setResizable adds the border hidden, and this makes it visible once it is about to get
        // its bounds.
        resizableBorder->setVisible (true);
        resizableBorder->setBorderThickness (getResizeBorderThickness());
        resizableBorder->setBounds (m, m, w - 2 * m, h - 2 * m);
        // Behind the other children, so that the close button and the content get the mouse first
        // where they overlap the border.
        resizableBorder->toBack();
    }

    // With w 400, margin 10 and title height 24 this is a square of 20 at (366, 14), which ends 4
    // pixels short of the body's right edge.
    closeButton.setBounds (w - m - t, m + 4, t - 4, t - 4);
    // Spans the whole body, so the title is centred on the window and not on the space beside the
    // button.
    titleLabel.setBounds (m, m + 4, w - 2 * m, t - 4);
    content.setBounds (contentBoundsFor (w, h, contentInset, t));
}

void PopupWindow::paint (juce::Graphics& g)
{
    const auto& theme = UiTheme::get();
    const auto m = (float) margin;
    const juce::Rectangle<float> body (m, m, juce::jmax (0.0f, (float) getWidth() - 2.0f * m),
                                       juce::jmax (0.0f, (float) getHeight() - 2.0f * m));
    juce::Path outline;
    outline.addRoundedRectangle (body, (float) cornerSize);

    // The shadow comes first, so that the body painted over it leaves only the part outside the
    // outline visible.
    juce::DropShadow (juce::Colours::black.withAlpha (0.5f), shadowRadius, { shadowOffset, shadowOffset })
        .drawForPath (g, outline);
    g.setColour (theme.popupBackgroundColour);
    g.fillPath (outline);
    g.setColour (theme.popupBackgroundColour.brighter (1.0f));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

void PopupWindow::mouseDown (const juce::MouseEvent& event)
{
    // Records where the window was grabbed; dragComponent needs this to have run first.
    dragger.startDraggingComponent (this, event);
}

void PopupWindow::mouseDrag (const juce::MouseEvent& event)
{
    dragger.dragComponent (this, event, nullptr);
}

void PopupWindow::setResizable (bool shouldBeResizable)
{
    resizable = shouldBeResizable;

    if (resizable && resizableBorder == nullptr)
    {
        resizableBorder = std::make_unique<juce::ResizableBorderComponent> (this, &constrainer);
        addChildComponent (*resizableBorder);
    }
    else if (! resizable)
    {
        resizableBorder.reset();
    }

    if (auto* peer = getPeer())
        peer->setConstrainer (resizable ? &constrainer : nullptr);

    if (isOnDesktop())
    {
        addToDesktop();
        toFront (true);
    }

    // The window size has not changed, so a new border would get no bounds without this call.
    resized();
}

void PopupWindow::setResizeLimits (int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    constrainer.setSizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    const auto b = getBounds();
    const int m = margin;
    constrainer.setBoundsForComponent (this,
                                       { b.getX() + m, b.getY() + m, juce::jmax (0, b.getWidth() - 2 * m),
                                         juce::jmax (0, b.getHeight() - 2 * m) },
                                       false, false, false, false);
}

void PopupWindow::addToContent (juce::Component* component, int zOrder)
{
    // Adding a component by pointer does not transfer ownership, so the caller keeps it alive
    // while it is shown.
    content.addAndMakeVisible (component, zOrder);
}

void PopupWindow::setContentSize (int width, int height)
{
    placeContent (width, height);
}

// Sizes the window around the content. With margin 10, corner size 6 and title height 24, p is 16;
// content of 300 by 200 gives a window of 332 by 256 with the content at (16, 40), the same place
// contentBoundsFor works out from that window.
void PopupWindow::placeContent (int width, int height)
{
    const int p = margin + cornerSize;
    // Set first, so the resized() the new size triggers already uses it and a
    // later resize keeps the content where it is put here.
    contentInset = p;
    setSize (width + 2 * p, height + titleBarHeight + 2 * p);
    // If the window already had this size, setSize triggers no resized(), and the content would
    // keep its old bounds.
    content.setBounds (p, p + titleBarHeight, width, height);
}
} // namespace OrbekUI
