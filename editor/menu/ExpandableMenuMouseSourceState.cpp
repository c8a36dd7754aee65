/*
 * Turns one pointer's position and button state into highlighting, scrolling, choosing and
 * dismissing. Desktop events and timer polls share one path, which updates the highlight first,
 * then scrolls, then checks the buttons, since a release acts on the row highlighted by then and
 * is ignored in an active scroll zone. The highlight, scroll offset and focus time live in the
 * window, while this object keeps the pointer's own history.
 */
#include "editor/menu/ExpandableMenuMouseSourceState.h"

#include "editor/menu/ExpandableMenuWindow.h"

using MouseSourceState = ExpandablePopupMenu::HelperClasses::MouseSourceState;

namespace
{
/** A pointer resting this long counts as moved again. */
constexpr juce::uint32 restTimeMs = 350;
/** Focus may vanish this long before the menu gives up. */
constexpr juce::uint32 focusGraceMs = 10;
} // namespace

MouseSourceState::MouseSourceState (MenuWindow& w, juce::MouseInputSource s)
    : window (w), source (s), lastScrollTime (juce::Time::getMillisecondCounter())
{
    startTimer (pollIntervalMs);
}

void MouseSourceState::handleMouseEvent (juce::Point<int> screenPosition)
{
    if (! window.isStillValid())
        return;

    // Restarting the countdown puts the next poll a full interval after this event.
    startTimer (pollIntervalMs);
    handleMousePosition (screenPosition);
}

void MouseSourceState::timerCallback()
{
    if ((source.isTouch() || source.isPen()))
    {
        // Touch and pen report an off-screen position after they lift.
        const auto local = window.getLocalPoint (nullptr, source.getScreenPosition());
        if (local.x < 0 && local.y < 0)
            return;
    }

    if (window.isStillValid())
        handleMousePosition (source.getScreenPosition().roundToInt());
}

bool MouseSourceState::isOver() const
{
    return window.reallyContains (window.getLocalPoint (nullptr, source.getScreenPosition()).roundToInt(), true);
}

void MouseSourceState::handleMousePosition (juce::Point<int> screenPosition)
{
    const auto local = window.getLocalPoint (nullptr, screenPosition);
    const auto now = juce::Time::getMillisecondCounter();

    highlightRowUnderMouse (screenPosition, local, now);
    const auto overScrollZone = scrollIfNecessary (local, now);
    const auto overAny = window.isVisible() && window.isAnyMouseOver();
    // isDown is passed by value, so the callee still has the previous state after it overwrites
    // the field.
    checkButtonState (local, now, isDown, overScrollZone, overAny);
    // This object may be gone now.
}

void MouseSourceState::highlightRowUnderMouse (juce::Point<int> screenPosition, juce::Point<int> local,
                                               juce::uint32 now)
{
    // The distance is measured from the last position acted on, so slow drift adds up until it
    // counts as a move.
    const auto distance = (int) lastMousePosition.getDistanceFrom (screenPosition);
    const auto over = window.reallyContains (local, true);

    if (over && distance >= 3)
    {
        window.ignoreMouseMoves = false;
        lastMouseMoveTime = now;
    }
    else if (distance < 3 && ! (lastMouseMoveTime != 0 && now >= lastMouseMoveTime + restTimeMs + 1))
    {
        return;
    }

    if (window.ignoreMouseMoves)
        return;

    lastMousePosition = screenPosition;

    if (over)
    {
        const auto row = window.getChoosableRowAt (local);
        if (row != window.highlightedRow)
            window.setHighlightedRow (row);
    }
    else if (window.highlightedRow >= 0 && window.hasBeenOver)
    {
        window.setHighlightedRow (-1);
    }
}

bool MouseSourceState::scrollIfNecessary (juce::Point<int> local, juce::uint32 now)
{
    using namespace ExpandableMenuGeometry;

    // A drag keeps scrolling after it passes the top or bottom edge, as long as x stays within the
    // window.
    if (window.canScroll() && juce::isPositiveAndBelow (local.x, window.getWidth())
        && (juce::isPositiveAndBelow (local.y, window.getHeight()) || source.isDragging()))
    {
        const auto atTop = window.scrollOffset > 0 && local.y < scrollZone;
        const auto atBottom = window.scrollOffset < window.contentHeight - window.windowBounds.getHeight()
                           && local.y > window.getHeight() - scrollZone;

        if (atTop || atBottom)
        {
            // Mouse events can arrive faster than polls; this limit keeps them from speeding up
            // the scrolling.
            if (now > lastScrollTime + pollIntervalMs)
            {
                scrollAcceleration = nextScrollAcceleration (scrollAcceleration);
                const auto step = scrollStep (scrollAcceleration, window.rows.rowHeight (0));
                window.scrollBy (atTop ? -step : step);
                lastScrollTime = now;
            }
            // Returned even when no step was due, so a release here does not choose a row.
            return true;
        }
    }

    // Growth is by multiplication, so the initial 0 stays 0: scrolling starts only after the
    // pointer has been seen outside an active zone.
    scrollAcceleration = 1.0;
    return false;
}

void MouseSourceState::checkButtonState (juce::Point<int> local, juce::uint32 now, bool wasDown, bool overScrollZone,
                                         bool overAny)
{
    isDown = window.hasBeenOver
          && (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()
              || juce::ComponentPeer::getCurrentModifiersRealtime().isAnyMouseButtonDown());
    const auto over = window.reallyContains (local, true);

    if (! window.doesAppHaveFocus (over))
    {
        // lastFocusedTime is refreshed only by the checks below that find focus, so this measures
        // how long focus has been away.
        if (now > window.lastFocusedTime + focusGraceMs)
        {
            ExpandablePopupMenu::setMenuHiddenBecauseOfAppChange (true);
            window.hide (nullptr, true);
        }
        return;
    }

    // isDown is already updated, so a release during the guard time or in a scroll zone is
    // dropped, not acted on later.
    if (! wasDown || window.isWithinGuardTime (now) || overScrollZone || isDown)
    {
        window.lastFocusedTime = now;
        return;
    }

    // A button was released.
    if (over && window.releaseArmed)
    {
        // A release over no valid row leaves the menu open.
        if (window.rows.isValidRow (window.highlightedRow))
            window.triggerRow (window.highlightedRow);
    }
    else if (! overAny && (window.hasBeenOver || ! window.releaseArmed))
    {
        window.hide (nullptr, true);
    }
}
