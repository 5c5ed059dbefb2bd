#include "core/formats/SettingsFileCheck.h"

#include "core/formats/SafeXml.h"
#include "core/formats/SxPropertySet.h"

#include <cstring>

namespace SettingsFileCheck
{
    bool isAcceptable (const juce::File& file)
    {
        if (! file.exists())
            return true;
        if (file.isDirectory() || file.getSize() > kMaxFileBytes)
            return false;

        juce::FileInputStream in (file);
        if (! in.openedOk())
            return false;
        const int magic = in.readInt();
        if (magic == SxPropertySet::kPlainFileMagic || magic == SxPropertySet::kCompressedMagic)
        {
            if (magic == SxPropertySet::kCompressedMagic && ! in.setPosition (0))
                return false;
            SxPropertySet set;
            return set.readFromStream (in);
        }
        // Text the framework could not read is no danger; what its parser would
        // recurse on, expand or loop on is.
        const juce::String text = file.loadFileAsString();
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
        return file.moveFileTo (aside) || file.deleteFile();
    }
}
