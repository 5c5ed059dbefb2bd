/*
 * Orders names the way people read them, with digit runs compared as numbers, so "img2" comes
 * before "img10". The comparison walks two lowercased copies in step; the file sort applies it to
 * names without their folders, and the folder listing returns its entries in that order.
 */
#include "presets/browser/NaturalOrder.h"

#include <algorithm>

namespace NaturalOrder
{
    // Returns -1, 0 or 1. Zero does not mean identical text: names differing only in case or
    // leading zeros, such as "A07" and "a7", compare equal.
    int compare (const juce::String& first, const juce::String& second)
    {
        const juce::String a = first.toLowerCase(), b = second.toLowerCase();
        auto p = a.getCharPointer(), q = b.getCharPointer();
        for (;;)
        {
            const juce::juce_wchar ca = *p, cb = *q;
            // The name that ends first sorts first, so a prefix precedes its longer forms.
            if (ca == 0 || cb == 0)
                return ca == cb ? 0 : (ca == 0 ? -1 : 1);
            const bool da = juce::CharacterFunctions::isDigit (ca), db = juce::CharacterFunctions::isDigit (cb);
            if (da && db)
            {
                // Both runs as numbers: skip leading zeros, then the longer run is
                // the larger number, else the first differing digit decides.
                while (*p == '0') ++p;
                while (*q == '0') ++q;
                // Comparing digit counts and then digits avoids converting to an integer, so no
                // run is too long. A run of zeros has length 0 here and is smaller than any other
                // number.
                auto endA = p, endB = q;
                while (juce::CharacterFunctions::isDigit (*endA)) ++endA;
                while (juce::CharacterFunctions::isDigit (*endB)) ++endB;
                const auto lengthA = (int) (endA.getAddress() - p.getAddress());
                const auto lengthB = (int) (endB.getAddress() - q.getAddress());
                if (lengthA != lengthB)
                    return lengthA < lengthB ? -1 : 1;
                for (; p != endA; ++p, ++q)
                    if (*p != *q)
                        return *p < *q ? -1 : 1;
                q = endB;
                continue;
            }
            // A digit sorts before any other character.
            if (da != db)
                return da ? -1 : 1;
            if (ca != cb)
                return ca < cb ? -1 : 1;
            ++p;
            ++q;
        }
    }

    void sortByFileName (juce::Array<juce::File>& files)
    {
        // A stable sort keeps names that compare equal in their incoming order.
        std::stable_sort (files.begin(), files.end(), [] (const juce::File& x, const juce::File& y)
                          { return compare (x.getFileName(), y.getFileName()) < 0; });
    }

    juce::Array<juce::File> listFolders (const juce::File& folder)
    {
        // Stays empty when the path is not a directory. Only direct children are listed, and names
        // starting with a dot are left out even where the system does not mark them hidden.
        juce::Array<juce::File> folders;
        if (folder.isDirectory())
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
                if (! entry.isHidden() && ! entry.getFile().getFileName().startsWithChar ('.'))
                    folders.add (entry.getFile());
        sortByFileName (folders);
        return folders;
    }
}
