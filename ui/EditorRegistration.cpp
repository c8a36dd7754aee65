/*
 * Keeps a process-wide list of the open editors' look and feels, so that the desktop default can
 * pass on when its editor closes. Construction appends an entry, makeDesktopDefault() claims the
 * default, and release(), also run by the destructor, removes the entry and hands the default to
 * the newest one left.
 */
#include "ui/EditorRegistration.h"

#include "ui/UiTheme.h"

#include <algorithm>
#include <vector>

namespace OrbekUI
{
namespace
{
/** Look and feels of the open editors, oldest first. */
std::vector<juce::LookAndFeel*>& openEditorLookAndFeels()
{
    // Created on first use and shared without a lock, which is why the callers that change it
    // assert the message thread.
    static std::vector<juce::LookAndFeel*> lookAndFeels;
    return lookAndFeels;
}

bool isDesktopDefault (const juce::LookAndFeel& lookAndFeel)
{
    return &juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel;
}
} // namespace

EditorRegistration::EditorRegistration (juce::LookAndFeel& editorLookAndFeel)
    : lookAndFeel (editorLookAndFeel)
{
    JUCE_ASSERT_MESSAGE_THREAD
    openEditorLookAndFeels().push_back (&lookAndFeel);
}

EditorRegistration::~EditorRegistration()
{
    release();
}

void EditorRegistration::makeDesktopDefault()
{
    JUCE_ASSERT_MESSAGE_THREAD
    lookAndFeel.setDefaultSansSerifTypefaceName (productTypefaceName);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

void EditorRegistration::release()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! registered)
        return;
    // Lets the destructor run after an explicit release() without removing a second entry.
    registered = false;

    // The search runs from the back, so releasing A from A, B, A leaves A, B. base() alone would
    // point one past the match, hence the std::next.
    auto& open = openEditorLookAndFeels();
    // The same look and feel may serve two registrations; drop only this one.
    if (auto found = std::find (open.rbegin(), open.rend(), &lookAndFeel); found != open.rend())
        open.erase (std::next (found).base());

    const bool stillUsed = std::find (open.begin(), open.end(), &lookAndFeel) != open.end();
    // A default that belongs to someone else, or that another registration still uses, is left
    // alone. With no editor left, null returns JUCE to its built-in default.
    if (! stillUsed && isDesktopDefault (lookAndFeel))
    {
        auto* next = open.empty() ? nullptr : open.back();
        if (next != nullptr)
            next->setDefaultSansSerifTypefaceName (productTypefaceName);
        juce::LookAndFeel::setDefaultLookAndFeel (next);
    }

    if (open.empty())
        UiTheme::get().resetProductImages();
}

int EditorRegistration::getNumOpenEditors() noexcept
{
    return static_cast<int> (openEditorLookAndFeels().size());
}
} // namespace OrbekUI
