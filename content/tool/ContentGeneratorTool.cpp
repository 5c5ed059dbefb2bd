// velmoria_content: draws the program's content bundle.
//
//   velmoria_content [--threads N] [--contact-sheet sheet.png [--contact-group G]... [--tile N] [--columns N]] <bundle file>
//
// Every brush sheet, texture, fade, overlay, paper and thumbnail is drawn from
// seeded procedures, so every run writes the same bytes. With --contact-sheet a
// PNG showing every picture of the bundle is written as well (or those of the
// named groups or group/entry names), each in a tile of N pixels (200 by default).

#include "content/ContentGenerator.h"

#include <algorithm>
#include <cstdio>
#include <thread>

int main (int argc, char** argv)
{
    int threads = (int) std::max (1u, std::thread::hardware_concurrency());
    juce::String contactSheetPath, bundlePath;
    juce::StringArray contactGroups;
    int tileSize = 200, columns = 10;

    for (int i = 1; i < argc; ++i)
    {
        const auto arg = juce::String::fromUTF8 (argv[i]);
        if (arg == "--threads" && i + 1 < argc)
            threads = juce::jlimit (1, 64, juce::String::fromUTF8 (argv[++i]).getIntValue());
        else if (arg == "--contact-sheet" && i + 1 < argc)
            contactSheetPath = juce::String::fromUTF8 (argv[++i]);
        else if (arg == "--contact-group" && i + 1 < argc)
            contactGroups.add (juce::String::fromUTF8 (argv[++i]));
        else if (arg == "--columns" && i + 1 < argc)
            columns = juce::jlimit (1, 100, juce::String::fromUTF8 (argv[++i]).getIntValue());
        else if (arg == "--tile" && i + 1 < argc)
            tileSize = juce::jlimit (64, 1024, juce::String::fromUTF8 (argv[++i]).getIntValue());
        else if (arg.startsWith ("--") || bundlePath.isNotEmpty())
        {
            std::fprintf (stderr, "usage: velmoria_content [--threads N] [--contact-sheet sheet.png] <bundle file>\n");
            return 2;
        }
        else
            bundlePath = arg;
    }
    if (bundlePath.isEmpty())
    {
        std::fprintf (stderr, "usage: velmoria_content [--threads N] [--contact-sheet sheet.png] <bundle file>\n");
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto bundle = cwd.getChildFile (bundlePath);
    const auto started = juce::Time::getMillisecondCounterHiRes();

    std::vector<GeneratedEntry> entries;
    if (! ContentGenerator::writeBundle (bundle, threads, contactSheetPath.isNotEmpty() ? &entries : nullptr))
    {
        std::fprintf (stderr, "velmoria_content: can't draw or write %s\n", bundle.getFullPathName().toRawUTF8());
        return 1;
    }

    if (contactSheetPath.isNotEmpty())
    {
        const auto sheetFile = cwd.getChildFile (contactSheetPath);
        if (! contactGroups.isEmpty())
            entries.erase (std::remove_if (entries.begin(), entries.end(),
                                           [&] (const GeneratedEntry& e)
                                           {
                                               return ! contactGroups.contains (e.group)
                                                   && ! contactGroups.contains (e.group + "/" + ContentBundleFormat::getShortName (e.storedName));
                                           }),
                           entries.end());
        const auto image = ContentGenerator::contactSheet (entries, tileSize, columns);
        sheetFile.deleteFile();
        juce::FileOutputStream out (sheetFile);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        {
            std::fprintf (stderr, "velmoria_content: can't write %s\n", sheetFile.getFullPathName().toRawUTF8());
            return 1;
        }
    }

    std::printf ("velmoria_content: %s (%lld bytes) in %.1f s\n", bundle.getFullPathName().toRawUTF8(),
                 (long long) bundle.getSize(), (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0);
    return 0;
}
