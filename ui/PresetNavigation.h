#pragma once

#include <vector>

namespace OrbekUI
{
/**
    Previous and next over the presets as one circle: the factory list (the
    default first) followed by the user list. Ids below `firstUserId` (compared
    unsigned, so a negative id counts as a user id) belong to the factory list.
    Pure functions of the two id lists.
*/
namespace PresetNavigation
{
/** The id after `currentId`; past the end of its list the other list's first,
    or its own first when the other is empty. An id missing from its list also
    gives that list's first. */
int next (const std::vector<int>& factoryIds, const std::vector<int>& userIds, int currentId, int firstUserId);

/** The id before `currentId`; before the start the other list's last, or its
    own last when the other is empty. An id missing from its list gives that
    list's last. */
int previous (const std::vector<int>& factoryIds, const std::vector<int>& userIds, int currentId, int firstUserId);
} // namespace PresetNavigation
} // namespace OrbekUI
