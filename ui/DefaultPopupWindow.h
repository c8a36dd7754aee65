#pragma once

#include "ui/PopupWindow.h"

namespace OrbekUI
{
/**
    A popup window around one component described by a LaunchOptions record,
    sized to that component and following its size when it changes. Closing it
    only hides it; launched through LaunchOptions::launchAsync it is modal and
    the framework deletes it (and with it the component) after it was dismissed.

    Message thread only.
*/
class DefaultPopupWindow : public PopupWindow
{
public:
    /** Takes the content out of the options. */
    explicit DefaultPopupWindow (LaunchOptions& options);

    /** Deletes the wrapped component if it still exists, whatever the options
        said about owning it: the window took it over. */
    ~DefaultPopupWindow() override;

    void childBoundsChanged (juce::Component* child) override;

    juce::Component* getWrappedComponent() const noexcept { return contentComponent.getComponent(); }

private:
    void fitToWrappedComponent();

    juce::Component::SafePointer<juce::Component> contentComponent;
    bool fitting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultPopupWindow)
};
} // namespace OrbekUI
