/*
 * Finds the neighbour of a preset id in two lists joined end to end. Both directions first choose
 * the id's home list by its range, then search it linearly, and cross to the other list only at an
 * end. With factory {0, 1} and user {100, 101}, and user ids from 100, next of 1 is 100, next of
 * 101 is 0 and previous of 0 is 101.
 */
#include "ui/PresetNavigation.h"

#include <algorithm>

namespace OrbekUI::PresetNavigation
{
namespace
{
// Points into the caller's vectors, so it is valid only while they live; neither pointer is null.
struct Lists
{
    const std::vector<int>* current;
    const std::vector<int>* other;
};

Lists listsFor (const std::vector<int>& factoryIds, const std::vector<int>& userIds, int currentId, int firstUserId)
{
    // A negative id wraps to a huge unsigned value, so -1 fails this test and selects the user
    // list.
    const bool inFactory = static_cast<unsigned> (currentId) < static_cast<unsigned> (firstUserId);
    return inFactory ? Lists { &factoryIds, &userIds } : Lists { &userIds, &factoryIds };
}

/** The default preset, when both lists are empty (the library never lets it come to that). */
constexpr int fallbackId = 0;
} // namespace

int next (const std::vector<int>& factoryIds, const std::vector<int>& userIds, int currentId, int firstUserId)
{
    const auto [current, other] = listsFor (factoryIds, userIds, currentId, firstUserId);
    if (current->empty())
        return other->empty() ? fallbackId : other->front();

    // The search stops at the first match, so ids must be unique within a list for stepping to
    // reach every entry.
    const auto found = std::find (current->begin(), current->end(), currentId);
    if (found == current->end())
        return current->front();
    if (std::next (found) != current->end())
        return *std::next (found);
    return other->empty() ? current->front() : other->front();
}

int previous (const std::vector<int>& factoryIds, const std::vector<int>& userIds, int currentId, int firstUserId)
{
    const auto [current, other] = listsFor (factoryIds, userIds, currentId, firstUserId);
    if (current->empty())
        return other->empty() ? fallbackId : other->back();

    const auto found = std::find (current->begin(), current->end(), currentId);
    if (found == current->end())
        return current->back();
    if (found != current->begin())
        return *std::prev (found);
    return other->empty() ? current->back() : other->back();
}
} // namespace OrbekUI::PresetNavigation
