/*
 * Turns the arguments of a batch run into a photo file and a painting file, and proposes unused
 * file names. parse asks isBatchRun first, then cleans each path with unquoted and places it with
 * resolved. Nothing is kept between calls.
 */
#include "app/shell/batch/BatchCommandLine.h"

#include "core/system/AtomicFileSave.h"

namespace BatchCommandLine
{
    namespace
    {
        juce::String unquoted (juce::String text)
        {
            text = text.trim();
            // A lone quote both starts and ends the text, so the length test keeps it from passing
            // as a pair.
            if (text.length() >= 2 && text.startsWithChar ('"') && text.endsWithChar ('"'))
                text = text.substring (1, text.length() - 1).trim();
            return text;
        }

        juce::File resolved (const juce::String& path, const juce::File& workingFolder)
        {
            // juce::File expects an absolute path, so a relative one goes through the working
            // folder.
            if (juce::File::isAbsolutePath (path))
                return juce::File (path);
            return workingFolder.getChildFile (path);
        }
    }

    bool isBatchRun (const juce::StringArray& arguments)
    {
        return ! arguments.isEmpty() && arguments[0] == "-r";
    }

    std::optional<Paths> parse (const juce::StringArray& arguments, const juce::File& workingFolder, juce::String* whyNot)
    {
        // Cleared first: the returns for a missing path leave it empty, and a photo that isn't
        // found fills it.
        if (whyNot != nullptr)
            *whyNot = {};
        if (! isBatchRun (arguments) || arguments.size() < 2)
            return std::nullopt;

        juce::StringArray rest (arguments);
        rest.remove (0);
        // Rejoins a pair split at its blanks: "my" and "photo.jpg,out.png" become "my
        // photo.jpg,out.png".
        const juce::String pair = unquoted (rest.joinIntoString (" "));
        const int comma = pair.indexOfChar (',');
        if (comma < 0)
            return std::nullopt;

        const juce::String first = unquoted (pair.substring (0, comma));
        const juce::String second = unquoted (pair.substring (comma + 1));
        if (first.isEmpty() || second.isEmpty())
            return std::nullopt;
        const juce::File source = resolved (first, workingFolder);
        // A folder passes here too; BatchRun::run later insists on a file.
        if (! source.exists())
        {
            if (whyNot != nullptr)
                *whyNot = "no such photo: " + source.getFullPathName()
                          + (second.containsChar (',')
                                 ? " (the photo's path ends at the first comma; pass a photo whose path holds a comma through a link without one)"
                                 : juce::String());
            return std::nullopt;
        }
        return Paths { source, resolved (second, workingFolder) };
    }

    juce::File firstFreeFile (const juce::File& file)
    {
        // n = 0 stands for the file's own name, so a free name comes back unchanged.
        for (int n = 0;; ++n)
            if (const juce::File candidate = AtomicFileSave::numberedSibling (file, n); ! candidate.exists())
                return candidate;
    }
}
