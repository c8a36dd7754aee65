// Every file the product reads goes through one reader that can't be made to
// wait: a FIFO, a folder or a device in a file's place is refused on the
// open descriptor, and the size is bounded before and while reading.

#include "platform/RegularFileReader.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using OrbekPlatform::FileProblem;
using OrbekPlatform::FileStamp;

namespace
{
// TemporaryFile only picks an unused name here; the constructor makes a folder of it and the
// destructor removes it with its contents. `temp` must stay declared before `dir`, whose
// initialiser reads it.
struct Folder
{
    juce::TemporaryFile temp;
    juce::File dir = temp.getFile();
    Folder() { dir.createDirectory(); }
    ~Folder() { dir.deleteRecursively(); }
    std::string path (const char* name) const { return dir.getChildFile (name).getFullPathName().toStdString(); }
};

// One row: `make` puts something at the name "target", or leaves it absent, and the reader must
// then report `expected` and hand back `content`.
struct Case
{
    const char* what;
    void (*make) (const Folder&);
    std::size_t maxBytes;
    FileProblem expected;
    const char* content;
};

void writeTenBytes (const Folder& f) { f.dir.getChildFile ("target").replaceWithText ("0123456789"); }
void makeNothing (const Folder&) {}
void makeFolder (const Folder& f) { f.dir.getChildFile ("target").createDirectory(); }
// ASSERT needs a void function and returns only from this helper, so the calling test goes on
// after a failure.
void makeFifo (const Folder& f) { ASSERT_EQ (::mkfifo (f.path ("target").c_str(), 0600), 0); }
// The link is "target" and the FIFO has another name, so a refusal shows that the reader judges
// what the link leads to.
void makeLinkToFifo (const Folder& f)
{
    ASSERT_EQ (::mkfifo (f.path ("fifo").c_str(), 0600), 0);
    ASSERT_EQ (::symlink (f.path ("fifo").c_str(), f.path ("target").c_str()), 0);
}
void makeLinkToFile (const Folder& f)
{
    f.dir.getChildFile ("real").replaceWithText ("0123456789");
    ASSERT_EQ (::symlink (f.path ("real").c_str(), f.path ("target").c_str()), 0);
}
void makeEmpty (const Folder& f) { f.dir.getChildFile ("target").create(); }

// The limit is inclusive: ten bytes pass with 100 and with 10 and fail with 9. Refused rows expect
// empty content, not a truncated start of the file.
const Case cases[] = {
    { "a regular file", writeTenBytes, 100, FileProblem::none, "0123456789" },
    { "exactly the limit", writeTenBytes, 10, FileProblem::none, "0123456789" },
    { "one byte over", writeTenBytes, 9, FileProblem::tooLarge, "" },
    { "an empty file", makeEmpty, 10, FileProblem::none, "" },
    { "nothing there", makeNothing, 10, FileProblem::missing, "" },
    { "a folder", makeFolder, 10, FileProblem::notRegular, "" },
    { "a FIFO", makeFifo, 10, FileProblem::notRegular, "" },
    { "a link to a FIFO", makeLinkToFifo, 10, FileProblem::notRegular, "" },
    { "a link to a file", makeLinkToFile, 10, FileProblem::none, "0123456789" },
};
} // namespace

TEST (RegularFileReader, ReadsRegularFilesAndRefusesTheRestWithoutWaiting)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Folder folder;
        c.make (folder);
        // Starting with text in the string shows that the reader clears it when it refuses a file,
        // or when the file is empty.
        std::string content = "left over";
        FileStamp stamp;
        EXPECT_EQ (OrbekPlatform::readRegularFile (folder.path ("target").c_str(), c.maxBytes, content, &stamp), c.expected);
        EXPECT_EQ (content, c.content);
        EXPECT_EQ (stamp.isKnown(), c.expected == FileProblem::none);
    }
}

TEST (RegularFileReader, OpenForWritingRefusesAFifoAndCreatesAMissingFile)
{
    Folder folder;
    makeFifo (folder);
    FileProblem problem;
    // The mode is 0 because nothing is created without O_CREAT.
    EXPECT_LT (OrbekPlatform::openRegularFile (folder.path ("target").c_str(), O_RDWR, 0, problem), 0);
    EXPECT_EQ (problem, FileProblem::notRegular);

    const int fd = OrbekPlatform::openRegularFile (folder.path ("new").c_str(), O_RDWR | O_CREAT, 0600, problem);
    ASSERT_GE (fd, 0);
    EXPECT_EQ (problem, FileProblem::none);
    ::close (fd);
}

TEST (RegularFileReader, TheStampChangesWhenTheFileIsWrittenAgain)
{
    Folder folder;
    const auto file = folder.dir.getChildFile ("target");
    file.replaceWithText ("first");
    const auto before = OrbekPlatform::stampOfFile (folder.path ("target").c_str());
    ASSERT_TRUE (before.isKnown());

    // Eleven bytes replace five, so the file's size changes as well as its write time.
    file.replaceWithText ("second take");
    EXPECT_NE (OrbekPlatform::stampOfFile (folder.path ("target").c_str()), before);
    EXPECT_FALSE (OrbekPlatform::stampOfFile (folder.path ("missing").c_str()).isKnown());
}

TEST (RegularFileReader, OpensRelativeToAnOpenFolderAndKeepsTheCallersFlags)
{
    // The private registry folder opens its files this way, links refused.
    struct FolderCase
    {
        const char* what;
        void (*make) (const Folder&);
        // Passed to the open as given; the O_NOFOLLOW rows refuse a link even to a regular file,
        // which readRegularFile accepts in the table above.
        int flags;
        FileProblem expected;
    };
    const FolderCase cases[] = {
        { "a regular file", writeTenBytes, O_RDONLY, FileProblem::none },
        { "a FIFO", makeFifo, O_RDONLY, FileProblem::notRegular },
        { "a FIFO opened for writing", makeFifo, O_RDWR, FileProblem::notRegular },
        { "a folder", makeFolder, O_RDONLY, FileProblem::notRegular },
        { "a link, not followed", makeLinkToFile, O_RDONLY | O_NOFOLLOW, FileProblem::notRegular },
        { "a link to a FIFO, not followed", makeLinkToFifo, O_RDWR | O_NOFOLLOW, FileProblem::notRegular },
        { "a missing file, created", makeNothing, O_RDWR | O_CREAT | O_EXCL, FileProblem::none },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Folder folder;
        c.make (folder);
        // The descriptor stands for the folder, and "target" is looked up relative to it. It can
        // be closed straight after the open, since the file's own descriptor doesn't depend on it.
        const int dir = ::open (folder.dir.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE (dir, 0);
        FileProblem problem;
        FileStamp stamp;
        const int fd = OrbekPlatform::openRegularFileAt (dir, "target", c.flags, 0600, problem, &stamp);
        ::close (dir);
        EXPECT_EQ (problem, c.expected);
        // A descriptor and a known stamp come back exactly when there is no problem, so a refusal
        // leaves the caller nothing to close.
        EXPECT_EQ (fd >= 0, c.expected == FileProblem::none);
        EXPECT_EQ (stamp.isKnown(), c.expected == FileProblem::none);
        if (fd >= 0)
        {
            // None of the rows asks for O_CLOEXEC, so the flag has to come from openRegularFileAt
            // itself.
            EXPECT_NE (::fcntl (fd, F_GETFD) & FD_CLOEXEC, 0) << "never leaks into a started program";
            ::close (fd);
        }
    }
}
