/*
 * Shows an editable folder list and reports edits to its owner. The list box holds no data of its
 * own: it reads `paths` through the model methods here, so a change to the vector must be followed
 * by `refresh`. Adding and removing both edit the vector, refresh the view and then call
 * `onPathsChanged` with the complete list, while `setPaths` stops after the refresh.
 */
#include "editor/PathListEditor.h"

#include "ui/UiTheme.h"

#include <algorithm>

namespace
{
constexpr int titleHeight = 24;
constexpr int buttonRowHeight = 28;
constexpr int buttonWidth = 80;
constexpr int buttonInset = 2;
constexpr int gapAboveButtons = 8;
constexpr int rowHeight = 22;
} // namespace

PathListEditor::PathListEditor (const juce::String& title)
{
    // Clicks on the component's bare area pass through to whatever lies behind it; the list and
    // the buttons still receive theirs.
    setInterceptsMouseClicks (false, true);

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setFont (juce::Font (14.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    listBox.setOutlineThickness (0);
    listBox.getViewport()->setOpaque (false);
    listBox.setModel (this);
    listBox.setRowHeight (rowHeight);
    listBox.getViewport()->setScrollBarsShown (true, false);
    addAndMakeVisible (listBox);

    addButton.onClick = [this] { addFolder(); };
    removeButton.onClick = [this] { removeSelected(); };
    addAndMakeVisible (addButton);
    addAndMakeVisible (removeButton);
}

PathListEditor::~PathListEditor()
{
    // The list box holds a raw pointer to this model, and `paths` is destroyed before `listBox`,
    // so the link is cut while both still exist.
    listBox.setModel (nullptr);
}

void PathListEditor::setPaths (std::vector<juce::File> newPaths)
{
    paths = std::move (newPaths);
    refresh();
}

void PathListEditor::refresh()
{
    // `updateContent` picks up a new row count; the repaint also covers a list that has the same
    // length but different folders.
    listBox.updateContent();
    listBox.repaint();
}

void PathListEditor::resized()
{
    auto area = getLocalBounds();
    titleLabel.setBounds (area.removeFromTop (titleHeight));
    auto buttons = area.removeFromBottom (buttonRowHeight);
    addButton.setBounds (buttons.removeFromLeft (buttonWidth).reduced (buttonInset));
    removeButton.setBounds (buttons.removeFromLeft (buttonWidth).reduced (buttonInset));
    area.removeFromBottom (gapAboveButtons);
    listBox.setBounds (area);
}

void PathListEditor::addFolder()
{
    // The dialog runs asynchronously, so the chooser must outlive this call and is kept in a
    // member.
    folderChooser = std::make_unique<juce::FileChooser> ("Select a folder to add", juce::File(), juce::String(), true,
                                                         false, nullptr);
    // The editor may be deleted while the dialog is open; the safe pointer then turns null and the
    // result is dropped.
    juce::Component::SafePointer<PathListEditor> safeThis (this);
    folderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                [safeThis] (const juce::FileChooser& chooser) {
                                    if (safeThis != nullptr)
                                        safeThis->addChosenFolder (chooser.getResult());
                                });
}

void PathListEditor::addChosenFolder (const juce::File& folder)
{
    // A cancelled dialog gives an empty file, which is not a directory, so it ends here without a
    // report.
    if (! folder.isDirectory())
        return;
    // A folder already in the list is ignored, so neither the order nor the owner's copy changes.
    if (std::find (paths.begin(), paths.end(), folder) != paths.end())
        return;

    paths.push_back (folder);
    refresh();
    if (onPathsChanged)
        onPathsChanged (paths);
}

void PathListEditor::removeSelected()
{
    const int row = listBox.getSelectedRow();
    // With no selection the row is -1, which this range check rejects along with an index past the
    // end.
    if (! juce::isPositiveAndBelow (row, static_cast<int> (paths.size())))
        return;

    paths.erase (paths.begin() + row);
    refresh();
    if (onPathsChanged)
        onPathsChanged (paths);
}

int PathListEditor::getNumRows()
{
    return static_cast<int> (paths.size());
}

void PathListEditor::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (rowIsSelected)
    {
        g.setColour (OrbekUI::UiTheme::get().listSelectedRowColour);
        g.fillRoundedRectangle (1.0f, 1.0f, static_cast<float> (width - 2), static_cast<float> (height - 2), 4.0f);
    }

    // A list box may ask for rows beyond the last item to fill its visible height, so the index is
    // checked before `paths` is read.
    if (! juce::isPositiveAndBelow (row, static_cast<int> (paths.size())))
        return;

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (13.0f));
    g.drawText (paths[static_cast<size_t> (row)].getFullPathName(), 4, 0, width - 8, height,
                juce::Justification::centredLeft, true);
}
