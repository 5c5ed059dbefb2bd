/*
 * Turns the way the program was started into a host mode number and answers questions about that
 * number. An exact command line argument decides first, then words in the parent program's path.
 * The one-argument form fetches that path itself and hands over to the other. No state is kept, so
 * callers hold the mode and pass it back in.
 */
#include "app/shell/host/HostDetection.h"

#include "platform/ProcessInfo.h"
#include "platform/host/ExchangeFiles.h"

namespace HostDetection
{
    int detectHostMode (const juce::String& commandLine, const juce::String& parentProgramPath)
    {
        if (commandLine == ExchangeFiles::kHostModeArgument)
            return pluginHost;

        const juce::String& text = parentProgramPath;
        if (text.isEmpty())
            return standalone;

        // The program's name: after the last separator, up to its last dot.
        juce::String name = text.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
        // "C:\Apps\Photo.exe" becomes "Photo"; a name without a dot stays whole.
        if (name.containsChar ('.'))
            name = name.upToLastOccurrenceOf (".", false, false);

        // The search covers folders too and the first match wins, so a path holding both this word
        // and the next gives photoLibrary.
        if (text.containsIgnoreCase ("lightroom"))
            return photoLibrary;
        if (text.containsIgnoreCase ("photoshop"))
            return pluginHost;
        if (text.containsIgnoreCase ("paintShop"))
            return paintShop;
        if (name == "Photo" || text.containsIgnoreCase ("Affinity"))
            return affinityPhoto;
        return standalone;
    }

    juce::String processIdLine (int processId, int parentProcessId)
    {
        return "PID: " + juce::String (processId) + "; PPID: " + juce::String (parentProcessId) + "\n";
    }

    int detectHostMode (const juce::String& commandLine)
    {
        return detectHostMode (commandLine, ProcessInfo::getParentProcessProgramPath());
    }

    bool isMode (int hostMode, int n) noexcept
    {
        switch (n)
        {
            case 1:
                return hostMode == 2 || hostMode == 3 || hostMode == 4 || hostMode == 8 || hostMode == 9
                    || hostMode == 10 || hostMode == 11;
            case 7:
                return hostMode == 5 || hostMode == 6 || hostMode == 7;
            default:
                return hostMode == n;
        }
    }

    bool usesExchangeFiles (int hostMode) noexcept
    {
        // Modes 3, 4 and 8 belong to group 1 but not here.
        return hostMode == 2 || hostMode == 9 || hostMode == 10 || hostMode == 11;
    }
}
