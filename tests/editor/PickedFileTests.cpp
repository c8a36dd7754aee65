// What a selector shows for the user's last pick, and when the preset counts
// as changed, step by step against the processor's side of that file.

#include "editor/PickedFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Stands for the file already sounding when a case begins: loading() and failed() below report it
// as the loaded one, whatever was requested.
const juce::File playing ("/library/amps/playing.nam");
const juce::File picked ("/library/amps/picked.nam");
const juce::File fromPreset ("/library/amps/preset.nam");

PickedFile::Side side (const juce::File& requested, bool loading, const juce::File& loaded, const juce::File& saved,
                       const juce::String& error)
{
    PickedFile::Side s;
    s.requested = requested;
    s.loading = loading;
    s.loaded = loaded;
    s.saved = saved;
    s.error = error;
    return s;
}
// While a request loads, the earlier file is still the loaded one, but the saved one is already
// the request.
PickedFile::Side loading (const juce::File& file) { return side (file, true, playing, file, {}); }
// After a failure the request still names the failed file, while loaded and saved are both back at
// what plays.
PickedFile::Side failed (const juce::File& file) { return side (file, false, playing, playing, "can't be read"); }
PickedFile::Side plays (const juce::File& file) { return side (file, false, file, file, {}); }

struct Step
{
    PickedFile::Side side;
    juce::File shown;
    bool failed;
    bool nowPlays;
};

// One run of a single PickedFile. It carries state from step to step, so equal sides can give
// different answers: in LoadsThenFlagsOnce the first plays (picked) sets nowPlays and the second
// doesn't.
struct PickCase
{
    const char* name;
    juce::File pick; // empty: no pick
    std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes.
void PrintTo (const PickCase& c, std::ostream* os)
{
    *os << c.name;
}

// Who asked for a file decides what its failure shows: failed (picked) stays on picked, which the
// user chose, while failed (fromPreset) goes back to playing.
const PickCase pickCases[] = {
    { "LoadsThenFlagsOnce", picked,
      { { loading (picked), picked, false, false },
        { plays (picked), picked, false, true },
        { plays (picked), picked, false, false } } },
    { "FailsAndStaysShownUntilAnotherRequest", picked,
      { { loading (picked), picked, false, false },
        { failed (picked), picked, true, false },
        { failed (picked), picked, true, false },
        { loading (fromPreset), fromPreset, false, false },
        { failed (fromPreset), playing, false, false } } },
    { "NotTakenUpYetIsStillThePick", picked,
      { { side (picked, false, playing, picked, {}), picked, false, false },
        { plays (picked), picked, false, true } } },
    { "APresetReplacingAPickThatWouldLoadFlagsNothing", picked,
      { { loading (picked), picked, false, false },
        { plays (fromPreset), fromPreset, false, false } } },
    { "PickingWhatPlaysChangesNothing", playing, { { plays (playing), playing, false, false } } },
    { "WithoutAPickWhatPlaysOrLoads", {},
      { { loading (fromPreset), fromPreset, false, false },
        { failed (fromPreset), playing, false, false },
        { plays (fromPreset), fromPreset, false, false } } },
};

class PickedFileSteps : public ::testing::TestWithParam<PickCase>
{
};

TEST_P (PickedFileSteps, ShowAndFlagAsThePickFares)
{
    PickedFile pick;
    // An empty File skips the call. In PickingWhatPlaysChangesNothing both arguments are the same
    // file, and nowPlays has to stay false.
    if (GetParam().pick != juce::File())
        pick.pick (GetParam().pick, playing);
    int index = 0;
    for (const auto& step : GetParam().steps)
    {
        // Adds the step, counted from 0, to failure messages, since the steps share the same three
        // checks.
        SCOPED_TRACE ("step " + std::to_string (index++));
        const auto shown = pick.follow (step.side);
        EXPECT_EQ (shown.path, step.shown.getFullPathName());
        EXPECT_EQ (shown.failed, step.failed);
        EXPECT_EQ (shown.nowPlays, step.nowPlays);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, PickedFileSteps, ::testing::ValuesIn (pickCases),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
