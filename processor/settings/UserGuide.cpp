#include "processor/settings/UserGuide.h"

#include "platform/RegularFileReader.h"

#include <fcntl.h>
#include <unistd.h>

namespace OrbekSystem
{
bool isUserGuide (const juce::File& file)
{
    // Checked on an open descriptor: a FIFO of that name would otherwise
    // be handed to a viewer that then waits on it.
    OrbekPlatform::FileProblem problem;
    const int fd = OrbekPlatform::openRegularFile (file.getFullPathName().toRawUTF8(), O_RDONLY, 0, problem);
    if (fd < 0)
        return false;
    ::close (fd);
    return true;
}

juce::File findUserGuide()
{
    return findUserGuide (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory());
}

juce::File findUserGuide (const juce::File& startFolder)
{
    if (isUserGuide (startFolder.getChildFile ("userguide.pdf")))
        return startFolder;

    auto folder = startFolder;
    for (;;)
    {
        const auto parent = folder.getParentDirectory();
        if (parent == folder || folder.getFileName().contains (VANDREL_PRODUCT_NAME))
            return folder;
        folder = parent;
    }
}
} // namespace OrbekSystem
