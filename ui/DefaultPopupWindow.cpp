/*
 * Wraps one component in a popup window and takes over its lifetime. The constructor moves the
 * content from the options into the window, fits the window to it and then centres it; later
 * changes arrive through childBoundsChanged() and fit it again.
 */
#include "ui/DefaultPopupWindow.h"

namespace OrbekUI
{
namespace
{
bool anotherWindowIsAlwaysOnTop (const juce::Component& self)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &self && c->isVisible() && c->isAlwaysOnTop())
            return true;
    return false;
}
} // namespace

DefaultPopupWindow::DefaultPopupWindow (LaunchOptions& options)
    : PopupWindow (options.title, [this] { setVisible (false); }, options.showTitle, options.showCloseButton)
{
    contentComponent = options.content;
    // From here on the window's SafePointer refers to the content and the options record no longer
    // does.
    options.content = nullptr;

    if (auto* wrapped = contentComponent.getComponent())
    {
        wrapped->setTopLeftPosition (0, 0);
        addToContent (wrapped);
        wrapped->setInterceptsMouseClicks (false, true);
    }

    // Must come before centring, which uses the fitted width and height.
    fitToWrappedComponent();
    centreAroundComponent (options.componentToCentreAround, getWidth(), getHeight());
    setResizable (options.resizable);

    // A normal window would open behind one that is always on top.
    if (anotherWindowIsAlwaysOnTop (*this))
        setAlwaysOnTop (true);
}

DefaultPopupWindow::~DefaultPopupWindow()
{
    // Does nothing if the component was already deleted elsewhere, since the SafePointer is null
    // by then.
    contentComponent.deleteAndZero();
}

void DefaultPopupWindow::childBoundsChanged (juce::Component* child)
{
    if (child == getContentComponent())
        fitToWrappedComponent();
}

void DefaultPopupWindow::fitToWrappedComponent()
{
    auto* wrapped = contentComponent.getComponent();
    // Placing the content moves it, which reports back here.
    if (wrapped == nullptr || fitting)
        return;

    const juce::ScopedValueSetter<bool> guard (fitting, true);
    placeContent (wrapped->getWidth(), wrapped->getHeight());
}
} // namespace OrbekUI
