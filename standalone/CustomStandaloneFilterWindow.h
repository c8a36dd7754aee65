#pragma once

#include "standalone/CustomStandalonePluginHolder.h"
#include "standalone/StandaloneWindowLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    The standalone program's main window: the processor's editor under a
    32-pixel title bar of our own, with the feedback-loop notice laid over the
    editor while the input is muted. Owns the plug-in holder; stores its screen
    position in the holder's "StandAlone" settings when destroyed.

    Message thread only.
*/
class CustomStandaloneFilterWindow : public juce::DocumentWindow
{
public:
    class CustomMainContentComponent;

    /** Keeps the window's size to what the editor's own constrainer allows,
        measured without the window's frame and title bar. */
    class DecoratorConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit DecoratorConstrainer (CustomStandaloneFilterWindow& window);

        void setContentComponent (CustomMainContentComponent* content) noexcept { contentComponent = content; }

        juce::ComponentBoundsConstrainer* getWrappedConstrainer() const;
        juce::BorderSize<int> getAdditionalBorder() const;

        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                          bool isStretchingBottom, bool isStretchingRight) override;

    private:
        CustomStandaloneFilterWindow& owner;
        CustomMainContentComponent* contentComponent = nullptr;
    };

    CustomStandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                                  std::unique_ptr<CustomStandalonePluginHolder> holder);
    ~CustomStandaloneFilterWindow() override;

    void closeButtonPressed() override;
    virtual CustomStandalonePluginHolder* getPluginHolder() { return pluginHolder.get(); }

    juce::Rectangle<int> restoreWindowPosition();

    CustomMainContentComponent* getMainContent() const;

protected:
    /** Keeps the window on its display when the editor grows (a larger UI
        scale): the window grows from its top left corner. */
    void childBoundsChanged (juce::Component* child) override;

private:
    void setWindowIcon();
    void keepOnDisplay();

    std::unique_ptr<CustomStandalonePluginHolder> pluginHolder;
    StandaloneWindowLookAndFeel windowLookAndFeel;
    DecoratorConstrainer decoratorConstrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomStandaloneFilterWindow)
};
