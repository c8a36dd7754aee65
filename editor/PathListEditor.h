#pragma once

#include "editor/PathListBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/**
    A titled list of folders with "Add..." and "Remove". It keeps its own list
    and reports the whole new list after every change; it stores nothing.
    Message thread only.
*/
class PathListEditor : public juce::Component,
                       private juce::ListBoxModel
{
public:
    explicit PathListEditor (const juce::String& title);
    ~PathListEditor() override;

    /** Replaces the list without reporting it. */
    void setPaths (std::vector<juce::File> newPaths);
    const std::vector<juce::File>& getPaths() const noexcept { return paths; }

    std::function<void (const std::vector<juce::File>&)> onPathsChanged;

    void resized() override;

    /** What "Add..." does with the folder the chooser returned (an empty file
        when it was cancelled). */
    void addChosenFolder (const juce::File& folder);

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    PathListBox& getListBox() noexcept { return listBox; }
    juce::TextButton& getAddButton() noexcept { return addButton; }
    juce::TextButton& getRemoveButton() noexcept { return removeButton; }

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;

private:
    void addFolder();
    void removeSelected();
    void refresh();

    juce::Label titleLabel;
    PathListBox listBox;
    juce::TextButton addButton { "Add..." };
    juce::TextButton removeButton { "Remove" };
    std::vector<juce::File> paths;
    std::unique_ptr<juce::FileChooser> folderChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PathListEditor)
};
