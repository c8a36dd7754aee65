#pragma once

#include "design/ToolBarIcons.h"
#include "ui/CpuMeterBar.h"
#include "ui/DocumentLaunch.h"
#include "ui/OwnedMessageBox.h"
#include "ui/PresetButton.h"
#include "ui/ToolBarButton.h"
#include "ui/ToolBarLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class BaseAudioProcessor;
class PresetsLibrary;

namespace OrbekUI
{
/**
    The strip across the top of every editor: previous/next, the preset button
    with its menu and an in-place name editor for saving under a new name,
    save, save as and delete, the A/B slots with copy, a CPU meter, an update
    button and the main menu (UI scale, bubbles, update check, user guide,
    About). The editor connects the callbacks and drives the meter.

    Menu items and message-box answers arrive after the menu or box has
    closed; each checks that the tool bar still exists before it acts.

    Message thread only.
*/
class BaseToolBar : public juce::Component
{
public:
    using CpuMeterBar = OrbekUI::CpuMeterBar;

    static constexpr int cpuMeterWidth = ToolBarLayout::cpuMeterWidth;
    static constexpr int cpuMeterHeight = ToolBarLayout::cpuMeterHeight;
    static constexpr int cpuMeterGap = ToolBarLayout::cpuMeterGap;

    /** Icon indices in the theme's tool-bar strip. */
    enum Icon
    {
        previousIcon = ToolBarIcons::previous,
        nextIcon = ToolBarIcons::next,
        saveIcon = ToolBarIcons::save,
        saveAsIcon = ToolBarIcons::saveAs,
        deleteIcon = ToolBarIcons::remove,
        aIcon = ToolBarIcons::slotA,
        bIcon = ToolBarIcons::slotB,
        copyAToBIcon = ToolBarIcons::copyAToB,
        copyBToAIcon = ToolBarIcons::copyBToA,
        menuIcon = ToolBarIcons::menu
    };

    explicit BaseToolBar (BaseAudioProcessor& processor);
    ~BaseToolBar() override;

    void setOnScaleChanged (std::function<void (float)> callback) { onScaleChanged = std::move (callback); }
    void setOnAbout (std::function<void()> callback) { onAbout = std::move (callback); }
    void setOnCheckForUpdates (std::function<void()> callback) { onCheckForUpdates = std::move (callback); }
    void setOnShowBubbles (std::function<void (bool)> callback) { onShowBubbles = std::move (callback); }
    void setOnAudioSettings (std::function<void()> callback) { onAudioSettings = std::move (callback); }

    void setUpdateCheckRunning (bool running) { updateCheckRunning = running; }
    void setCurrentScale (float scale) { currentScale = scale; }
    void setShowBubblesTicked (bool ticked) { showBubbles = ticked; }
    bool isUpdateCheckRunning() const noexcept { return updateCheckRunning; }
    float getCurrentScale() const noexcept { return currentScale; }
    bool isShowBubblesTicked() const noexcept { return showBubbles; }

    /** Shows the update button with this text, left of the CPU meter (or of the
        menu button); a click runs `onClick`. */
    void showUpdateButton (const juce::String& text, std::function<void()> onClick);
    void hideUpdateButton();

    void setCpuMeterVisible (bool visible);

    /** Refreshes the CPU meter; the editor calls it every 30 ms. */
    virtual void updateCpuMeter();

    /** Open the preset menu and the main menu. */
    void onPresetClicked();
    void onMenuClicked();

    /** The preset button's text and whether save and delete are enabled. */
    void refreshPresetState();
    /** Runs at the end of every refreshPresetState: lets a test see when, and
        on which thread, the bar showed a change. */
    std::function<void()> onPresetStateShown;

    /** The two menus as they would open now. Their items act through their
        own actions (the default preset's id 0 would read as "nothing
        chosen"), which do nothing once the tool bar is gone. */
    juce::PopupMenu buildPresetMenu();
    juce::PopupMenu buildMainMenu();

    /** The preset commands, as the buttons run them. */
    void startNaming();
    void commitNaming();
    void cancelNaming();
    bool isNaming() const { return presetNameEditor.isVisible(); }
    void savePreset();
    void deletePreset();
    void stepPreset (bool forward);
    void selectAbSlot (int slot);
    void copyAbSlot();
    /** Opens the user guide with the desktop's programs; a box says where
        it lies when it is missing or nothing could open it. */
    void openUserGuide();
    /** The same for a guide looked for in `folder`. */
    void openUserGuideIn (const juce::File& folder);
    /** Whether a launch of the guide is still waiting for its answer. */
    bool isOpeningUserGuide() const noexcept { return guideLaunch.isWatching(); }

    ToolBarButton& getMenuButton() noexcept { return menuButton; }
    CpuMeterBar& getCpuMeter() noexcept { return cpuMeter; }
    PresetButton& getPresetButton() noexcept { return presetButton; }
    ToolBarButton& getPreviousButton() noexcept { return previousButton; }
    ToolBarButton& getNextButton() noexcept { return nextButton; }
    ToolBarButton& getSaveButton() noexcept { return saveButton; }
    ToolBarButton& getSaveAsButton() noexcept { return saveAsButton; }
    ToolBarButton& getDeleteButton() noexcept { return deleteButton; }
    ToolBarButton& getAButton() noexcept { return aButton; }
    ToolBarButton& getBButton() noexcept { return bButton; }
    ToolBarButton& getCopyButton() noexcept { return copyButton; }
    juce::TextEditor& getPresetNameEditor() noexcept { return presetNameEditor; }
    juce::TextButton& getUpdateButton() noexcept { return updateButton; }
    /** The box the tool bar shows (delete, user guide, warnings), if any. */
    OwnedMessageBox& getMessageBox() noexcept { return messageBox; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

protected:
    BaseAudioProcessor& getProcessor() noexcept { return processor; }

private:
    void showAbSlot (int slot);
    void finishNaming();
    void resumeNaming();
    void addNamedPreset (const juce::String& name);
    void replacePresetFile (const juce::String& name, const juce::File& file);
    void showWarning (const juce::String& message, std::function<void()> afterwards = {});
    void showUserGuideBox (const juce::String& message, const juce::File& guide);
    /** A "Warning" box when the last write of a preset file failed. */
    void reportWriteFailure (bool saved);
    void placeUpdateButton();
    void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options);

    BaseAudioProcessor& processor;
    PresetsLibrary* presetsLibrary;
    ToolBarButton menuButton;
    CpuMeterBar cpuMeter;
    PresetButton presetButton;
    ToolBarButton previousButton;
    ToolBarButton nextButton;
    ToolBarButton saveButton;
    ToolBarButton saveAsButton;
    ToolBarButton deleteButton;
    ToolBarButton aButton;
    ToolBarButton bButton;
    ToolBarButton copyButton;
    juce::TextEditor presetNameEditor;
    juce::TextButton updateButton;
    bool updateCheckRunning = false;
    float currentScale = 1.0f;
    bool showBubbles = false;
    std::function<void (float)> onScaleChanged;
    std::function<void()> onAbout;
    std::function<void()> onCheckForUpdates;
    std::function<void (bool)> onShowBubbles;
    std::function<void()> onAudioSettings;
    std::function<void()> onUpdateClicked;

    OwnedMessageBox messageBox;
    DocumentLaunch guideLaunch;
    /** While a box about the typed name is open, the name editor stays open
        although it loses the keyboard focus to the box. */
    bool holdNaming = false;
    /** After a deletion, until the library reports the next change. */
    bool presetDeleted = false;
    /** Menus of this bar on screen. */
    int openMenus = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseToolBar)
};
} // namespace OrbekUI
