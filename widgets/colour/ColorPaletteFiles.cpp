/*
 * Stores named colour palettes on disk and reads them back. Saving turns colour words into
 * numbered property keys and a swatch picture, prepares both files completely, then swaps them
 * into place. Reading goes the other way: bounded bytes, XML, property set, colour count, then one
 * word per colour, and the first check that fails ends it with a message. Names pass one check
 * before they become a path, and deletion accepts only files directly in the palette folder. No
 * state is kept between calls.
 */
#include "widgets/colour/ColorPaletteFiles.h"
#include "platform/StoredFileReading.h"

#include "core/formats/SafeXml.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/palette/ColourPalette.h"
#include "platform/AppEnvironment.h"

#include <juce_graphics/juce_graphics.h>

namespace ColorPaletteFiles
{
namespace
{
/** A whole decimal number, optionally signed and surrounded by blanks. */
bool readWholeNumber (const juce::String& text, int& value)
{
    // Eleven characters are just enough for "-2147483648", and they keep the 64-bit conversion
    // below from overflowing.
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || trimmed.length() > 11)
        return false;
    const auto digits = trimmed.startsWithChar ('-') || trimmed.startsWithChar ('+') ? trimmed.substring (1) : trimmed;
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789"))
        return false;
    // The length check still lets through numbers an int can't hold: "99999999999" has eleven
    // digits, fits 64 bits and is refused by the range test. The caller's value changes only on
    // success, so a default placed there survives a refusal.
    const auto wide = trimmed.getLargeIntValue();
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return false;
    value = (int) wide;
    return true;
}

ReadResult refused (const juce::File& file, const juce::String& why)
{
    ReadResult r;
    r.error = "The palette \"" + file.getFileNameWithoutExtension() + "\" can't be read: " + why;
    return r;
}
} // namespace

juce::File getPaletteFolder()
{
    return AppEnvironment::getApplicationDataFolder().getChildFile ("ColorPalettes");
}

bool isValidPaletteName (const juce::String& name)
{
    // Dots inside a name are allowed as long as they are neither first nor doubled, so "a.b"
    // passes and becomes "a.b.qpl".
    return name.isNotEmpty() && name.length() <= 100 && AppEnvironment::isPlainFileName (name)
           && ! name.startsWithChar ('.') && ! name.contains ("..") && ! name.containsAnyOf ("/\\:*?\"<>|");
}

juce::File paletteFileFor (const juce::String& name)
{
    if (! isValidPaletteName (name))
        return {};
    return getPaletteFolder().getChildFile (name + ".qpl");
}

juce::File previewFileFor (const juce::File& paletteFile)
{
    return juce::File (paletteFile.getFullPathName().replace (".qpl", ".jpg"));
}

juce::Array<juce::File> findPaletteFiles()
{
    const auto folder = getPaletteFolder();
    if (! folder.isDirectory())
        return {};
    return folder.findChildFiles (juce::File::findFiles, false, "*.qpl");
}

ReadResult readPaletteFile (const juce::File& file)
{
    // The size limit is applied by the read itself, so the parser below never gets more than
    // kMaxFileBytes.
    juce::MemoryBlock bytes;
    switch (StoredFileReading::read (file, (std::size_t) kMaxFileBytes, bytes))
    {
        case StoredFileReading::Outcome::read:     break;
        case StoredFileReading::Outcome::missing:  return refused (file, "the file is missing.");
        case StoredFileReading::Outcome::notAFile: return refused (file, "it is not a regular file.");
        case StoredFileReading::Outcome::tooLarge: return refused (file, "the file is too large.");
        case StoredFileReading::Outcome::failed:   return refused (file, "the file could not be read.");
    }
    if (bytes.getSize() == 0)
        return refused (file, "the file is empty.");

    const auto xml = SafeXml::parse (bytes.toString());
    if (xml == nullptr)
        return refused (file, "it is not a palette file.");
    if (! xml->hasTagName ("plist") || xml->getFirstChildElement() == nullptr
        || ! xml->getFirstChildElement()->hasTagName ("dict"))
        return refused (file, "it holds no colour list.");

    SxPropertySet set;
    set.readFromXml (*xml);

    // The default holds only when the key is absent; a key that is present but damaged refuses the
    // file. A stored count of 0 is accepted and gives an empty palette that is still ok.
    int count = kDefaultCount;
    if (set.containsKey ("totalColors"))
        if (! readWholeNumber (set.getValue ("totalColors"), count) || count < 0 || count > kMaxColours)
            return refused (file, "its colour count is damaged.");

    ReadResult result;
    result.colours.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const juce::String index (i);
        // The order alpha, red, green, blue matches both the key names below and the byte order of
        // the packed word. A colour with none of its keys stays opaque white.
        int channel[4] = { 255, 255, 255, 255 };
        const char* keys[4] = { "ColorAlpha", "ColorRed", "ColorGreen", "ColorBlue" };
        for (int c = 0; c < 4; ++c)
        {
            const auto key = keys[c] + index;
            if (set.containsKey (key) && ! readWholeNumber (set.getValue (key), channel[c]))
                return refused (file, "colour " + juce::String (i + 1) + " is damaged.");
        }
        // Each channel keeps its low eight bits, so a stored 256 becomes 0 and -1 becomes 255.
        // Alpha 255, red 16, green 32 and blue 48 pack to 0x302010ff.
        result.colours.push_back ((uint32_t) (channel[0] & 0xff) | ((uint32_t) (channel[1] & 0xff) << 8)
                                  | ((uint32_t) (channel[2] & 0xff) << 16) | ((uint32_t) (channel[3] & 0xff) << 24));
    }
    // Set only after every colour has passed. A refusal returns a fresh result, so colours read
    // before the damaged one never reach the caller.
    result.ok = true;
    return result;
}

bool savePalette (const juce::String& name, const std::vector<uint32_t>& colours, juce::String* error)
{
    // Stores the message if the caller asked for one and returns false, so that each failing step
    // can leave with a single return.
    auto fail = [error] (const juce::String& why)
    {
        if (error != nullptr)
            *error = why;
        return false;
    };

    const auto paletteFile = paletteFileFor (name);
    if (paletteFile == juce::File())
        return fail ("A palette name must be a plain name: \"" + name + "\" is not.");
    if (! getPaletteFolder().createDirectory())
        return fail ("The palette folder could not be created.");

    SxPropertySet set;
    // Colours past kMaxColours are dropped without an error; the count written is therefore one
    // that readPaletteFile accepts.
    const int count = (int) juce::jmin (colours.size(), (size_t) kMaxColours);
    set.setInt ("totalColors", count);
    for (int i = 0; i < count; ++i)
    {
        const juce::String index (i);
        const auto word = colours[(size_t) i];
        set.setInt ("ColorRed" + index, (int) ((word >> 8) & 0xff));
        set.setInt ("ColorGreen" + index, (int) ((word >> 16) & 0xff));
        set.setInt ("ColorBlue" + index, (int) ((word >> 24) & 0xff));
        set.setInt ("ColorAlpha" + index, (int) (word & 0xff));
    }

    // The preview: the colours as a grid of swatches.
    juce::MemoryOutputStream jpeg;
    {
        // The picture is encoded in memory before a file is touched, so running out of memory or a
        // failed encoding leaves an existing palette as it was.
        auto swatches = sxAdopt (SxImageRgbaBytes::createBlank (200, 200));
        if (swatches == nullptr)
            return fail ("There is not enough memory for the palette preview.");
        drawColourSwatchGrid (*swatches, ColourList (colours.begin(), colours.begin() + count));
        juce::JPEGImageFormat format;
        format.setQuality (0.8f);
        if (! format.writeImageToStream (toJuceImage (*swatches), jpeg))
            return fail ("The palette preview could not be encoded.");
    }

    const auto xml = set.createXml();
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    const auto text = xml->toString (format);

    // Both new files are written out in full under temporary names before either one replaces its
    // target. On an early return the TemporaryFile destructors remove what is left of them.
    juce::TemporaryFile paletteTemp (paletteFile), previewTemp (previewFileFor (paletteFile));
    if (! paletteTemp.getFile().replaceWithText (text, false, false, "\n")
        || ! previewTemp.getFile().replaceWithData (jpeg.getData(), jpeg.getDataSize()))
        return fail ("The palette \"" + name + "\" could not be written.");
    if (! paletteTemp.overwriteTargetFileWithTemporary() || ! previewTemp.overwriteTargetFileWithTemporary())
        return fail ("The palette \"" + name + "\" could not be saved.");
    return true;
}

bool deletePalette (const juce::File& paletteFile)
{
    // Compares the direct parent, so a file in a subfolder is refused as well as one elsewhere on
    // the disk.
    if (paletteFile == juce::File() || paletteFile.getParentDirectory() != getPaletteFolder())
        return false;
    // If the palette can't be deleted its preview stays too, and the palette list can go on
    // showing the row.
    if (! paletteFile.deleteFile())
        return false;
    return previewFileFor (paletteFile).deleteFile();
}
} // namespace ColorPaletteFiles
