/*
 * Measures a section header through the look and feel and enlarges the result in whole pixels: 80
 * by 20 becomes 100 by 30.
 */
#include "editor/ExpandableMenuSectionHeaderSize.h"

ExpandableMenuGeometry::Size sectionHeaderSize (juce::LookAndFeel& lookAndFeel, const juce::String& text,
                                                const juce::PopupMenu::Options& options)
{
    int width = 0;
    int height = 0;
    lookAndFeel.getIdealPopupMenuItemSizeWithOptions (text, false, -1, width, height, options);
    return { width + width / 4, height + height / 2 };
}
