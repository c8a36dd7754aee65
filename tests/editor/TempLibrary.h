#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

namespace vandrel::test
{
/** A fresh folder under the temporary folder, deleted with the object; paths
    ending in '/' are made as folders, others as small files. */
class TempLibrary
{
public:
    TempLibrary()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("vandrel-library", {}, false))
    {
        root.createDirectory();
    }

    TempLibrary (std::initializer_list<const char*> paths) : TempLibrary() { add (paths); }

    ~TempLibrary() { root.deleteRecursively (false); }

    void add (std::initializer_list<const char*> paths) const
    {
        for (const juce::String path : paths)
        {
            if (path.endsWithChar ('/'))
                root.getChildFile (path).createDirectory();
            else
            {
                const auto file = root.getChildFile (path);
                file.getParentDirectory().createDirectory();
                file.replaceWithText ("x");
            }
        }
    }

    /** Makes a link at `path` (relative to the root) to `target`, which may
        be relative to the link's folder. */
    bool link (const char* path, const juce::String& target) const
    {
        return juce::File::createSymbolicLink (root.getChildFile (path), target, false);
    }

    juce::File file (const char* path) const { return root.getChildFile (path); }
    juce::String path (const char* relative) const { return file (relative).getFullPathName(); }

    const juce::File root;

    JUCE_DECLARE_NON_COPYABLE (TempLibrary)
};
} // namespace vandrel::test
