// Draws every embedded image of the product into a folder; the build runs it
// and embeds the results. Usage: ArtGenerator <output folder> <regular font> <bold font>
#include "AppIconArt.h"
#include "ArtFonts.h"
#include "IconArt.h"
#include "KnobArt.h"
#include "LogoArt.h"
#include "PanelArt.h"
#include "SwitchArt.h"

#include <iostream>
#include <stdexcept>

namespace
{
// Encodes into memory first, so an invalid image or a failed encoding throws before the target
// file is touched. Failures are exceptions, which main turns into exit code 1.
void writeImage (const juce::File& file, const juce::Image& image, juce::ImageFileFormat& format)
{
    if (! image.isValid())
        throw std::runtime_error ("nothing drawn for " + file.getFileName().toStdString());
    juce::MemoryOutputStream data;
    if (! format.writeImageToStream (image, data))
        throw std::runtime_error ("cannot encode " + file.getFileName().toStdString());
    if (! file.replaceWithData (data.getData(), data.getDataSize()))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}

void writePng (const juce::File& folder, const char* name, const juce::Image& image)
{
    juce::PNGImageFormat png;
    writeImage (folder.getChildFile (name), image, png);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: ArtGenerator <output folder> <regular font> <bold font>\n";
        return 2;
    }
    try
    {
        // Relative arguments are resolved against the working directory; an absolute path is taken
        // as it is.
        const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
        // This also succeeds when the folder already exists, so the tool can be run again over its
        // own output.
        if (! folder.createDirectory())
            throw std::runtime_error ("cannot create " + folder.getFullPathName().toStdString());
        // Both fonts are loaded before the first image is written, so a bad font file ends the run
        // with no image replaced.
        const VandrelArt::ArtFonts fonts (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                                          juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));

        writePng (folder, "knob128.png", VandrelArt::drawKnobStrip());
        writePng (folder, "switch.png", VandrelArt::drawSwitchStrip());
        writePng (folder, "toolbar.png", VandrelArt::drawToolBarStrip (fonts));
        writePng (folder, "logo192.png", VandrelArt::drawMakerLogo (fonts));
        writePng (folder, "ampicons.png", VandrelArt::drawAmpIcons());
        writePng (folder, "settings_icon.png", VandrelArt::drawSettingsIcon());

        const auto svg = VandrelArt::makeAppIconSvg();
        // The flags ask for plain UTF-8 without a byte order mark, and the fixed line ending keeps
        // the file the same on every platform. The small icon below is drawn from this same text.
        if (! folder.getChildFile ("appiconlarge.svg").replaceWithText (svg, false, false, "\n"))
            throw std::runtime_error ("cannot write appiconlarge.svg");
        writePng (folder, "appiconsmall.png", VandrelArt::drawSmallAppIcon (svg));

        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (0.92f);
        writeImage (folder.getChildFile ("background.jpg"), VandrelArt::drawFrontPanel (fonts), jpeg);
    }
    catch (const std::exception& e)
    {
        // Images written before the failure stay in the folder; the non-zero result tells the
        // build that the set is incomplete.
        std::cerr << "ArtGenerator: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
