#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbekUI
{
/**
    One open editor of this process, counted for the state that all editors
    share: the theme's product images and the desktop's default look and feel.

    Two plug-in instances in one host share both. The desktop keeps only a weak
    reference to its default look and feel, so when the editor that supplied it
    closes, the default passes to the look and feel of an editor that is still
    open (the one registered last), and that editor's popup windows, alerts and
    fonts keep the maker's style. Only when the last editor closes is the
    default cleared and are the theme's icon, logo and tool-bar icons dropped;
    until then they stay, so no editor blanks another one's icons.

    An editor holds one as a member declared after its look and feel, and calls
    release() in its destructor at the point where it lets go of the shared
    state (the destructor calls it too). Message thread only.
*/
class EditorRegistration
{
public:
    /** Registers an open editor whose look and feel is the given one, which must
        outlive this object. */
    explicit EditorRegistration (juce::LookAndFeel& editorLookAndFeel);
    ~EditorRegistration();

    /** Makes this editor's look and feel the desktop's default and sets its
        default sans-serif typeface name to the product's font. */
    void makeDesktopDefault();

    /** Unregisters the editor: hands the desktop default on when it was this
        editor's look and feel, and when no editor remains clears the default and
        resets the theme's product images. Does nothing the second time. */
    void release();

    bool isRegistered() const noexcept { return registered; }

    /** Editors of this process that are registered now. */
    static int getNumOpenEditors() noexcept;

    /** The typeface name every editor gives its look and feel as the default
        sans-serif name. */
    static constexpr const char* productTypefaceName = "Calibri";

private:
    juce::LookAndFeel& lookAndFeel;
    bool registered = true;

    JUCE_DECLARE_NON_COPYABLE (EditorRegistration)
};
} // namespace OrbekUI
