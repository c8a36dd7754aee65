// Opening a document with the desktop's programs tells whether any took it,
// and hands them nothing of the host's but the document's path.

#include "platform/DocumentOpener.h"
#include "tests/processor/FreshUserFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using OrbekPlatform::DocumentOpener;
using State = DocumentOpener::State;

namespace
{
class DocumentOpenerTest : public vandrel::test::FreshUserFolders
{
protected:
    void SetUp() override
    {
        FreshUserFolders::SetUp();
        const char* old = std::getenv ("PATH");
        oldPath = old != nullptr ? old : "";
        bin = root.getChildFile ("bin");
        ASSERT_TRUE (bin.createDirectory().wasOk());
        // Only the fake programs are found.
        ::setenv ("PATH", bin.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        ::setenv ("PATH", oldPath.c_str(), 1);
        FreshUserFolders::TearDown();
    }

    void writeProgram (const char* name, const std::string& body)
    {
        const auto file = bin.getChildFile (name).getFullPathName().toStdString();
        {
            std::ofstream out (file);
            out << "#!/bin/sh\n" << body << "\n";
        }
        ASSERT_EQ (::chmod (file.c_str(), 0755), 0);
    }

    /** Polls until the answer comes; `opening` when none came in time. */
    static State answerOf (DocumentOpener& opener)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        auto state = opener.poll();
        while (state == State::opening && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
            state = opener.poll();
        }
        return state;
    }

    std::string marker() const { return bin.getChildFile ("marker").getFullPathName().toStdString(); }

    juce::File bin;
    std::string oldPath;
};
} // namespace

TEST_F (DocumentOpenerTest, AnswersWhetherAnyProgramTookTheDocument)
{
    struct Case
    {
        const char* name;
        const char* xdgOpen;  // body, or nullptr for none
        const char* firefox;  // body, or nullptr
        State expected;
    };
    const Case cases[] = {
        { "no program at all", nullptr, nullptr, State::failed },
        { "the opener fails", "exit 4", nullptr, State::failed },
        { "the opener takes it", "exit 0", nullptr, State::opened },
        { "a browser after the opener failed", "exit 3", "exit 0", State::opened },
        { "the browser fails too", "exit 3", "exit 1", State::failed },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        bin.deleteRecursively();
        ASSERT_TRUE (bin.createDirectory().wasOk());
        if (c.xdgOpen != nullptr)
            writeProgram ("xdg-open", c.xdgOpen);
        if (c.firefox != nullptr)
            writeProgram ("firefox", c.firefox);

        DocumentOpener opener;
        ASSERT_TRUE (opener.open ("/tmp/some guide.pdf"));
        EXPECT_EQ (answerOf (opener), c.expected);
    }
}

TEST_F (DocumentOpenerTest, AViewerGetsThePathAndNoneOfTheHostsDescriptors)
{
    // A descriptor of the host's own, as a device or a socket would be.
    const int hostFile = ::open ("/dev/null", O_RDONLY);
    ASSERT_GE (hostFile, 0);
    // ls lists its own descriptors: the three standard ones and the folder
    // it reads, which takes the lowest free number (3 unless one leaked).
    writeProgram ("xdg-open", "printf '%s\\n' \"$1\" > \"" + marker() + ".path\"\nexec /bin/ls /proc/self/fd > \""
                                  + marker() + "\"");

    DocumentOpener opener;
    const std::string path = "/tmp/a guide with 'quotes' and $dollars.pdf";
    ASSERT_TRUE (opener.open (path));
    EXPECT_EQ (answerOf (opener), State::opened);
    ::close (hostFile);

    std::ifstream pathIn (marker() + ".path");
    std::string line;
    std::getline (pathIn, line);
    EXPECT_EQ (line, path) << "the path arrives as one argument, unchanged";

    std::ifstream in (marker());
    ASSERT_TRUE (in.good()) << "the program never ran";
    std::string descriptors;
    while (std::getline (in, line))
        descriptors += line + " ";
    EXPECT_EQ (descriptors, "0 1 2 3 ") << "the host's descriptors and the answer pipe stay out";
}

TEST_F (DocumentOpenerTest, AViewerThatStaysOpenLeavesTheAnswerOpenUntilForgotten)
{
    // As xdg-open outside a desktop session does: it waits for the viewer.
    writeProgram ("xdg-open", "echo $$ > \"" + marker() + ".part\" && /bin/mv \"" + marker() + ".part\" \"" + marker()
                                  + "\" && exec /bin/sleep 60");
    DocumentOpener opener;
    ASSERT_TRUE (opener.open ("/tmp/guide.pdf"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (! juce::File (marker()).existsAsFile() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    ASSERT_TRUE (juce::File (marker()).existsAsFile());
    const auto viewer = static_cast<pid_t> (juce::File (marker()).loadFileAsString().getIntValue());

    EXPECT_EQ (opener.poll(), State::opening);
    opener.forget();
    EXPECT_EQ (opener.poll(), State::idle);
    // The viewer is not this process's child: nothing here waits for it.
    EXPECT_EQ (::kill (viewer, 0), 0) << "the viewer runs on";
    ::kill (viewer, SIGTERM);
}
