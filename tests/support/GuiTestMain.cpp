#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <dlfcn.h>

namespace
{
// Without a window manager a fresh X server lacks the window-manager atoms,
// which JUCE 7 looks up only if they exist and then uses anyway: the first
// window dies with BadAtom. Interning them before JUCE opens its display, and
// holding the connection so the server keeps them, gives the bare Xvfb of the
// test run what a desktop always has.
void internWindowManagerAtoms()
{
    void* library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using Sync = int (*) (void*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (library, "XInternAtom"));
    auto sync = reinterpret_cast<Sync> (dlsym (library, "XSync"));
    void* display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;
    if (display == nullptr || internAtom == nullptr)
        return;

    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        internAtom (display, name, 0);
    if (sync != nullptr)
        sync (display, 0);
    // The connection stays open for the whole run, so the atoms stay defined.
}

/** Every processor writes its settings, presets and registry below HOME and
    TMPDIR: a test binary gets folders of its own, so no test ever touches the
    real user's files or sees another binary's. */
std::filesystem::path isolateUserFolders()
{
    char pattern[] = "/tmp/vandrel-tests-XXXXXX";
    const char* made = ::mkdtemp (pattern);
    if (made == nullptr)
        return {};
    const std::filesystem::path root (made);
    std::filesystem::create_directories (root / "home");
    std::filesystem::create_directories (root / "tmp");
    ::setenv ("HOME", (root / "home").c_str(), 1);
    ::setenv ("TMPDIR", (root / "tmp").c_str(), 1);
    return root;
}
} // namespace

// Tests of JUCE code need the message manager; GUI tests run under Xvfb.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const auto userFolders = isolateUserFolders();
    internWindowManagerAtoms();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }
    if (! userFolders.empty())
    {
        std::error_code ignored;
        std::filesystem::permissions (userFolders, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all (userFolders, ignored);
    }
    return result;
}
