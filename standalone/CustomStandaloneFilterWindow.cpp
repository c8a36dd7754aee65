/*
 * Ties the standalone program's top-level window to the plug-in holder it owns. The constructor
 * builds the content, lets it size the window and then moves the window to its stored position.
 * Later size changes take two ways: a drag of the window's edge goes through DecoratorConstrainer,
 * which asks the editor's constrainer, while a change of the content's size ends in keepOnDisplay.
 * The editor lives inside the content and its processor inside the holder, so the destructor takes
 * them down in that order, after writing the position to the holder's settings.
 */
#include "standalone/CustomStandaloneFilterWindow.h"

#include "standalone/CustomMainContentComponent.h"
#include "standalone/StandaloneLayout.h"

#include <BinaryData.h>

namespace
{
constexpr int iconImageSide = 128;
} // namespace

//==============================================================================
CustomStandaloneFilterWindow::DecoratorConstrainer::DecoratorConstrainer (CustomStandaloneFilterWindow& window)
    : owner (window)
{
}

juce::ComponentBoundsConstrainer* CustomStandaloneFilterWindow::DecoratorConstrainer::getWrappedConstrainer() const
{
    // Null while there is no content or the content reports no constrainer; checkBounds then
    // applies this object's own JUCE limits.
    return contentComponent != nullptr ? contentComponent->getEditorConstrainer() : nullptr;
}

juce::BorderSize<int> CustomStandaloneFilterWindow::DecoratorConstrainer::getAdditionalBorder() const
{
    if (contentComponent == nullptr)
        return {};

    // Sums what surrounds the content: the window manager's frame, which counts as zero when the
    // peer cannot report it, and the window's own border with its title bar.
    juce::BorderSize<int> border;
    if (auto* peer = owner.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            border = *frame;

    const auto content = owner.getContentComponentBorder();
    // The notification bar lies over the editor, so it takes no room here.
    return { border.getTop() + content.getTop(), border.getLeft() + content.getLeft(),
             border.getBottom() + content.getBottom(), border.getRight() + content.getRight() };
}

void CustomStandaloneFilterWindow::DecoratorConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                                      const juce::Rectangle<int>& previous,
                                                                      const juce::Rectangle<int>& limits,
                                                                      bool isStretchingTop, bool isStretchingLeft,
                                                                      bool isStretchingBottom, bool isStretchingRight)
{
    auto* wrapped = getWrappedConstrainer();
    if (wrapped == nullptr)
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, isStretchingTop, isStretchingLeft,
                                                       isStretchingBottom, isStretchingRight);
        return;
    }

    // The editor's limits apply to its own size, so the border comes off before the question and
    // goes back on after it. With 30 pixels at the top and none elsewhere, a requested 400 x 330
    // asks for an editor of 400 x 300; if that is cut to 400 x 280, the window gets 400 x 310.
    const auto border = getAdditionalBorder();
    const auto requested = bounds;
    auto inner = border.subtractedFrom (bounds);
    wrapped->checkBounds (inner, border.subtractedFrom (previous), limits, isStretchingTop, isStretchingLeft,
                          isStretchingBottom, isStretchingRight);
    bounds = border.addedTo (inner).withPosition (requested.getPosition());

    // The edge the user is not dragging stays where it was.
    if (isStretchingTop && ! isStretchingBottom)
        bounds = bounds.withBottomY (previous.getBottom());
    else if (isStretchingBottom && ! isStretchingTop)
        bounds = bounds.withY (previous.getY());
    // If the window spanned x 100 to 500 and a drag of the left edge ends at width 300, x becomes
    // 200 and the right edge stays at 500.
    if (isStretchingLeft && ! isStretchingRight)
        bounds = bounds.withRightX (previous.getRight());
    else if (isStretchingRight && ! isStretchingLeft)
        bounds = bounds.withX (previous.getX());
}

//==============================================================================
CustomStandaloneFilterWindow::CustomStandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                                                            std::unique_ptr<CustomStandalonePluginHolder> holder)
    : juce::DocumentWindow (title, backgroundColour, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true),
      pluginHolder (std::move (holder)),
      decoratorConstrainer (*this)
{
    setConstrainer (&decoratorConstrainer);
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    setLookAndFeel (&windowLookAndFeel);
    setUsingNativeTitleBar (false);
    setTitleBarHeight (StandaloneWindowLookAndFeel::titleBarHeight);
    setTitleBarTextCentred (true);

    setWindowIcon();

    auto* content = new CustomMainContentComponent (*this);
    // The constrainer keeps a bare pointer; ownership goes to the window in the next call, which
    // also fits the window to the content's size.
    decoratorConstrainer.setContentComponent (content);
    setContentOwned (content, true);

    // Has to follow setContentOwned, because restoreWindowPosition reads the window's present
    // size.
    setBoundsConstrained (restoreWindowPosition());

    if (auto* editor = content->getEditor())
        setResizable (editor->isResizable(), false);

    if (auto* peer = getPeer())
        peer->setConstrainer (&decoratorConstrainer);
}

CustomStandaloneFilterWindow::~CustomStandaloneFilterWindow()
{
    if (pluginHolder != nullptr && pluginHolder->settings != nullptr)
    {
        // Written first, while the holder still has its settings: its destructor lets go of them.
        pluginHolder->setStandaloneSetting ("windowX", getX());
        pluginHolder->setStandaloneSetting ("windowY", getY());
    }

    if (pluginHolder != nullptr)
        pluginHolder->player.setProcessor (nullptr);

    // The constrainer forgets the content before it is deleted. Deleting the content also deletes
    // the editor, which must be gone before the holder's reset deletes the processor it belongs
    // to.
    decoratorConstrainer.setContentComponent (nullptr);
    clearContentComponent();
    pluginHolder.reset();
    // The constrainer and the look-and-feel are members and die before the JUCE base class, which
    // must not keep pointers to them.
    setConstrainer (nullptr);
    setLookAndFeel (nullptr);
}

void CustomStandaloneFilterWindow::closeButtonPressed()
{
    // Neither this window's destructor nor the holder's stores the processor's state, so it is
    // saved here, before the quit request.
    if (pluginHolder != nullptr)
        pluginHolder->savePluginState();

    // The window manager's close (Alt+F4, the task bar) arrives even while a
    // modal popup such as the audio settings is open, and that popup works on
    // the holder this window deletes: the application's quit request closes
    // such popups before it ends the loop.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
    else
        juce::JUCEApplicationBase::quit();
}

void CustomStandaloneFilterWindow::childBoundsChanged (juce::Component* child)
{
    juce::DocumentWindow::childBoundsChanged (child);
    if (child != nullptr && child == getContentComponent())
        keepOnDisplay();
}

void CustomStandaloneFilterWindow::keepOnDisplay()
{
    const auto bounds = getBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds);
    if (display == nullptr)
        return;

    // A window manager's frame, if any, lies around these bounds.
    juce::BorderSize<int> frame;
    if (auto* peer = getPeer())
        if (const auto size = peer->getFrameSizeIfPresent())
            frame = *size;

    // The frame comes off the usable area instead of being added to the window, so the result can
    // go to setBounds unchanged.
    const auto kept = StandaloneLayout::keptWithin (bounds, frame.subtractedFrom (display->userArea));
    if (kept != bounds)
        setBounds (kept);
}

CustomStandaloneFilterWindow::CustomMainContentComponent* CustomStandaloneFilterWindow::getMainContent() const
{
    return dynamic_cast<CustomMainContentComponent*> (getContentComponent());
}

void CustomStandaloneFilterWindow::setWindowIcon()
{
    auto drawable = juce::Drawable::createFromImageData (BinaryData::appiconlarge_svg, BinaryData::appiconlarge_svgSize);
    if (drawable == nullptr)
        return;

    // Starts out transparent, so whatever the centred drawing leaves free stays see-through. The
    // inner block ends the Graphics object, and with it the drawing, before the image is handed
    // on.
    juce::Image icon (juce::Image::ARGB, iconImageSide, iconImageSide, true);
    {
        juce::Graphics g (icon);
        drawable->drawWithin (g, icon.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    setIcon (icon);
}

juce::Rectangle<int> CustomStandaloneFilterWindow::restoreWindowPosition()
{
    const juce::Point<int> size (getWidth(), getHeight());
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (displays.displays.isEmpty())
        return { 0, 0, size.x, size.y };

    int x = StandaloneLayout::unsetCoordinate;
    int y = StandaloneLayout::unsetCoordinate;
    if (pluginHolder != nullptr && pluginHolder->settings != nullptr)
    {
        const auto storedX = pluginHolder->getStandaloneSetting ("windowX");
        const auto storedY = pluginHolder->getStandaloneSetting ("windowY");
        // A missing entry is void and must not be cast, since that would give 0, which is a real
        // screen position.
        x = storedX.isVoid() ? StandaloneLayout::unsetCoordinate : static_cast<int> (storedX);
        y = storedY.isVoid() ? StandaloneLayout::unsetCoordinate : static_cast<int> (storedY);
    }

    // Stays empty when either coordinate is unset or no display is found for the stored place;
    // windowBounds receives it beside the primary display's area and settles the final rectangle.
    juce::Rectangle<int> storedArea;
    if (x != StandaloneLayout::unsetCoordinate && y != StandaloneLayout::unsetCoordinate)
        if (const auto* display = displays.getDisplayForRect ({ x, y, size.x, size.y }))
            storedArea = display->userArea;

    juce::Rectangle<int> mainArea;
    if (const auto* main = displays.getPrimaryDisplay())
        mainArea = main->userArea;

    return StandaloneLayout::windowBounds (x, y, size, storedArea, mainArea);
}
