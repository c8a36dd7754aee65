#include "editor/menu/ExpandableMenuWindow.h"

#include "editor/menu/ExpandableMenuMouseSourceState.h"
#include "editor/menu/ExpandableMenuRowAccessibilityHandler.h"
#include "ui/MainLookAndFeel.h"
#include "ui/UiTheme.h"

using MenuWindow = ExpandablePopupMenu::HelperClasses::MenuWindow;

namespace
{
constexpr int indentPerLevel = 16;
/** Room for the indentation's start and the expand arrow of a normal row. */
constexpr int arrowAllowance = 26;
constexpr int maxRowHeight = 600;

ExpandableMenuGeometry::Size sectionHeaderSize (juce::LookAndFeel& lf, const juce::String& text,
                                                const juce::PopupMenu::Options& options)
{
    ExpandableMenuGeometry::Size size;
    OrbekUI::MainLookAndFeel::getIdealPopupMenuSectionHeaderSize (lf, text, options, size.width, size.height);
    return size;
}

juce::LookAndFeel& lookAndFeelFor (const ExpandablePopupMenu& menu)
{
    if (auto* own = menu.getLookAndFeel())
        return *own;
    return juce::LookAndFeel::getDefaultLookAndFeel();
}

bool anyMouseButtonDown()
{
    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()
        || juce::ComponentPeer::getCurrentModifiersRealtime().isAnyMouseButtonDown();
}

/** The rectangle divided by the scale, rounded outwards. */
juce::Rectangle<int> unscaled (juce::Rectangle<int> r, float scale)
{
    return (r.toFloat() / scale).getSmallestIntegerContainer();
}
} // namespace

MenuWindow::MenuWindow (const ExpandablePopupMenu& menu, const juce::PopupMenu::Options& opts, bool alignedToTarget,
                        juce::ApplicationCommandManager** managerSlot)
    : juce::Component ("menu"),
      onExpandedItemsChanged (menu.onExpandedItemsChanged),
      options (opts.withParentComponent (lookAndFeelFor (menu).getParentComponentForMenuOptions (opts))),
      menuItems (menu.getItems()),
      managerOfChosenCommand (managerSlot),
      attachedComponent (options.getTargetComponent()),
      guardStart (juce::Time::getMillisecondCounter()),
      lastFocusedTime (guardStart),
      expandedIds (menu.getExpandedItems()),
      releaseArmed (! anyMouseButtonDown())
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setAlwaysOnTop (true);
    setFocusContainerType (FocusContainerType::focusContainer);

    auto& lf = lookAndFeelFor (menu);
    setLookAndFeel (&lf);

    // Known before the window reaches the desktop, so its peer starts at the right size.
    if (options.getParentComponent() == nullptr && lf.shouldPopupMenuScaleWithTargetComponent (options))
        if (auto* target = options.getTargetComponent())
            scaleFactor = juce::Component::getApproximateScaleFactorForComponent (target);
    scaleFactor *= menu.getScale();

    if (auto* parent = options.getParentComponent())
    {
        parent->addChildComponent (this);
    }
    else
    {
        if (auto* target = options.getTargetComponent(); target != nullptr && ! target->isAccessible())
            setAccessible (false);

        addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses
                      | lf.getMenuWindowFlags());
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    }

    setOpaque (lf.findColour (juce::PopupMenu::backgroundColourId).isOpaque()
               || ! juce::Desktop::canUseSemiTransparentWindows());

    itemWidths.assign (menuItems.size(), -1);
    fillShortcutDescriptions();
    measureRowHeights();
    rebuildVisibleRows();

    // Highlight what the caller asked for: an item id, else the flagged item.
    int flaggedRow = -1;
    const auto initialId = options.getInitiallySelectedItemId();
    for (int row = 0; row < rows.getNumRows(); ++row)
    {
        const auto& item = menuItems[(size_t) rows.itemOfRow (row)];
        if (initialId != 0 && item.itemID == initialId)
            setHighlightedRow (row);
        if (item.highlighted)
            flaggedRow = row;
    }
    if (highlightedRow < 0 && flaggedRow >= 0)
        setHighlightedRow (flaggedRow);

    const auto targetArea = unscaled (options.getTargetScreenArea(), scaleFactor);
    placeWindow (targetArea, alignedToTarget);
    setTopLeftPosition (windowBounds.getPosition());

    const auto mustBeVisible = options.getItemThatMustBeVisible();
    const auto firstWithId = std::find_if (menuItems.begin(), menuItems.end(),
                                           [mustBeVisible] (const Item& i) { return i.itemID == mustBeVisible; });
    if (mustBeVisible != 0 && firstWithId != menuItems.end())
    {
        const auto row = rows.rowOfItem ((int) (firstWithId - menuItems.begin()));
        if (row >= 0)
        {
            auto targetTop = targetArea.getTopLeft();
            if (auto* parent = options.getParentComponent())
                targetTop = parent->getLocalPoint (nullptr, targetTop);
            ensureRowVisible (row, targetTop.y - windowBounds.getY());
        }
    }
    else if (flaggedRow >= 0 && windowBounds.getHeight() < contentHeight)
    {
        centreRow (flaggedRow);
    }

    resizeToBestPosition();

    lf.preparePopupMenuWindow (*this);
    getMouseState (juce::Desktop::getInstance().getMainMouseSource());
}

MenuWindow::~MenuWindow()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);

    if (onExpandedItemsChanged)
    {
        // Delivered after the window is gone, once per showing, changed or not.
        juce::MessageManager::callAsync ([callback = std::move (onExpandedItemsChanged), expanded = expandedIds]
                                         { callback (expanded); });
    }

    rowAccessibilityHandlers.clear();
    mouseSourceStates.clear();
}

//==============================================================================
int MenuWindow::border() const
{
    return getLookAndFeel().getPopupMenuBorderSizeWithOptions (options);
}

bool MenuWindow::isChoosable (int itemIndex) const
{
    if (itemIndex < 0 || (size_t) itemIndex >= menuItems.size())
        return false;
    const auto& item = menuItems[(size_t) itemIndex];
    return item.isEnabled && item.itemID != 0 && ! item.isSectionHeader
        && (item.customComponent == nullptr || item.customComponent->isTriggeredAutomatically());
}

void MenuWindow::fillShortcutDescriptions()
{
    for (auto& item : menuItems)
    {
        if (item.commandManager == nullptr || item.itemID == 0 || item.shortcutKeyDescription.isNotEmpty())
            continue;

        juce::StringArray keys;
        for (const auto& press : item.commandManager->getKeyMappings()->getKeyPressesAssignedToCommand (item.itemID))
        {
            const auto description = press.getTextDescriptionWithIcons();
            if (description.length() == 1 && description[0] < 128)
                keys.add ("shortcut: '" + description + "'");
            else
                keys.add (description);
        }
        item.shortcutKeyDescription = keys.joinIntoString (", ").trim();
    }
}

void MenuWindow::measureRowHeights()
{
    auto& lf = getLookAndFeel();
    const auto standardHeight = options.getStandardItemHeight();

    int unusedWidth = 0;
    int normalHeight = 16;
    lf.getIdealPopupMenuItemSizeWithOptions ({}, false, standardHeight, unusedWidth, normalHeight, options);
    unusedWidth = 0;
    int separatorHeight = 16;
    lf.getIdealPopupMenuItemSizeWithOptions ({}, true, standardHeight, unusedWidth, separatorHeight, options);

    std::vector<int> heights;
    heights.reserve (menuItems.size());
    for (const auto& item : menuItems)
    {
        if (item.isSectionHeader)
            heights.push_back (sectionHeaderSize (lf, item.text, options).height);
        else
            heights.push_back (item.isSeparator ? separatorHeight : normalHeight);
    }
    for (auto& height : heights)
        height = juce::jlimit (1, maxRowHeight, height);
    rows.setItemHeights (std::move (heights));
}

int MenuWindow::measureItemWidth (int itemIndex)
{
    auto& cached = itemWidths[(size_t) itemIndex];
    if (cached >= 0)
        return cached;

    auto& lf = getLookAndFeel();
    const auto& item = menuItems[(size_t) itemIndex];

    if (item.isSectionHeader)
    {
        cached = sectionHeaderSize (lf, item.text, options).width;
        return cached;
    }

    auto text = item.text;
    if (item.shortcutKeyDescription.isNotEmpty())
        text << "   " << item.shortcutKeyDescription;

    int width = 0;
    int height = 16;
    lf.getIdealPopupMenuItemSizeWithOptions (text, item.isSeparator, options.getStandardItemHeight(), width, height,
                                             options);
    if (! item.isSeparator)
        width += indentPerLevel * std::max (0, item.depth) + arrowAllowance;

    cached = width;
    return cached;
}

void MenuWindow::rebuildVisibleRows()
{
    rows.rebuild (menuItems, expandedIds);
    dropRowAccessibilityHandlers();
}

ExpandableMenuGeometry::Size MenuWindow::layoutRows (int maxWidth, int maxHeight)
{
    int widest = 0;
    for (auto itemIndex : rows.getVisibleRows())
        widest = std::max (widest, measureItemWidth (itemIndex));

    const auto b = border();
    auto width = std::max (std::min (options.getMinimumWidth(), maxWidth), widest + 2 * b);
    width = std::min (width, maxWidth);
    menuWidth = width;

    contentHeight = rows.totalHeight() + 2 * b;
    const auto height = std::min (maxHeight, contentHeight);
    needsToScroll = height < contentHeight;
    return { width, height };
}

juce::Rectangle<int> MenuWindow::getParentArea (juce::Point<int> point, juce::Component* relativeTo) const
{
    if (relativeTo != nullptr)
        point = relativeTo->localPointToGlobal (point);

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (
        (point.toFloat() * scaleFactor).roundToInt());
    const auto area = display != nullptr ? display->safeAreaInsets.subtractedFrom (display->totalArea)
                                         : juce::Rectangle<int>();

    if (auto* parent = options.getParentComponent())
        return parent->getLocalArea (nullptr, parent->getScreenBounds().reduced (border()).getIntersection (area));

    return area;
}

juce::Rectangle<int> MenuWindow::getScaledParentArea (juce::Point<int> point) const
{
    return unscaled (getParentArea (point, options.getParentComponent()), scaleFactor);
}

void MenuWindow::placeWindow (juce::Rectangle<int> target, bool aligned)
{
    const auto area = unscaled (getParentArea (target.getCentre()), scaleFactor);

    if (auto* parent = options.getParentComponent())
        target = parent->getLocalArea (nullptr, target).constrainedWithin (area);

    windowBounds = ExpandableMenuGeometry::placeWindow (
        target, area, aligned,
        options.getPreferredPopupDirection() == juce::PopupMenu::Options::PopupDirection::upwards, border(),
        [this] (int maxWidth, int maxHeight) { return layoutRows (maxWidth, maxHeight); });
}

void MenuWindow::centreRow (int row)
{
    scrollOffset = ExpandableMenuGeometry::centredScrollOffset (rows.rowTop (row), rows.rowHeight (row),
                                                                windowBounds.getHeight(), contentHeight, border());
}

void MenuWindow::resizeToBestPosition()
{
    setBounds (ExpandableMenuGeometry::bestBounds (windowBounds, scrollOffset, contentHeight));
    repaint();
}

juce::Rectangle<int> MenuWindow::getRowBounds (int row) const
{
    if (! rows.isValidRow (row))
        return {};
    const auto y = border() + windowBounds.getY() + rows.rowTop (row) - scrollOffset - getY();
    return { 0, y, menuWidth, rows.rowHeight (row) };
}

int MenuWindow::getChoosableRowAt (juce::Point<int> local) const
{
    const auto contentY = local.y + scrollOffset - border() - windowBounds.getY() + getY();
    const auto row = rows.rowAt (contentY);
    return isChoosable (rows.itemOfRow (row)) ? row : -1;
}

//==============================================================================
void MenuWindow::repaintRow (int row)
{
    if (rows.isValidRow (row))
        repaint (getRowBounds (row));
}

void MenuWindow::setHighlightedRow (int row)
{
    if (! rows.isValidRow (row))
        row = -1;
    if (row == highlightedRow)
        return;

    repaintRow (highlightedRow);
    highlightedRow = row;
    repaintRow (highlightedRow);

    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::rowSelectionChanged);
}

void MenuWindow::ensureRowVisible (int row, std::optional<int> wantedY)
{
    if (! rows.isValidRow (row))
        return;

    const auto view = ExpandableMenuGeometry::ensureRowVisible (
        { windowBounds, scrollOffset }, border() + rows.rowTop (row), rows.rowHeight (row), contentHeight, wantedY,
        getScaledParentArea (getPosition()));
    windowBounds = view.windowBounds;
    scrollOffset = view.scrollOffset;
    resizeToBestPosition();
}

void MenuWindow::toggleExpanded (int itemIndex)
{
    if (itemIndex < 0 || (size_t) itemIndex >= menuItems.size())
        return;

    const auto& id = menuItems[(size_t) itemIndex].id;
    if (expandedIds.erase (id) == 0)
        expandedIds.insert (id);

    rebuildVisibleRows();
    relayoutAfterToggle();
}

void MenuWindow::relayoutAfterToggle()
{
    const auto area = getScaledParentArea (windowBounds.getPosition());
    const auto size = layoutRows (area.getWidth() - ExpandableMenuGeometry::scrollZone,
                                  area.getHeight() - ExpandableMenuGeometry::scrollZone);
    windowBounds.setSize (size.width, size.height);

    const auto target = options.getTargetScreenArea();
    if (target.getWidth() > 0 && target.getHeight() > 0)
        windowBounds.setY (area.getY() + (area.getHeight() - size.height) / 2);

    const auto hasRow = rows.isValidRow (highlightedRow);
    scrollOffset = ExpandableMenuGeometry::scrollAfterToggle (hasRow ? rows.rowTop (highlightedRow) : -1,
                                                              rows.rowHeight (highlightedRow), scrollOffset,
                                                              size.height, contentHeight, border());
    setBounds (windowBounds);
    repaint();
}

void MenuWindow::scrollBy (int delta)
{
    scrollOffset = ExpandableMenuGeometry::scrolledBy (scrollOffset, delta, canScroll(), contentHeight, border(),
                                                       windowBounds.getHeight());
    resizeToBestPosition();
}

void MenuWindow::selectNextRow (bool forwards)
{
    ignoreMouseMoves = true;
    const auto row = ExpandableMenuRows::nextRow (highlightedRow, rows.getNumRows(), forwards,
                                                  [this] (int r) { return isChoosable (rows.itemOfRow (r)); });
    if (row >= 0)
    {
        setHighlightedRow (row);
        ensureRowVisible (row);
    }
}

void MenuWindow::focusRow (int row)
{
    if (! rows.isValidRow (row))
        return;
    ignoreMouseMoves = true;
    setHighlightedRow (row);
    ensureRowVisible (row);
}

void MenuWindow::triggerRow (int row)
{
    const auto itemIndex = rows.itemOfRow (row);
    if (! isChoosable (itemIndex))
        return;

    if (menuItems[(size_t) itemIndex].hasChildren)
        toggleExpanded (itemIndex);
    else
        chooseItem (&menuItems[(size_t) itemIndex]);
}

void MenuWindow::chooseItem (const Item* item)
{
    if (item == nullptr)
    {
        hide (nullptr, true);
        return;
    }

    // Leaving the modal state may end up deleting the items.
    const auto copy = *item;
    hide (&copy, false);
}

void MenuWindow::hide (const Item* item, bool makeInvisible)
{
    if (! isVisible())
        return;

    juce::WeakReference<juce::Component> deletionChecker (this);
    highlightedRow = -1;

    if (item != nullptr && item->commandManager != nullptr && item->itemID != 0)
        *managerOfChosenCommand = item->commandManager;

    auto result = 0;
    if (item != nullptr && ! options.hasWatchedComponentBeenDeleted())
    {
        result = item->itemID;
        if (auto* callback = item->customCallback.get(); callback != nullptr && ! callback->menuItemTriggered())
            result = 0;
    }

    exitModalState (result);

    if (deletionChecker != nullptr)
    {
        exitingModalState = true;
        if (makeInvisible)
            setVisible (false);
    }

    if (result != 0 && item != nullptr && item->action != nullptr)
        juce::MessageManager::callAsync (item->action);
}

//==============================================================================
void MenuWindow::paint (juce::Graphics& g)
{
    if (isOpaque())
        g.fillAll (juce::Colours::white);

    auto& lf = getLookAndFeel();
    lf.drawPopupMenuBackgroundWithOptions (g, getWidth(), getHeight(), options);

    const auto b = border();
    for (int row = 0; row < rows.getNumRows(); ++row)
    {
        const auto strip = getRowBounds (row);
        if (strip.getBottom() <= 0)
            continue;
        if (strip.getY() >= getHeight())
            break;

        const auto& item = menuItems[(size_t) rows.itemOfRow (row)];
        if (item.isSectionHeader)
            lf.drawPopupMenuSectionHeaderWithOptions (
                g, { b, strip.getY(), std::max (menuWidth - 2 * b, 0), strip.getHeight() }, item.text, options);
        else if (item.isSeparator)
            lf.drawPopupMenuItemWithOptions (g, strip, row == highlightedRow, item, options);
        else
            paintRow (g, strip, item, row == highlightedRow);
    }
}

void MenuWindow::paintRow (juce::Graphics& g, juce::Rectangle<int> area, const Item& item, bool highlighted)
{
    const auto& theme = OrbekUI::UiTheme::get();
    const auto innerHeight = std::max (area.getHeight() - 2, 0);
    const auto textTop = area.getY() + 1;
    const auto depth = std::max (0, item.depth);

    if (highlighted || item.isTicked)
    {
        auto fill = item.isTicked ? theme.selectedItemColour : theme.itemHighlightColour;
        if (item.isTicked && highlighted)
            fill = theme.selectedItemColour.brighter (0.2f);
        const juce::Rectangle<float> box ((float) area.getX() + 3.0f, (float) area.getY() + 1.0f,
                                          (float) std::max (area.getWidth() - 6, 0), (float) innerHeight);
        g.setColour (fill);
        g.fillRoundedRectangle (box, 4.0f);
        if (highlighted)
        {
            g.setColour (theme.outlineColour);
            g.drawRoundedRectangle (box, 4.0f, 1.0f);
        }
    }

    auto font = getLookAndFeel().getPopupMenuFont();
    if (font.getHeight() > (float) innerHeight / 1.3f)
        font.setHeight ((float) innerHeight / 1.3f);
    g.setFont (font);

    auto textColour = highlighted || item.isTicked ? theme.textColour
                    : item.hasChildren             ? theme.secondaryTextColour
                                                   : theme.dimmedTextColour;
    if (! item.isEnabled)
        textColour = textColour.withMultipliedAlpha (0.5f);
    const auto accent = highlighted ? theme.textColour : theme.iconColour;

    if (item.hasChildren)
    {
        const auto s = std::max (font.getHeight() * 0.45f, 6.0f);
        const auto cx = (float) (area.getX() + indentPerLevel * depth + 14);
        const auto cy = (float) textTop + (float) innerHeight / 2.0f;
        juce::Path arrow;
        if (expandedIds.count (item.id) > 0)
            arrow.addTriangle (cx - 0.5f * s, cy - 0.4f * s, cx + 0.5f * s, cy - 0.4f * s, cx, cy + 0.6f * s);
        else
            arrow.addTriangle (cx - 0.4f * s, cy - 0.5f * s, cx - 0.4f * s, cy + 0.5f * s, cx + 0.6f * s, cy);
        g.setColour (accent);
        g.fillPath (arrow);
    }

    const juce::Rectangle<int> textArea (area.getX() + indentPerLevel * depth + 20, textTop,
                                         std::max (area.getWidth() - 24 - indentPerLevel * depth, 0), innerHeight);
    g.setColour (textColour);
    g.drawFittedText (item.text, textArea, juce::Justification::centredLeft, 1);

    if (item.shortcutKeyDescription.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.setColour (accent);
        g.drawText (item.shortcutKeyDescription, textArea, juce::Justification::centredRight, true);
    }
}

void MenuWindow::paintOverChildren (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();

    if (options.getParentComponent() != nullptr)
        lf.drawResizableFrame (g, getWidth(), getHeight(), juce::BorderSize<int> (border()));

    if (! canScroll())
        return;

    using ExpandableMenuGeometry::scrollZone;
    if (scrollOffset > 0)
        lf.drawPopupMenuUpDownArrowWithOptions (g, getWidth(), scrollZone, true, options);

    if (scrollOffset < contentHeight - windowBounds.getHeight())
    {
        g.setOrigin (0, getHeight() - scrollZone);
        lf.drawPopupMenuUpDownArrowWithOptions (g, getWidth(), scrollZone, false, options);
    }
}

float MenuWindow::getDesktopScaleFactor() const
{
    return scaleFactor * juce::Desktop::getInstance().getGlobalScaleFactor();
}

//==============================================================================
void MenuWindow::mouseMove (const juce::MouseEvent& e)
{
    releaseArmed = true;
    if (reallyContains (getLocalPoint (nullptr, e.getScreenPosition()), true))
        hasBeenOver = true;
    getMouseState (e.source).handleMouseEvent (e.getScreenPosition());
}

void MenuWindow::mouseDrag (const juce::MouseEvent& e)
{
    mouseMove (e);
}

void MenuWindow::mouseDown (const juce::MouseEvent& e)
{
    if (reallyContains (getLocalPoint (nullptr, e.getScreenPosition()), true))
        hasBeenOver = true;
    getMouseState (e.source).handleMouseEvent (e.getScreenPosition());
}

void MenuWindow::mouseUp (const juce::MouseEvent& e)
{
    juce::WeakReference<juce::Component> deletionChecker (this);
    mouseDown (e);
    // Only a release after this one may choose: not the end of the press that opened the menu.
    if (deletionChecker != nullptr)
        releaseArmed = true;
}

void MenuWindow::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    scrollBy (juce::roundToInt (-10.0f * wheel.deltaY * (float) ExpandableMenuGeometry::scrollZone));
}

bool MenuWindow::keyPressed (const juce::KeyPress& key)
{
    using ExpandableMenuKeys::Action;

    const auto itemIndex = rows.itemOfRow (highlightedRow);
    ExpandableMenuKeys::Highlight highlight;
    if (itemIndex >= 0)
    {
        const auto& item = menuItems[(size_t) itemIndex];
        highlight = { true, isChoosable (itemIndex), item.isSectionHeader, item.hasChildren,
                      expandedIds.count (item.id) > 0 };
    }

    switch (ExpandableMenuKeys::actionFor (key, highlight))
    {
        case Action::notConsumed:    return false;
        case Action::nothing:        break;
        case Action::selectNext:     selectNextRow (true); break;
        case Action::selectPrevious: selectNextRow (false); break;
        case Action::toggle:         toggleExpanded (itemIndex); break;
        case Action::trigger:        triggerRow (highlightedRow); break;
        case Action::dismiss:        hide (nullptr, true); break;
        case Action::passToAttached:
            if (auto* attached = attachedComponent.get())
                attached->keyPressed (key);
            break;
    }
    return true;
}

void MenuWindow::inputAttemptWhenModal()
{
    juce::WeakReference<juce::Component> deletionChecker (this);

    for (auto* state : mouseSourceStates)
    {
        state->handleMouseEvent (state->source.getScreenPosition().roundToInt());
        if (deletionChecker == nullptr)
            return;
    }

    if (isVisible() && isAnyMouseOver())
        return;

    if (auto* attached = attachedComponent.get())
    {
        // Dismissed later, so the click on the component that opened the menu
        // does not open it again at once.
        if (attached->reallyContains (attached->getMouseXYRelative(), true))
        {
            postCommandMessage (ExpandablePopupMenu::HelperClasses::dismissCommandId);
            return;
        }
    }

    hide (nullptr, true);
}

void MenuWindow::handleCommandMessage (int commandId)
{
    juce::Component::handleCommandMessage (commandId);
    if (commandId == ExpandablePopupMenu::HelperClasses::dismissCommandId)
        hide (nullptr, true);
}

ExpandablePopupMenu::HelperClasses::MouseSourceState& MenuWindow::getMouseState (juce::MouseInputSource source)
{
    MouseSourceState* found = nullptr;
    for (auto* state : mouseSourceStates)
    {
        if (state->source == source)
            found = state;
        else if (state->source.getType() != source.getType())
            state->stopTimer();
    }

    if (found == nullptr)
        found = mouseSourceStates.add (new MouseSourceState (*this, source));
    return *found;
}

bool MenuWindow::isAnyMouseOver() const
{
    for (auto* state : mouseSourceStates)
        if (state->isOver())
            return true;
    return false;
}

bool MenuWindow::isStillValid() const
{
    if (! isVisible() || exitingModalState)
        return false;

    if (auto* modal = dynamic_cast<MenuWindow*> (juce::Component::getCurrentlyModalComponent()))
        if (modal != this)
            return false;

    return true;
}

bool MenuWindow::doesAppHaveFocus (bool pointerIsOver)
{
    // The pointer over the menu counts as focus: a menu of a plug-in whose host
    // keeps the keyboard focus elsewhere must still answer the mouse.
    if (pointerIsOver)
        return true;

    if (! juce::Process::isForegroundProcess())
        return false;

    if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
        return true;

    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
    {
        if (juce::ComponentPeer::getPeer (i)->isFocused())
        {
            hadAppFocus = true;
            return true;
        }
    }

    return ! hadAppFocus;
}

//==============================================================================
std::unique_ptr<juce::AccessibilityHandler> MenuWindow::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::popupMenu,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::focus, [this]
        {
            if (! rows.isValidRow (highlightedRow))
                selectNextRow (true);
            else if (auto* handler = getRowAccessibilityHandler (highlightedRow))
                handler->grabFocus();
        }));
}

juce::AccessibilityHandler* MenuWindow::getRowAccessibilityHandler (int row)
{
    const auto itemIndex = rows.itemOfRow (row);
    if (itemIndex < 0)
        return getAccessibilityHandler();

    auto& slot = rowAccessibilityHandlers[(size_t) itemIndex];
    if (slot == nullptr)
        slot = std::make_unique<RowAccessibilityHandler> (*this, itemIndex);
    return slot.get();
}

void MenuWindow::dropRowAccessibilityHandlers()
{
    if (auto* handler = getAccessibilityHandler())
        handler->giveAwayFocus();
    for (auto& handler : rowAccessibilityHandlers)
        if (handler != nullptr)
            handler->giveAwayFocus();

    rowAccessibilityHandlers.clear();
    rowAccessibilityHandlers.resize (menuItems.size());
}

void MenuWindow::visibilityChanged()
{
    if (isVisible())
    {
        triggerAsyncUpdate();
        return;
    }

    if (auto* handler = getAccessibilityHandler())
        handler->giveAwayFocus();
    for (auto& handler : rowAccessibilityHandlers)
        if (handler != nullptr)
            handler->giveAwayFocus();
}

void MenuWindow::handleAsyncUpdate()
{
    if (! isShowing())
        return;
    if (auto* handler = getAccessibilityHandler(); handler != nullptr && ! handler->hasFocus (false))
        handler->grabFocus();
}
