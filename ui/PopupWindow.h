#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace OrbekUI
{
class DefaultPopupWindow;

/**
    The toolkit's secondary window: a borderless top-level window that draws its
    own rounded, shadowed body with an optional centred title and close box. Its
    children live in a content area; any free spot drags the window, and it can
    be made resizable at its edges.

    The window never deletes itself: closing runs `onClose`, and the owner
    decides (deleting it later, not from inside that callback).

    Message thread only.
*/
class PopupWindow : public juce::TopLevelWindow
{
public:
    /** The close box: a cross on a rounded hover square. */
    class CloseButton : public juce::Button
    {
    public:
        CloseButton();
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    };

    /** Holds the window's children; tells the window when one of them changes
        its bounds, so a window that wraps one child can follow its size. */
    class ContentComponent : public juce::Component
    {
    public:
        void childBoundsChanged (juce::Component* child) override;
    };

    /** What a DefaultPopupWindow wraps and how it looks. */
    struct LaunchOptions
    {
        LaunchOptions() = default;
        LaunchOptions (LaunchOptions&&) = default;
        LaunchOptions& operator= (LaunchOptions&&) = default;
        /** Deletes a content still held here when `ownsContent` is set. */
        ~LaunchOptions();

        juce::String title;
        juce::Component* content = nullptr;
        bool ownsContent = false;
        juce::Component* componentToCentreAround = nullptr;
        bool showTitle = true;
        bool showCloseButton = true;
        bool resizable = true;

        /** Builds a DefaultPopupWindow from these options (which then no longer
            hold the content) and makes it modal; the framework deletes it once it
            is dismissed. */
        DefaultPopupWindow* launchAsync();

        JUCE_DECLARE_NON_COPYABLE (LaunchOptions)
    };

    PopupWindow (const juce::String& title, std::function<void()> closeCallback,
                 bool showTitle = true, bool showCloseButton = true);
    ~PopupWindow() override;

    void setResizable (bool shouldBeResizable);
    bool isResizable() const noexcept { return resizable; }

    /** Sets the size limits, then fits the window's margin-reduced bounds into
        them (so a window ends up 2 x margin smaller and margin further in). */
    void setResizeLimits (int minWidth, int minHeight, int maxWidth, int maxHeight);

    void addToContent (juce::Component* component, int zOrder = -1);

    int getContentWidth() const { return content.getWidth(); }
    int getContentHeight() const { return content.getHeight(); }
    juce::Rectangle<int> getContentBounds() const { return content.getLocalBounds(); }

    /** Sizes the window so that the content area is exactly w x h. */
    void setContentSize (int width, int height);

    /** The content's distance from the window's edge used by resized(). */
    int getContentInset() const noexcept { return contentInset; }
    int getTitleBarHeight() const noexcept { return titleBarHeight; }
    int getMargin() const noexcept { return margin; }
    int getCornerSize() const noexcept { return cornerSize; }

    const juce::Component* getContentComponent() const noexcept { return &content; }
    CloseButton& getCloseButton() noexcept { return closeButton; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::ComponentBoundsConstrainer& getConstrainer() noexcept { return constrainer; }
    juce::ResizableBorderComponent* getResizableBorder() const noexcept { return resizableBorder.get(); }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    float getDesktopScaleFactor() const override { return 1.0f; }
    void paint (juce::Graphics& g) override;
    void resized() override;
    int getDesktopWindowStyleFlags() const override;

    virtual juce::BorderSize<int> getResizeBorderThickness() const;

    std::function<void()> onClose;

protected:
    /** Sizes the window around a content area of w x h and places the content at
        margin + corner from the edges; later resizes keep that inset. */
    void placeContent (int width, int height);

    /** Where `resized` puts the content: the inset on every side, below the title. */
    static juce::Rectangle<int> contentBoundsFor (int windowWidth, int windowHeight, int inset, int titleHeight);

private:
    std::unique_ptr<juce::ResizableBorderComponent> resizableBorder;
    juce::ComponentBoundsConstrainer constrainer;
    ContentComponent content;
    int titleBarHeight = 24;
    int cornerSize = 8;
    int resizeBorderSize = 6;
    int shadowRadius = 8;
    int margin = 10;
    int shadowOffset = 2;
    juce::Label titleLabel;
    CloseButton closeButton;
    juce::ComponentDragger dragger;
    bool resizable = false;
    int contentInset = margin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupWindow)
};
} // namespace OrbekUI
