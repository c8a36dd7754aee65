#pragma once

#include "processor/debug/ToolLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace OrbekDebug
{
/** A dark, free-floating window for development tools: a centred title, a
    "Close" button (Escape works too) and a content area for the caller's
    components. It never deletes itself: closing runs onClose, and the owner
    deletes the window. Message thread only. */
class ToolWindow : public juce::TopLevelWindow
{
public:
    ToolWindow (const juce::String& title, std::function<void()> onCloseCallback);
    ~ToolWindow() override;

    /** On the desktop the native frame does the resizing, so the window's own
        border is only made while it is off the desktop. */
    void setResizable (bool shouldBeResizable);
    void setResizeLimits (int minimumWidth, int minimumHeight, int maximumWidth, int maximumHeight);
    bool isResizable() const noexcept { return resizable; }

    /** Adds the component to the content area, hidden. */
    void addToContent (juce::Component* component, int zOrder = -1);
    void addAndMakeVisibleInContent (juce::Component* component, int zOrder = -1);
    int getContentWidth() const { return content.getWidth(); }
    int getContentHeight() const { return content.getHeight(); }
    juce::Rectangle<int> getContentBounds() const { return content.getBounds(); }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    float getDesktopScaleFactor() const override { return 1.0f; }
    void paint (juce::Graphics& g) override;
    void resized() override;

    virtual juce::BorderSize<int> getBorderThickness() const;

protected:
    int getDesktopWindowStyleFlags() const override;

private:
    std::unique_ptr<juce::ResizableBorderComponent> resizeBorder;
    juce::ComponentBoundsConstrainer constrainer;
    int titleHeight = 24;
    int borderThickness = 4;
    ToolLookAndFeel lookAndFeel;
    juce::Label title;
    juce::TextButton closeButton { "Close" };
    juce::Component content;
    juce::ComponentDragger dragger;
    bool resizable = false;
    std::function<void()> onClose;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolWindow)
};
} // namespace OrbekDebug
