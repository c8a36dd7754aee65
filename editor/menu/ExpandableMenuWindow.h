#pragma once

#include "editor/menu/ExpandableMenuGeometry.h"
#include "editor/menu/ExpandableMenuHelperClasses.h"
#include "editor/menu/ExpandableMenuKeys.h"
#include "editor/menu/ExpandableMenuRows.h"

#include <memory>
#include <optional>

/**
    The window an ExpandablePopupMenu shows: one level, one column, and rows
    that the window measures, lays out, hit-tests and paints itself instead of
    a component per item, so a menu of a large folder tree costs one
    component. Shown as a modal, temporary desktop window (or inside the parent
    component the look and feel names); deleted by the menu's completion
    callback after its modal state ends, never by itself.

    Message thread only.
*/
class ExpandablePopupMenu::HelperClasses::MenuWindow : public juce::Component,
                                                       private juce::AsyncUpdater
{
public:
    using Item = ExpandablePopupMenu::Item;

    MenuWindow (const ExpandablePopupMenu& menu, const juce::PopupMenu::Options& options, bool alignedToTarget,
                juce::ApplicationCommandManager** managerOfChosenCommand);
    ~MenuWindow() override;

    /** A release this soon after opening never chooses or dismisses. */
    static constexpr juce::uint32 guardTimeMs = 250;
    bool isWithinGuardTime (juce::uint32 nowMs) const noexcept { return nowMs <= guardStart + guardTimeMs; }
    /** Restarts the guard time as if the window had opened at `ms` on the
        millisecond counter: a test on a slow X server holds it open this way
        until its click has arrived. */
    void setGuardStart (juce::uint32 ms) noexcept { guardStart = ms; }

    //==============================================================================
    /** Enabled, with a non-zero id, not a header, and without a custom
        component unless that one triggers the item itself. */
    bool isChoosable (int itemIndex) const;

    void setHighlightedRow (int row);
    /** Scrolls (or, with a wanted y, moves the window) so the row is in view. */
    void ensureRowVisible (int row, std::optional<int> wantedY = {});
    /** Opens or closes the item's branch and lays the window out again. */
    void toggleExpanded (int itemIndex);
    void scrollBy (int delta);
    /** Highlights a row chosen by keyboard or accessibility (the mouse leaves
        it alone until the pointer moves) and brings it into view. */
    void focusRow (int row);
    /** Highlights the next choosable row, wrapping, and brings it into view. */
    void selectNextRow (bool forwards);
    /** Toggles a parent, chooses any other choosable item; nothing otherwise. */
    void triggerRow (int row);
    /** Ends the menu with this item (a copy is taken), or dismisses it. */
    void chooseItem (const Item* item);
    /** Leaves the modal state with the item's result and posts its action. */
    void hide (const Item* item, bool makeInvisible);

    MouseSourceState& getMouseState (juce::MouseInputSource source);
    /** The row's handler, made on first use; the window's own one for a row
        out of range. */
    juce::AccessibilityHandler* getRowAccessibilityHandler (int row);

    //==============================================================================
    int getHighlightedRow() const noexcept { return highlightedRow; }
    int getScrollOffset() const noexcept { return scrollOffset; }
    int getContentHeight() const noexcept { return contentHeight; }
    int getMenuWidth() const noexcept { return menuWidth; }
    bool needsScrolling() const noexcept { return needsToScroll; }
    bool canScroll() const noexcept { return scrollOffset != 0 || needsToScroll; }
    bool isReleaseArmed() const noexcept { return releaseArmed; }
    bool hasMouseBeenOver() const noexcept { return hasBeenOver; }
    const std::set<juce::String>& getExpandedIds() const noexcept { return expandedIds; }
    const ExpandableMenuRows& getRows() const noexcept { return rows; }
    const std::vector<Item>& getItems() const noexcept { return menuItems; }
    juce::Rectangle<int> getWindowBounds() const noexcept { return windowBounds; }
    /** The row's strip in window coordinates. */
    juce::Rectangle<int> getRowBounds (int row) const;
    /** The row under a point in window coordinates that the mouse may
        highlight, or -1. */
    int getChoosableRowAt (juce::Point<int> localPosition) const;
    /** The component the menu is attached to, while it exists. */
    juce::Component* getAttachedComponent() const noexcept { return attachedComponent.get(); }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;
    void handleCommandMessage (int commandId) override;
    void inputAttemptWhenModal() override;
    float getDesktopScaleFactor() const override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    friend class ExpandablePopupMenu::HelperClasses::MouseSourceState;

    int border() const;
    void fillShortcutDescriptions();
    void measureRowHeights();
    int measureItemWidth (int itemIndex);
    void rebuildVisibleRows();
    ExpandableMenuGeometry::Size layoutRows (int maxWidth, int maxHeight);
    juce::Rectangle<int> getParentArea (juce::Point<int> point, juce::Component* relativeTo = nullptr) const;
    juce::Rectangle<int> getScaledParentArea (juce::Point<int> point) const;
    void placeWindow (juce::Rectangle<int> target, bool aligned);
    void centreRow (int row);
    void resizeToBestPosition();
    void relayoutAfterToggle();
    void repaintRow (int row);
    void paintRow (juce::Graphics& g, juce::Rectangle<int> area, const Item& item, bool highlighted);
    void dropRowAccessibilityHandlers();
    bool isAnyMouseOver() const;
    /** False when the window should ignore the pointer for now. */
    bool isStillValid() const;
    bool doesAppHaveFocus (bool pointerIsOver);
    void handleAsyncUpdate() override;

    std::function<void (const std::set<juce::String>&)> onExpandedItemsChanged;
    juce::PopupMenu::Options options;
    std::vector<Item> menuItems;
    juce::ApplicationCommandManager** managerOfChosenCommand;
    juce::WeakReference<juce::Component> attachedComponent;
    juce::Rectangle<int> windowBounds;
    bool needsToScroll = false;
    bool ignoreMouseMoves = false;
    bool hadAppFocus = false;
    int contentHeight = 0;
    int scrollOffset = 0;
    int menuWidth = 0;
    int highlightedRow = -1;
    juce::uint32 guardStart;
    juce::uint32 lastFocusedTime;
    juce::OwnedArray<MouseSourceState> mouseSourceStates;
    float scaleFactor = 1.0f;
    bool exitingModalState = false;
    std::set<juce::String> expandedIds;
    ExpandableMenuRows rows;
    std::vector<int> itemWidths;
    std::vector<std::unique_ptr<juce::AccessibilityHandler>> rowAccessibilityHandlers;
    bool hasBeenOver = false;
    bool releaseArmed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuWindow)
};
