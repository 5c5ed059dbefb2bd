// velmoria_bundle: builds a content bundle from a content folder.
//
//   velmoria_bundle [--plain-entries] [--compress-index] <content folder> <bundle file>
//
// Every subfolder of the content folder is a group named after it; every file
// below it becomes an entry named by its path inside the content folder (group
// folder included) with backslashes between folders, such as Canvas\Linen.jpg.
// A file directly in the content folder whose name without extension ends in
// "_optionData" becomes that option record, its text the option text.

#include "content/ContentBundleWriter.h"

#include <cstdio>

int main (int argc, char** argv)
{
    bool plainEntries = false, compressIndex = false;
    juce::StringArray paths;

    for (int i = 1; i < argc; ++i)
    {
        const auto arg = juce::String::fromUTF8 (argv[i]);
        if (arg == "--plain-entries")
            plainEntries = true;
        else if (arg == "--compress-index")
            compressIndex = true;
        else if (arg.startsWith ("--"))
        {
            std::fprintf (stderr, "velmoria_bundle: unknown option %s\n", argv[i]);
            return 2;
        }
        else
            paths.add (arg);
    }

    if (paths.size() != 2)
    {
        std::fprintf (stderr, "usage: velmoria_bundle [--plain-entries] [--compress-index] <content folder> <bundle file>\n");
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto folder = cwd.getChildFile (paths[0]);
    const auto output = cwd.getChildFile (paths[1]);

    ContentBundleWriter writer (plainEntries ? 0 : ContentBundleFormat::kCurrentVersion);
    if (! writer.addFolder (folder))
    {
        std::fprintf (stderr, "velmoria_bundle: can't read the content folder %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    if (! writer.writeToFile (output, compressIndex))
    {
        std::fprintf (stderr, "velmoria_bundle: can't write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }

    std::printf ("velmoria_bundle: %d entries written to %s\n", writer.getNumEntries(), output.getFullPathName().toRawUTF8());
    return 0;
}
