#pragma once

#include "editor/ExpandableMenuGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The ideal size of a section header row: the item size of its text at the
    font's own height, half as tall again and a quarter wider. */
ExpandableMenuGeometry::Size sectionHeaderSize (juce::LookAndFeel& lookAndFeel, const juce::String& text,
                                                const juce::PopupMenu::Options& options);
