// The asset browser's costs on the message thread: the library scan that runs
// whenever a selector's library is set, and the folder menu's opening and
// re-layout. The menu benchmarks need an X display (run under xvfb-run).

#include "editor/AssetScanner.h"
#include "editor/menu/ExpandableMenuWindow.h"
#include "tests/support/WindowManagerAtoms.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int topLevelFolders = 50;
constexpr int subFoldersEach = 19; // 50 + 50 x 19 = 1,000 folders
constexpr int filesPerFolder = 20; // 20,000 files

/** A generated library, made once per run and deleted at exit. */
struct GeneratedLibrary
{
    // Builds the whole tree before any timing, since each benchmark constructs its library ahead
    // of its loop. A top folder holds its own files as well as its subfolders, so both levels have
    // something to count.
    GeneratedLibrary()
    {
        // getNonexistentChildFile picks an unused name, so the three benchmarks that each keep a
        // library of their own never share or delete another's tree.
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("vandrel-bench-library", {}, false);
        for (int t = 0; t < topLevelFolders; ++t)
        {
            const auto top = root.getChildFile ("Amp " + juce::String (t));
            fill (top);
            for (int s = 0; s < subFoldersEach; ++s)
                fill (top.getChildFile ("Capture " + juce::String (s)));
        }
    }

    ~GeneratedLibrary() { root.deleteRecursively(); }

    // Creates the folder first, because the files are written straight into it. Each file holds
    // only {}, enough for a scan that matches on the *.nam pattern.
    static void fill (const juce::File& folder)
    {
        folder.createDirectory();
        for (int f = 0; f < filesPerFolder; ++f)
            folder.getChildFile ("Model " + juce::String (f) + ".nam").replaceWithText ("{}");
    }

    juce::File root;
};

void scanLibraries (benchmark::State& state)
{
    // Static, so the 20,000 files are written once even when the benchmark library calls this
    // function again to settle its iteration count.
    static GeneratedLibrary library;
    size_t files = 0;
    for (auto _ : state)
    {
        auto libraries = AssetScanner::scanLibraries ({ library.root }, "*.nam");
        // Reset on each pass, so the counter reports one scan and not the sum of all iterations.
        files = 0;
        // One root goes in and entry 0 is read. Summing both levels should give (50 + 950) x 20 =
        // 20,000; another figure means the scan or the grouping missed something.
        for (const auto& top : libraries[0].folders)
        {
            files += top.assets.size();
            for (const auto& sub : top.subFolders)
                files += sub.assets.size();
        }
        benchmark::DoNotOptimize (libraries);
    }
    state.counters["files"] = (double) files;
}
BENCHMARK (scanLibraries)->Unit (benchmark::kMillisecond)->MinTime (2.0);

void scanFolderOnly (benchmark::State& state)
{
    static GeneratedLibrary library;
    for (auto _ : state)
        benchmark::DoNotOptimize (AssetScanner::scanFolder (library.root, "*.nam"));
}
BENCHMARK (scanFolderOnly)->Unit (benchmark::kMillisecond);

void groupByFolderOnly (benchmark::State& state)
{
    static GeneratedLibrary library;
    // Scanned once outside the loop, so only the grouping of ready entries is timed.
    const auto entries = AssetScanner::scanFolder (library.root, "*.nam");
    for (auto _ : state)
        benchmark::DoNotOptimize (AssetScanner::groupByFolder (entries, library.root));
}
BENCHMARK (groupByFolderOnly)->Unit (benchmark::kMillisecond);

/** The framework's GUI side, started once for the menu benchmarks and left
    running until the process ends (shutting it down from a static destructor
    would outlive the objects it needs). */
bool startGui()
{
    // The atoms are interned before JUCE starts on the next line. Both are function statics, so a
    // second menu benchmark repeats neither step.
    [[maybe_unused]] static const bool atoms = []
    {
        vandrel::test::internWindowManagerAtoms(); // a bare Xvfb lacks them
        return true;
    }();
    [[maybe_unused]] static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** 50 folders of 20 captures each: 1,000 rows once every folder is open. */
std::vector<ExpandablePopupMenu::Item> folderTree (std::set<juce::String>& expanded)
{
    std::vector<ExpandablePopupMenu::Item> items;
    ExpandablePopupMenu::Item header ("Library");
    header.isSectionHeader = true;
    items.push_back (header);
    for (int t = 0; t < 50; ++t)
    {
        ExpandablePopupMenu::Item folder ("Amp " + juce::String (t));
        folder.id = "/lib/amp" + juce::String (t);
        folder.hasChildren = true;
        folder.action = [] {};
        expanded.insert (folder.id);
        items.push_back (folder);
        for (int s = 0; s < 19; ++s)
        {
            ExpandablePopupMenu::Item capture ("Capture " + juce::String (s));
            capture.depth = 1;
            capture.id = folder.id + "/capture" + juce::String (s);
            // Ties the capture to its folder by id, the same string that the expanded set holds.
            capture.parentId = folder.id;
            capture.action = [] {};
            items.push_back (capture);
        }
    }
    // Index 500 is the last capture of Amp 24: its folder sits at 1 + 24 x 20 = 481, and 481 + 19
    // = 500.
    items[500].isTicked = items[500].highlighted = true;
    return items;
}

struct MenuFixture
{
    MenuFixture()
    {
        target.setBounds (100, 100, 734, 30);
        target.addToDesktop (0);
        target.setVisible (true);
    }

    // The window is given the addresses of target and manager, so the fixture must outlive it.
    // Both callers declare the fixture and the menu before the window, which destroys the window
    // first.
    std::unique_ptr<ExpandablePopupMenu::HelperClasses::MenuWindow> open (const ExpandablePopupMenu& menu)
    {
        auto window = std::make_unique<ExpandablePopupMenu::HelperClasses::MenuWindow> (
            menu, juce::PopupMenu::Options().withTargetComponent (&target).withMinimumWidth (220), true, &manager);
        window->setVisible (true);
        return window;
    }

    juce::LookAndFeel_V4 lookAndFeel;
    juce::Component target;
    juce::ApplicationCommandManager* manager = nullptr;
};

void buildAndOpenMenuOf1000Rows (benchmark::State& state)
{
    if (! startGui())
        return state.SkipWithError ("no display");
    MenuFixture fixture;
    for (auto _ : state)
    {
        std::set<juce::String> expanded;
        ExpandablePopupMenu menu;
        // folderTree fills expanded here, so this must come before the set is moved into the menu
        // on the next line.
        menu.setItems (folderTree (expanded));
        menu.setExpandedItems (std::move (expanded));
        menu.setLookAndFeel (&fixture.lookAndFeel);
        auto window = fixture.open (menu);
        benchmark::DoNotOptimize (window->getRows().getNumRows());
        // Closing the window is left out of the figure. The menu itself goes at the end of the
        // iteration, after timing resumes.
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (buildAndOpenMenuOf1000Rows)->Unit (benchmark::kMillisecond);

void expandOneFolderAndLayOutAgain (benchmark::State& state)
{
    if (! startGui())
        return state.SkipWithError ("no display");
    MenuFixture fixture;
    std::set<juce::String> expanded;
    ExpandablePopupMenu menu;
    menu.setItems (folderTree (expanded));
    // Amp 25 alone starts closed, so the first toggle in the loop opens it.
    expanded.erase ("/lib/amp25");
    menu.setExpandedItems (std::move (expanded));
    menu.setLookAndFeel (&fixture.lookAndFeel);
    auto window = fixture.open (menu);

    // Item 0 is the header and each folder takes 20 items, itself and 19 captures, so Amp 25 is
    // item 501. This must change along with the shape of folderTree.
    const auto folderItem = 1 + 25 * 20;
    for (auto _ : state)
    {
        // The pair of toggles leaves the folder closed, so each timed call does the same work:
        // opening 19 rows among the others.
        window->toggleExpanded (folderItem); // open
        state.PauseTiming();
        window->toggleExpanded (folderItem); // and closed again, untimed
        state.ResumeTiming();
    }
    // The loop ends with the folder closed, so its 19 captures are added to give the row count of
    // the open state.
    state.counters["rows"] = (double) window->getRows().getNumRows() + 19;
}
BENCHMARK (expandOneFolderAndLayOutAgain)->Unit (benchmark::kMicrosecond);
} // namespace
