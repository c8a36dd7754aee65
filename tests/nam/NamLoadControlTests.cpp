// A load can be stopped between its steps, and a load still running when
// the process exits meets nothing destroyed.

#include "nam/LoadControl.h"
#include "nam/ModelError.h"
#include "nam/ParseMemoryReservation.h"
#include "nam/get_dsp.h"
#include "tests/nam/ForkedChild.h"
#include "tests/support/SharedData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

namespace
{
std::string readText (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
}

/** How many times a whole load of `text` asks whether it is still wanted. */
int asksInALoad (const std::string& text)
{
    int asks = 0;
    const nam::LoadControl control { [&asks] { ++asks; return false; } };
    nam::get_dsp (text.data(), text.size(), control);
    return asks;
}

class CancelledLoad : public ::testing::TestWithParam<std::string>
{
};

// Stopped at each of its steps in turn, from before the parse to the last
// stage of building: always LoadCancelled (never taken for a broken file),
// and nothing of the load left reserved.
TEST_P (CancelledLoad, StopsAtEveryStep)
{
    VANDREL_REQUIRE_SHARED_FILE (file, "nam/models/" + GetParam() + ".nam");
    const std::string text = readText (file);
    const int asks = asksInALoad (text);
    // Before and after the parse, and while building.
    ASSERT_GE (asks, 4);
    for (int stopAt = 1; stopAt <= asks; ++stopAt)
    {
        SCOPED_TRACE ("stopped at ask " + std::to_string (stopAt) + " of " + std::to_string (asks));
        int asked = 0;
        const nam::LoadControl control { [&] { return ++asked >= stopAt; } };
        EXPECT_THROW (nam::get_dsp (text.data(), text.size(), control), nam::LoadCancelled);
        EXPECT_EQ (asked, stopAt) << "went on after being stopped";
        EXPECT_EQ (nam::ParseMemoryReservation::reservedByAll(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P (SharedModels, CancelledLoad,
                          ::testing::Values ("wavenet_a1_standard", "lstm", "wavenet_condition_dsp", "slimmable_wavenet"),
                          [] (const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST (CancelledLoadSanity, AnEmptyControlNeverStopsALoad)
{
    VANDREL_REQUIRE_SHARED_FILE (file, "nam/models/wavenet.nam");
    const std::string text = readText (file);
    auto dsp = nam::get_dsp (text.data(), text.size(), nam::LoadControl {});
    ASSERT_NE (dsp, nullptr);
    dsp->Reset (48000.0, 64);
}

// A detached loader keeps loading while the process exits (a host that
// quits with a load running): what it reads must outlive the exit handlers.
// The sanitizer build reports any read of a destroyed static.
TEST (LoadDuringExit, AProcessExitingWhileModelsLoadExitsCleanly)
{
    VANDREL_REQUIRE_SHARED_FILE (file, "nam/models/wavenet_a1_standard.nam");
    const std::string text = readText (file);
    // Exit at different points of the loads: after the loader's first ask,
    // and later ones.
    for (int exitAfterAsks : { 1, 3, 8, 40 })
    {
        SCOPED_TRACE ("exit after " + std::to_string (exitAfterAsks) + " asks");
        const auto ending = vandrel::test::runInChild ([&text, exitAfterAsks]() -> int {
            // Registered before any load, so run after every exit-time
            // destructor the loads registered: one more load then reads
            // whatever they left behind.
            static const std::string* lastText = &text;
            std::atexit ([] {
                try
                {
                    nam::get_dsp (lastText->data(), lastText->size(), {});
                }
                catch (const std::exception&)
                {
                    std::_Exit (4);
                }
            });
            // Never destroyed: the loaders use it through the exit.
            struct Asks
            {
                std::mutex lock;
                std::condition_variable changed;
                int count = 0;
            };
            static Asks* const asks = new Asks;
            for (int t = 0; t < 2; ++t)
                std::thread ([&text] {
                    const nam::LoadControl control { [] {
                        const std::lock_guard<std::mutex> l (asks->lock);
                        ++asks->count;
                        asks->changed.notify_all();
                        return false;
                    } };
                    for (;;)
                        nam::get_dsp (text.data(), text.size(), control);
                }).detach();
            {
                std::unique_lock<std::mutex> l (asks->lock);
                asks->changed.wait (l, [exitAfterAsks] { return asks->count >= exitAfterAsks; });
            }
            std::exit (0);
        });
        EXPECT_TRUE (ending.exitedWith (0)) << ending.describe();
    }
}
} // namespace
