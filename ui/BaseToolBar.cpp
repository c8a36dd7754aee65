/*
 * Turns clicks on the bar into calls on the presets library and on callbacks set from outside, and
 * shows the library's state in the preset, save, delete and A/B buttons. Changes come back through
 * one library callback, which is brought to the message thread and ends in refreshPresetState().
 * Naming swaps the preset button for a text editor: Return commits, Escape or lost focus cancels,
 * and holdNaming keeps the editor open while a message box has the focus. Menus and boxes answer
 * later, when the bar may be gone, so their answers go through safe pointers. The library must
 * outlive the bar, whose destructor removes the callback.
 */
#include "ui/BaseToolBar.h"

#include "processor/BaseAudioProcessor.h"
#include "processor/settings/UserGuide.h"
#include "ui/AlertButtonKeys.h"
#include "ui/PresetNavigation.h"
#include "ui/UiTheme.h"

#include <vector>

namespace OrbekUI
{
namespace
{
// Keeps the library's order, which is also the order the preset menu shows.
std::vector<int> idsOf (const std::vector<PresetEntry>& entries)
{
    std::vector<int> ids;
    ids.reserve (entries.size());
    for (const auto& entry : entries)
        ids.push_back (entry.id);
    return ids;
}

// The result points at the library's own entry, so use it before presets are added or removed.
// Null means that no listed preset has this file.
const PresetEntry* findUserPresetWithFile (const PresetsLibrary& library, const juce::File& file)
{
    for (const auto& entry : library.getUserPresetList())
        if (entry.file == file)
            return &entry;
    return nullptr;
}

/** Runs `action` on the tool bar later, only if it still exists then. */
template <typename Action>
std::function<void()> guarded (BaseToolBar* bar, Action action)
{
    // The safe pointer is made now, while the bar exists, and tested when the action runs. The
    // action is handed the bar, so it has no need to capture `this`.
    return [safe = juce::Component::SafePointer<BaseToolBar> (bar), action]
    {
        if (auto* b = safe.getComponent())
            action (*b);
    };
}
} // namespace

BaseToolBar::BaseToolBar (BaseAudioProcessor& processorToUse)
    : processor (processorToUse),
      presetsLibrary (&processorToUse.getPresetsLibrary()),
      cpuMeter (&processorToUse.getLoadMeter())
{
    const auto& theme = UiTheme::get();

    // Pairs each button with its picture in the theme's shared icon strip. A new icon button needs
    // a line here as well as in the list made visible below.
    const std::pair<ToolBarButton*, int> icons[] = {
        { &menuButton, menuIcon }, { &previousButton, previousIcon }, { &nextButton, nextIcon },
        { &saveButton, saveIcon }, { &saveAsButton, saveAsIcon },     { &deleteButton, deleteIcon },
        { &aButton, aIcon },       { &bButton, bIcon },               { &copyButton, copyAToBIcon },
    };
    for (const auto& [button, icon] : icons)
    {
        button->setIconStrip (theme.toolBarIcons);
        button->setIconIndex (icon);
    }

    addAndMakeVisible (menuButton);
    // Added but hidden until setCpuMeterVisible() shows it.
    addChildComponent (cpuMeter);
    presetButton.setButtonText ("Current preset");
    addAndMakeVisible (presetButton);
    addAndMakeVisible (presetNameEditor);
    presetNameEditor.setVisible (false);

    presetButton.onClick = [this] { onPresetClicked(); };
    presetNameEditor.onReturnKey = [this] { commitNaming(); };
    presetNameEditor.onEscapeKey = [this] { cancelNaming(); };
    // A message box takes the focus away from the editor. Without the holdNaming test, asking
    // about a name would cancel the naming it asks about.
    presetNameEditor.onFocusLost = [this]
    {
        if (! holdNaming)
            cancelNaming();
    };
    saveAsButton.onClick = [this] { startNaming(); };
    saveButton.onClick = [this] { savePreset(); };
    deleteButton.onClick = [this] { deletePreset(); };
    previousButton.onClick = [this] { stepPreset (false); };
    nextButton.onClick = [this] { stepPreset (true); };
    menuButton.onClick = [this] { onMenuClicked(); };
    aButton.onClick = [this] { selectAbSlot (0); };
    bButton.onClick = [this] { selectAbSlot (1); };
    copyButton.onClick = [this] { copyAbSlot(); };

    saveButton.setTooltip (theme.savePresetTooltip);
    saveAsButton.setTooltip (theme.savePresetAsTooltip);
    deleteButton.setTooltip (theme.deletePresetTooltip);
    aButton.setTooltip (theme.switchToATooltip);
    bButton.setTooltip (theme.switchToBTooltip);
    // A reopened editor shows the slot the library is on, so copy goes the right way.
    showAbSlot (presetsLibrary->getCurrentAbSlot());
    for (auto* button : { &previousButton, &nextButton, &saveButton, &saveAsButton, &deleteButton, &aButton,
                          &copyButton, &bButton })
        addAndMakeVisible (button);

    // A copy is called, so the callback may replace onUpdateClicked through showUpdateButton()
    // without destroying the function that is running.
    updateButton.onClick = [this]
    {
        if (auto callback = onUpdateClicked)
            callback();
    };
    addChildComponent (updateButton);

    // The first fill is done by hand, as the change callback is installed only after it.
    refreshPresetState();
    // A host restores a state or picks a program on a thread of its own: the
    // bar is touched on the message thread only. The safe pointer is made
    // here, on the message thread, and only copied on the host's.
    presetsLibrary->setChangeCallback ([safeThis = juce::Component::SafePointer<BaseToolBar> (this)]
    {
        // Tests the pointer on the message thread, since the bar can be deleted between the post
        // and the call. A reported change also lifts the block that deletePreset() puts on saving.
        auto show = [safeThis]
        {
            if (safeThis == nullptr)
                return;
            safeThis->presetDeleted = false;
            safeThis->refreshPresetState();
        };
        // On the message thread the bar is refreshed before the library's call returns; from other
        // threads the refresh is posted.
        if (juce::MessageManager::existsAndIsCurrentThread())
            show();
        else
            juce::MessageManager::callAsync (std::move (show));
    });
}

BaseToolBar::~BaseToolBar()
{
    // Goes first, so that the library can't call back while the bar is being taken apart.
    presetsLibrary->setChangeCallback (nullptr);
    messageBox.close();
    // The framework's menus outlive their target component: one of this bar's
    // would stay on screen after the editor closed.
    if (openMenus > 0)
        juce::PopupMenu::dismissAllActiveMenus();
}

//==============================================================================
void BaseToolBar::resized()
{
    const auto& theme = UiTheme::get();
    const auto layout = ToolBarLayout::compute (getWidth(), theme);

    menuButton.setBounds (layout.menu);
    // A hidden meter gets no bounds here, which is why setCpuMeterVisible() calls resized() again.
    if (cpuMeter.isVisible())
        cpuMeter.setBounds (layout.cpuMeter);

    previousButton.setBounds (layout.previous);
    nextButton.setBounds (layout.next);
    presetButton.setBounds (layout.preset);
    // The editor shares the preset button's place; startNaming() and finishNaming() show one and
    // hide the other.
    presetNameEditor.setBounds (layout.preset);
    presetNameEditor.setBorder (juce::BorderSize<int> (0, 4, 0, 4));
    presetNameEditor.setFont (presetNameEditor.getFont().boldened());
    // setFont() affects only text entered later, so text already in the editor is changed
    // separately.
    presetNameEditor.applyFontToAllText (presetNameEditor.getFont());
    saveButton.setBounds (layout.save);
    saveAsButton.setBounds (layout.saveAs);
    deleteButton.setBounds (layout.deletePreset);
    aButton.setBounds (layout.a);
    copyButton.setBounds (layout.copy);
    bButton.setBounds (layout.b);

    if (updateButton.isVisible())
        placeUpdateButton();
}

void BaseToolBar::paint (juce::Graphics& g)
{
    const auto& theme = UiTheme::get();
    g.setColour (theme.backgroundColour);
    // Fills the theme's bar height only, whatever the component's own height is.
    g.fillRect (0, 0, getWidth(), theme.toolBarHeight);
}

void BaseToolBar::mouseDown (const juce::MouseEvent& event)
{
    juce::Component::mouseDown (event);
    // A click on the bar's bare area ends naming without saving the typed name.
    if (presetNameEditor.isVisible())
        finishNaming();
}

//==============================================================================
void BaseToolBar::refreshPresetState()
{
    // A changed preset "Warm" shows as "Warm *". The star goes into the button's text only; the
    // library's name stays as it is.
    juce::String text = presetsLibrary->getCurrentPreset().name;
    if (presetsLibrary->isModified())
        text << " *";
    presetButton.setButtonText (text);

    // Factory presets can be neither overwritten nor deleted, so both buttons work for user
    // presets only.
    const bool user = presetsLibrary->isUserPreset();
    saveButton.setEnabled (user);
    deleteButton.setEnabled (user);

    if (onPresetStateShown)
        onPresetStateShown();
}

// Slot 0 is A and anything else counts as B. The copy button points away from the active slot: on
// A it offers A to B, on B it offers B to A. This only changes the display; selectAbSlot() does
// the switching.
void BaseToolBar::showAbSlot (int slot)
{
    const auto& theme = UiTheme::get();
    aButton.setActive (slot == 0);
    bButton.setActive (slot != 0);
    copyButton.setIconIndex (slot == 0 ? copyAToBIcon : copyBToAIcon);
    copyButton.setTooltip (slot == 0 ? theme.copyAToBTooltip : theme.copyBToATooltip);
}

void BaseToolBar::selectAbSlot (int slot)
{
    presetsLibrary->switchAbSlot (slot);
    showAbSlot (slot);
}

void BaseToolBar::copyAbSlot()
{
    // No direction is passed: the library copies from the slot it is on, so the arrow set by
    // showAbSlot() must agree with that slot.
    presetsLibrary->copyAbSlot();
}

void BaseToolBar::stepPreset (bool forward)
{
    // Both lists are read again at each step, so presets added or deleted since the last one are
    // taken into account.
    const auto factory = idsOf (presetsLibrary->getFactoryPresetList());
    const auto user = idsOf (presetsLibrary->getUserPresetList());
    const int current = presetsLibrary->getCurrentId();
    const int target = forward ? PresetNavigation::next (factory, user, current, PresetsLibrary::firstUserId)
                               : PresetNavigation::previous (factory, user, current, PresetsLibrary::firstUserId);
    presetsLibrary->selectPreset (target, true);
}

//==============================================================================
void BaseToolBar::startNaming()
{
    // The placeholder is selected as a whole, so the first typed character replaces it.
    presetNameEditor.setText ("New preset", juce::dontSendNotification);
    presetNameEditor.selectAll();
    presetButton.setVisible (false);
    // Must come before the focus request, as a hidden component can't take the keyboard focus.
    presetNameEditor.setVisible (true);
    presetNameEditor.grabKeyboardFocus();
}

// Ends naming on every path, whether a preset was stored or not. It stores nothing itself and may
// be called twice. Clearing holdNaming lets the next naming be cancelled by lost focus again.
void BaseToolBar::finishNaming()
{
    holdNaming = false;
    presetButton.setVisible (true);
    presetNameEditor.setVisible (false);
}

void BaseToolBar::cancelNaming()
{
    finishNaming();
}

void BaseToolBar::resumeNaming()
{
    // The box is gone, so from here a lost focus cancels naming as usual.
    holdNaming = false;
    // The editor may have been closed or its window hidden in the meantime, and only a showing
    // component may ask for the focus.
    if (presetNameEditor.isVisible() && presetNameEditor.isShowing())
        presetNameEditor.grabKeyboardFocus();
}

void BaseToolBar::commitNaming()
{
    if (! presetNameEditor.isVisible())
        return;

    const auto name = presetNameEditor.getText();
    // The test looks at the disk and not at the library's list, so a file that another instance
    // has written also leads to the question.
    const auto file = PresetsLibrary::getPresetFile (name);
    if (! file.existsAsFile())
    {
        addNamedPreset (name);
        return;
    }

    // Replacing a stored preset silently would lose it: ask first, with the
    // name still open for another try.
    holdNaming = true;
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle ("Warning")
                             .withMessage ("A preset named \"" + name + "\" already exists.\nReplace it?")
                             .withButton ("Replace")
                             .withButton ("Cancel")
                             .withAssociatedComponent (this);
    // Name and file are held by value, so the answer applies to the name that was asked about.
    // Result 1 is "Replace"; any other answer returns to the open editor.
    messageBox.show (options, [safe = juce::Component::SafePointer<BaseToolBar> (this), name, file] (int result)
    {
        if (auto* bar = safe.getComponent())
        {
            if (result == 1)
                bar->replacePresetFile (name, file);
            else
                bar->resumeNaming();
        }
    });
}

// Stores the current sound under a new name and makes it the current preset. A negative id means
// the library refused the name; the editor then stays open and gets the focus back after the
// warning.
void BaseToolBar::addNamedPreset (const juce::String& name)
{
    const auto state = processor.getValueTreeState().copyState();
    const auto extras = processor.getExtraPresetData();
    const int id = presetsLibrary->addUserPreset (name, state, extras);
    if (id < 0)
    {
        // Selecting the refused id would load the default preset over the sound.
        holdNaming = true;
        showWarning ("\"" + name + "\" can't be used as a preset name.\nPlease type another one.",
                     [this] { resumeNaming(); });
        return;
    }

    finishNaming();
    presetsLibrary->selectPreset (id, true);
    // An id was given, so what is left to report is an error from writing the file.
    reportWriteFailure (true);
}

// saveUserPreset() takes no id and writes to the current preset. The entry that owns the file must
// therefore be made current before saving.
void BaseToolBar::replacePresetFile (const juce::String& name, const juce::File& file)
{
    const auto* existing = findUserPresetWithFile (*presetsLibrary, file);
    if (existing == nullptr)
    {
        // The file is not one of the listed presets (another instance wrote it
        // after the scan): a new entry takes it over.
        addNamedPreset (name);
        return;
    }

    finishNaming();
    const auto state = processor.getValueTreeState().copyState();
    const auto extras = processor.getExtraPresetData();
    // Made current without loading, so the sound being saved stays as it is.
    presetsLibrary->selectPreset (existing->id, false);
    reportWriteFailure (presetsLibrary->saveUserPreset (state, extras));
}

void BaseToolBar::savePreset()
{
    // After a deletion the library already stands on another preset, which a save would overwrite.
    if (presetDeleted)
        return;

    // A factory preset can't be written to, so saving becomes naming a new one.
    if (! presetsLibrary->isUserPreset())
    {
        startNaming();
        return;
    }

    reportWriteFailure (presetsLibrary->saveUserPreset (processor.getValueTreeState().copyState(),
                                                        processor.getExtraPresetData()));
}

// A recorded error is shown even when `saved` is true. A failed save without an error text gets
// the general sentence, and a success without an error shows nothing.
void BaseToolBar::reportWriteFailure (bool saved)
{
    // The preset stays in memory; the user must know it is not on disk.
    const auto& error = presetsLibrary->getLastWriteError();
    if (! saved || error.isNotEmpty())
        showWarning (error.isNotEmpty() ? error : juce::String ("The preset could not be saved."));
}

void BaseToolBar::deletePreset()
{
    if (presetDeleted || ! presetsLibrary->isUserPreset())
        return;

    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle ("Warning")
                             .withMessage ("Permanently delete preset\n" + presetsLibrary->getCurrentPreset().name + " ?")
                             .withButton ("Delete")
                             .withButton ("Cancel")
                             .withAssociatedComponent (this);
    messageBox.show (options, [safe = juce::Component::SafePointer<BaseToolBar> (this)] (int result)
    {
        auto* bar = safe.getComponent();
        // Only 1, "Delete", goes on; "Cancel" changes nothing.
        if (bar == nullptr || result != 1)
            return;
        if (! bar->presetsLibrary->deleteUserPreset())
            return;

        // The library moved to another preset without telling: until it next
        // reports a change, nothing may be saved over that one.
        bar->presetDeleted = true;
        // The empty name and the disabled buttons last until the library's next change report,
        // when refreshPresetState() fills them in again.
        bar->presetButton.setButtonText ({});
        bar->saveButton.setEnabled (false);
        bar->deleteButton.setEnabled (false);
    });
}

// `afterwards` runs whatever the answer was, but only if the bar still exists. Callers may
// therefore capture `this` in it, as addNamedPreset() does.
void BaseToolBar::showWarning (const juce::String& message, std::function<void()> afterwards)
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle ("Warning")
                             .withMessage (message)
                             .withButton (TRANS ("OK"))
                             .withAssociatedComponent (this);
    messageBox.show (options, [safe = juce::Component::SafePointer<BaseToolBar> (this), afterwards] (int)
    {
        if (safe != nullptr && afterwards)
            afterwards();
    });
}

void BaseToolBar::openUserGuide()
{
    openUserGuideIn (OrbekSystem::findUserGuide());
}

// Fails in two ways: without a valid guide the box names the folder searched, and when no program
// opens the guide the box offers its path for copying.
void BaseToolBar::openUserGuideIn (const juce::File& folder)
{
    const auto guide = folder.getChildFile ("userguide.pdf");
    if (! OrbekSystem::isUserGuide (guide))
    {
        showUserGuideBox ("Can't find " + folder.getFullPathName(), {});
        return;
    }

    // A machine without a desktop opener or a browser opens nothing and
    // says nothing: the box gives the path to open it by hand.
    guideLaunch.open (guide, [safe = juce::Component::SafePointer<BaseToolBar> (this), guide]
    {
        if (auto* bar = safe.getComponent())
            bar->showUserGuideBox ("No program on this computer could open the user guide (xdg-open and the usual web "
                                   "browsers were tried). Open it with a PDF viewer; it lies at:",
                                   guide);
    });
}

void BaseToolBar::showUserGuideBox (const juce::String& message, const juce::File& guide)
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle ("User Guide")
                             .withMessage (message)
                             .withButton (TRANS ("OK"))
                             .withAssociatedComponent (this);
    messageBox.show (options);

    // The path as text to select and copy.
    auto* alert = messageBox.getAlertWindow();
    // An empty file means there is no path to offer, and without an alert window there is nowhere
    // to put one.
    if (alert == nullptr || guide == juce::File())
        return;
    alert->addTextEditor ("path", guide.getFullPathName());
    if (auto* path = alert->getTextEditor ("path"))
    {
        path->setReadOnly (true);
        path->setCaretVisible (false);
        path->setSelectAllWhenFocused (true);
    }
}

//==============================================================================
juce::PopupMenu BaseToolBar::buildPresetMenu()
{
    // Menu ids start at 1 because a menu returns 0 when nothing was chosen. They only number the
    // items and are not preset ids: with three user presets the first factory preset gets 4.
    int itemId = 1;
    auto itemFor = [this, &itemId] (const PresetEntry& entry)
    {
        juce::PopupMenu::Item item (entry.name);
        item.itemID = itemId++;
        // Copied out of the entry, since the list may change while the menu is open.
        const int presetId = entry.id;
        item.action = guarded (this, [presetId] (BaseToolBar& bar) { bar.presetsLibrary->selectPreset (presetId, true); });
        return item;
    };

    juce::PopupMenu user;
    for (const auto& entry : presetsLibrary->getUserPresetList())
        user.addItem (itemFor (entry));

    juce::PopupMenu menu;
    // A menu is not a child of the bar and would not take over its look by itself.
    menu.setLookAndFeel (&getLookAndFeel());
    // Built by hand: the framework greys out an empty sub-menu.
    juce::PopupMenu::Item userItem ("User");
    // The parent item only opens its sub-menu, so it needs no id of its own.
    userItem.itemID = 0;
    userItem.isEnabled = true;
    userItem.subMenu = std::make_unique<juce::PopupMenu> (std::move (user));
    menu.addItem (std::move (userItem));
    menu.addSeparator();
    for (const auto& entry : presetsLibrary->getFactoryPresetList())
        menu.addItem (itemFor (entry));
    return menu;
}

// Built anew for each opening, so the ticks and the greyed-out update item show the state of that
// moment.
juce::PopupMenu BaseToolBar::buildMainMenu()
{
    const auto& theme = UiTheme::get();
    int itemId = 1;
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    auto add = [&menu, &itemId] (const juce::String& text, bool enabled, bool ticked, std::function<void()> action)
    {
        juce::PopupMenu::Item item (text);
        item.itemID = itemId++;
        item.isEnabled = enabled;
        item.isTicked = ticked;
        item.action = std::move (action);
        menu.addItem (std::move (item));
    };

    // Set only in a standalone JUCE application; inside a plug-in host the audio device is not
    // this program's to set up.
    if (juce::JUCEApplicationBase::createInstance != nullptr)
    {
        add ("Audio Settings", true, false, guarded (this, [] (BaseToolBar& bar)
        {
            if (auto callback = bar.onAudioSettings)
                callback();
        }));
        menu.addSeparator();
    }

    menu.addSectionHeader ("Interface");
    for (const float scale : theme.uiScales)
    {
        // A scale of 1.25 reads "125%". The tick needs an exact match, so a current scale between
        // two entries ticks none.
        add (juce::String ((int) (scale * 100.0f)) + "%", true, scale == currentScale,
             guarded (this, [scale] (BaseToolBar& bar)
             {
                 if (auto callback = bar.onScaleChanged)
                     callback (scale);
             }));
    }
    add ("Show bubbles", true, showBubbles, guarded (this, [] (BaseToolBar& bar)
    {
        // Flipped before the callback, which gets the new state; the tick follows when the menu is
        // next built.
        bar.showBubbles = ! bar.showBubbles;
        if (auto callback = bar.onShowBubbles)
            callback (bar.showBubbles);
    }));

    menu.addSeparator();
    add ("Check for updates...", ! updateCheckRunning, false, guarded (this, [] (BaseToolBar& bar)
    {
        if (auto callback = bar.onCheckForUpdates)
            callback();
    }));

    menu.addSeparator();
    add ("User guide", true, false, guarded (this, [] (BaseToolBar& bar) { bar.openUserGuide(); }));
    add ("About", true, false, guarded (this, [] (BaseToolBar& bar)
    {
        if (auto callback = bar.onAbout)
            callback();
    }));
    return menu;
}

void BaseToolBar::onPresetClicked()
{
    // The deletion check stops the menu from acting on a bar that was deleted while it was open.
    showMenu (buildPresetMenu(), juce::PopupMenu::Options()
                                     .withTargetComponent (&presetButton)
                                     .withMinimumWidth (UiTheme::get().presetButtonWidth)
                                     .withMaximumNumColumns (1)
                                     .withDeletionCheck (*this));
}

void BaseToolBar::onMenuClicked()
{
    showMenu (buildMainMenu(), juce::PopupMenu::Options().withTargetComponent (&menuButton).withDeletionCheck (*this));
}

void BaseToolBar::showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options)
{
    // Counts menus still on screen for the destructor. The completion callback also runs when a
    // menu is dismissed without a choice, so the count comes back down.
    ++openMenus;
    juce::Component::SafePointer<BaseToolBar> safe (this);
    menu.showMenuAsync (options, [safe] (int)
    {
        if (safe != nullptr)
            --safe->openMenus;
    });
}

//==============================================================================
void BaseToolBar::showUpdateButton (const juce::String& text, std::function<void()> onClick)
{
    // The text comes before placeUpdateButton(), which fits the width to it. A second call
    // replaces both text and action.
    updateButton.setButtonText (text);
    giveAlertButtonKeys (updateButton, juce::KeyPress (juce::KeyPress::returnKey));
    onUpdateClicked = std::move (onClick);
    placeUpdateButton();
    updateButton.setVisible (true);
}

void BaseToolBar::hideUpdateButton()
{
    updateButton.setVisible (false);
}

void BaseToolBar::placeUpdateButton()
{
    const auto layout = ToolBarLayout::compute (getWidth(), UiTheme::get());
    const int width = getLookAndFeel().getTextButtonWidthToFitText (updateButton, getHeight());
    // The place depends on whether the CPU meter is showing, so it is worked out again whenever
    // the bar is laid out with the button visible.
    updateButton.setBounds (layout.updateButtonBounds (width, getHeight(), cpuMeter.isVisible()));
}

void BaseToolBar::setCpuMeterVisible (bool visible)
{
    cpuMeter.setVisible (visible);
    resized();
}

void BaseToolBar::updateCpuMeter()
{
    // Called from the editor's repeating timer, so a hidden meter costs no more than this test.
    if (cpuMeter.isVisible())
        cpuMeter.update();
}
} // namespace OrbekUI
