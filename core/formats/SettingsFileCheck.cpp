/*
 * Tests a settings file by reading it in the form its first word announces, and clears a refused
 * file out of the way. The trial read fills a throw-away set, so nothing from a refused file
 * survives it.
 */
#include "core/formats/SettingsFileCheck.h"

#include "core/formats/SafeXml.h"
#include "core/formats/SxPropertySet.h"
#include "platform/StoredFileReading.h"

#include <cstring>

namespace SettingsFileCheck
{
    bool isAcceptable (const juce::File& file)
    {
        if (! file.exists())
            return true;
        juce::MemoryBlock bytes;
        if (StoredFileReading::read (file, (std::size_t) kMaxFileBytes, bytes) != StoredFileReading::Outcome::read)
            return false;
        juce::MemoryInputStream in (bytes, false);
        const int magic = in.readInt();
        if (magic == SxPropertySet::kPlainFileMagic || magic == SxPropertySet::kCompressedMagic)
        {
            // The compressed magic belongs to what readFromStream expects, so the stream goes back
            // to it; the plain magic is only a prefix and stays consumed.
            if (magic == SxPropertySet::kCompressedMagic && ! in.setPosition (0))
                return false;
            SxPropertySet set;
            return set.readFromStream (in);
        }
        // Text the framework could not read is no danger; what its parser would
        // recurse on, expand or loop on is.
        const juce::String text = bytes.toString();
        const char* utf8 = text.toRawUTF8();
        return text.isEmpty()
            || (juce::CharPointer_UTF8::isValidString (utf8, (int) std::strlen (utf8)) && SafeXml::isSafeToParse (text));
    }

    bool setAsideIfRefused (const juce::File& file)
    {
        if (isAcceptable (file))
            return true;
        const juce::File aside = file.getSiblingFile (file.getFileName() + ".refused");
        aside.deleteFile();
        // Deleting is the fallback when the rename fails: either one leaves the name free, which
        // isAcceptable takes as fine.
        return file.moveFileTo (aside) || file.deleteFile();
    }
}
