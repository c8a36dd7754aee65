#pragma once

// The cells of the tool bar's icon strip: the art generator draws each icon
// into its cell and the tool bar's buttons show the cell by the same index, so
// an icon is moved by changing this file alone. Plain constants, free of JUCE.

namespace ToolBarIcons
{
/** Cell indices, top to bottom; the cells not named here stay empty. */
constexpr int previous = 3;
constexpr int next = 4;
constexpr int save = 5;
constexpr int saveAs = 6;
constexpr int remove = 7;
constexpr int slotA = 10;
constexpr int slotB = 11;
constexpr int copyAToB = 12;
constexpr int copyBToA = 13;
constexpr int menu = 14;

/** The number of cells in the strip. */
constexpr int count = 15;

static_assert (previous < count && next < count && save < count && saveAs < count && remove < count
                   && slotA < count && slotB < count && copyAToB < count && copyBToA < count && menu < count,
               "every icon needs a cell in the strip");
} // namespace ToolBarIcons
