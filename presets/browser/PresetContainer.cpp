/*
 * Packs settings and a thumbnail into one file and reads that file and its older forms back.
 * Reading goes from readFile to read, which picks a form by the first word and, when no header
 * matches, by the kind of reader asking. The form's own function then finds the settings and
 * passes them to readSettingsBlock or readXmlSettings. Each step checks lengths before it touches
 * the bytes, and an error text travels back up until failure turns it into an empty result.
 * Thumbnails take a separate, shorter path that never parses the settings.
 */
#include "presets/browser/PresetContainer.h"

#include "core/formats/DataEncoding.h"
#include "core/formats/FrameworkImageDecoding.h"
#include "core/formats/SafeXml.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/store/ImagePersistence.h"
#include "core/system/AtomicFileSave.h"
#include "platform/StoredFileReading.h"

#include <cstring>

namespace PresetContainer
{
namespace
{
    std::int32_t readInt32 (const std::uint8_t* p) noexcept
    {
        // Built byte by byte, so neither the machine's byte order nor the pointer's alignment
        // matters. The bytes are widened to unsigned first, as a top byte of 0x80 or more would
        // otherwise be shifted into the sign bit.
        return (std::int32_t) ((std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16)
                               | ((std::uint32_t) p[3] << 24));
    }

    /** The first word of the file; a file of fewer than four bytes reads 0. */
    std::int32_t firstWord (const std::uint8_t* p, std::size_t size) noexcept
    {
        return size >= 4 ? readInt32 (p) : 0;
    }

    // Starts from a fresh Contents, so settings already read by the caller are dropped. The form
    // is then the default one, whatever form was being read.
    Contents failure (const juce::String& error)
    {
        Contents c;
        c.error = error;
        return c;
    }

    /** The length of a complete plain binary form at the start of the block: the
        pair count, then that many pairs of zero-terminated key and value. Zero when
        the count is negative or too large, or a pair is cut off. */
    std::size_t plainFormLength (const std::uint8_t* p, std::size_t size) noexcept
    {
        if (size < 4)
            return 0;
        const std::int32_t count = readInt32 (p);
        // The count comes from the file, so it is bounded before it drives the loop.
        if (count < 0 || count > SxPropertySet::kMaxPairsPerRead)
            return 0;
        std::size_t at = 4;
        // Two strings per pair. With a count of 1 and the pair "a", "b" the position goes 4, 6, 8
        // and the length is 8; a count of 0 gives 4.
        for (std::int32_t i = 0; i < 2 * count; ++i)
        {
            // After a string that ends the block, at equals size; the test then stops the search
            // from starting past the end.
            const void* end = at < size ? std::memchr (p + at, 0, size - at) : nullptr;
            if (end == nullptr)
                return 0;
            at = (std::size_t) ((const std::uint8_t*) end - p) + 1;
        }
        return at;
    }

    /** Fills the set from a settings block that must be exactly one complete
        binary form (plain or compressed); an error text otherwise. */
    juce::String readSettingsBlock (const std::uint8_t* p, std::size_t size, bool mustFillBlock, SxPropertySet& set)
    {
        // Declared outside the branch because p points into it until the settings are read.
        juce::MemoryBlock inflated;
        if (size >= 4 && readInt32 (p) == SxPropertySet::kCompressedMagic)
        {
            // The output limit keeps a small file from unpacking into a huge block of memory.
            const auto status = DataEncoding::inflateZlib (p + 4, size - 4, (std::size_t) SxPropertySet::kDefaultMaxInflatedBytes,
                                                           inflated);
            if (status == DataEncoding::InflateStatus::tooLarge)
                return "The settings are too large.";
            if (status != DataEncoding::InflateStatus::complete)
                return "The settings are damaged or cut off.";
            p = (const std::uint8_t*) inflated.getData();
            size = inflated.getSize();
            mustFillBlock = true;   // the zlib stream marks the block's end
        }

        // The whole form is measured before the set sees any of it, so a block that is cut off
        // never fills the set halfway.
        const std::size_t length = plainFormLength (p, size);
        if (length == 0 || (mustFillBlock && length != size))
            return "The settings are damaged or cut off.";

        // The stream does not copy the bytes; it is given the measured length only, so it cannot
        // run into whatever follows.
        juce::MemoryInputStream in (p, length, false);
        if (! set.readFromStream (in))
            return "The settings are damaged.";
        // A count of 0 is a complete form and passes the length check, so it has to be refused
        // here.
        if (set.getAllProperties().size() == 0)
            return "The file holds no settings.";
        return {};
    }

    /** Reads a property list from XML text into the set. */
    juce::String readXmlSettings (const juce::String& text, SxPropertySet& set)
    {
        auto xml = SafeXml::parse (text);
        if (xml == nullptr || ! xml->hasTagName ("plist"))
            return "The file is not a preset, layer preset or project of this program, or it is damaged.";
        set.readFromXml (*xml);
        if (set.getAllProperties().size() == 0)
            return "The file holds no settings.";
        return {};
    }

    Contents readCurrent (const std::uint8_t* p, std::size_t size)
    {
        // This makes the reads at 4 and 8 valid and keeps the subtraction of the header size below
        // from wrapping.
        if (size < (std::size_t) kHeaderSize)
            return failure ("The file is cut off.");
        Contents c;
        c.form = Form::current;
        const std::int32_t offset = readInt32 (p + 4), length = readInt32 (p + 8);
        std::size_t settingsEnd = size;
        bool exact = false;
        // A header that was never completed (both 0) still holds its settings; any
        // other header must describe the file exactly, or the file was cut off.
        if (offset != 0 || length != 0)
        {
            // The sum is taken in 64 bits, as two large 32-bit values could overflow. For 100
            // bytes of settings and a 5000 byte thumbnail the offset is 112 and the file must have
            // exactly 5112 bytes.
            if (offset < kHeaderSize || length < 0 || (std::uint64_t) offset + (std::uint64_t) length != (std::uint64_t) size)
                return failure ("The file is cut off or damaged (its header does not match its size).");
            settingsEnd = (std::size_t) offset;
            exact = true;
            c.thumbnailOffset = offset;
            c.thumbnailLength = length;
        }
        // With an unfinished header the block runs to the end of the file and may have bytes left
        // over after plain settings.
        const juce::String error = readSettingsBlock (p + kHeaderSize, settingsEnd - kHeaderSize, exact, c.settings);
        if (error.isNotEmpty())
            return failure (error);
        c.ok = true;
        return c;
    }

    Contents readOlder (const std::uint8_t* p, std::size_t size)
    {
        Contents c;
        c.form = Form::older;
        // The word has already matched, so there are at least 4 bytes. No thumbnail is expected,
        // so the settings must fill the rest.
        const juce::String error = readSettingsBlock (p + 4, size - 4, true, c.settings);
        if (error.isNotEmpty())
            return failure (error);
        c.ok = true;
        return c;
    }

    Contents readLegacyPreset (const std::uint8_t* p, std::size_t size)
    {
        Contents c;
        c.form = Form::legacyXml;
        const juce::String error = readXmlSettings (DataEncoding::textFromUtf8 ((const char*) p, size), c.settings);
        if (error.isNotEmpty())
            return failure (error);
        c.ok = true;
        return c;
    }

    Contents readLegacyProject (const std::uint8_t* p, std::size_t size)
    {
        // Four skipped bytes and at least one byte of text or its terminator.
        if (size < 5)
            return failure ("The file is not a project of this program, or it is cut off.");
        const void* end = std::memchr (p + 4, 0, size - 4);
        if (end == nullptr)
            return failure ("The project is cut off (its settings text does not end).");
        const std::size_t textEnd = (std::size_t) ((const std::uint8_t*) end - p);

        Contents c;
        c.form = Form::legacyProject;
        const juce::String error = readXmlSettings (DataEncoding::textFromUtf8 ((const char*) p + 4, textEnd - 4), c.settings);
        if (error.isNotEmpty())
            return failure (error);

        // The photo's compressed body must be all there: the image reader keeps
        // whatever a cut-off stream delivers.
        const std::uint8_t* image = p + textEnd + 1;
        // Cannot wrap, since the terminator lies inside the data; it is 0 when the text ends the
        // file.
        const std::size_t imageSize = size - textEnd - 1;
        // The photo comes either as a marker word, a length and a zlib body, or as a bare zlib
        // stream.
        if (imageSize >= 8 && readInt32 (image) == ImagePersistence::kImageStreamMagic)
        {
            const std::int32_t length = readInt32 (image + 4);
            if (length < 0 || (std::uint64_t) length > imageSize - 8)
                return failure ("The project's photo is cut off.");
            // Unpacked only to prove that the stream is complete; the photo itself is read again
            // from the start of its data below.
            juce::MemoryBlock body;
            if (DataEncoding::inflateZlib (image + 8, (std::size_t) length, (std::size_t) SxPropertySet::kDefaultMaxInflatedBytes, body)
                != DataEncoding::InflateStatus::complete)
                return failure ("The project's photo is damaged or cut off.");
        }
        else
        {
            juce::MemoryBlock body;
            if (DataEncoding::inflateZlib (image, imageSize, (std::size_t) SxPropertySet::kDefaultMaxInflatedBytes, body)
                != DataEncoding::InflateStatus::complete)
                return failure ("The project's photo is damaged or cut off.");
        }
        juce::MemoryInputStream in (image, imageSize, false);
        c.legacyPhoto = sxAdopt (ImagePersistence::readFromStream (in));
        // The reader may still return nothing or a picture without area, and neither counts as a
        // project.
        if (c.legacyPhoto == nullptr || c.legacyPhoto->width < 1 || c.legacyPhoto->height < 1)
            return failure ("The project's photo is damaged or cut off.");
        c.ok = true;
        return c;
    }
}

juce::MemoryBlock encode (const SxPropertySet& settings, const juce::MemoryBlock& thumbnailJpeg, bool compressed)
{
    // The settings are written to their own block first, because the header in front of them needs
    // their size.
    juce::MemoryOutputStream block;
    if (compressed)
        settings.writeCompressedToStream (block);
    else
        settings.writeToStream (block);

    const auto offset = (std::int32_t) (kHeaderSize + block.getDataSize());
    juce::MemoryOutputStream out;
    out.writeInt (kMagic);
    out.writeInt (offset);
    // An empty thumbnail is allowed: the length is 0 and the offset equals the file size, which
    // readCurrent accepts and readThumbnail takes as no picture.
    out.writeInt ((std::int32_t) thumbnailJpeg.getSize());
    out.write (block.getData(), block.getDataSize());
    out.write (thumbnailJpeg.getData(), thumbnailJpeg.getSize());
    return out.getMemoryBlock();
}

bool writeFile (const juce::File& file, const SxPropertySet& settings, const juce::MemoryBlock& thumbnailJpeg,
                bool compressed, juce::String& error)
{
    const juce::MemoryBlock bytes = encode (settings, thumbnailJpeg, compressed);
    // The same limit as in read, checked before the disk is touched, so nothing is saved that
    // could not be opened again.
    if ((juce::int64) bytes.getSize() > kMaxFileBytes)
    {
        error = "The document is too large to save.";
        return false;
    }
    if (! file.getParentDirectory().createDirectory())
    {
        error = "Could not create the folder " + file.getParentDirectory().getFullPathName();
        return false;
    }
    if (! AtomicFileSave::save (file, bytes.getData(), bytes.getSize()))
    {
        error = "Could not write " + file.getFullPathName();
        return false;
    }
    return true;
}

// The two headers are accepted for every kind of reader; the reader matters only when neither is
// found. Null data counts as an empty file.
Contents read (const void* data, std::size_t size, Reader reader)
{
    const auto* p = (const std::uint8_t*) data;
    if (p == nullptr)
        size = 0;
    if ((juce::int64) size > kMaxFileBytes)
        return failure ("The file is too large.");

    const std::int32_t word = firstWord (p, size);
    if (word == kMagic)
        return readCurrent (p, size);
    if (word == kOldMagic)
        return readOlder (p, size);

    switch (reader)
    {
        case Reader::preset:      return readLegacyPreset (p, size);
        case Reader::project:     return readLegacyProject (p, size);
        case Reader::layerPreset: break;
    }
    return failure ("The file is not a layer preset of this program, or it is damaged.");
}

Contents readFile (const juce::File& file, Reader reader)
{
    juce::MemoryBlock bytes;
    // A file that cannot be read gives the same kind of failed Contents as a damaged one, so
    // callers have only one case to handle.
    if (const auto outcome = StoredFileReading::read (file, (std::size_t) kMaxFileBytes, bytes);
        outcome != StoredFileReading::Outcome::read)
        return failure (StoredFileReading::describe (outcome, file));
    return read (bytes.getData(), bytes.getSize(), reader);
}

juce::Image readThumbnail (const void* data, std::size_t size)
{
    const auto* p = (const std::uint8_t*) data;
    if (p == nullptr || size < (std::size_t) kHeaderSize || firstWord (p, size) != kMagic)
        return {};
    const std::int32_t offset = readInt32 (p + 4);
    // An unfinished header has offset 0 and fails here, as does an offset at the end of the file.
    // The test for the lower bound comes first, so the cast never sees a negative number.
    if (offset < kHeaderSize || (std::size_t) offset >= size)
        return {};
    // Takes everything from the offset to the end of the data; the stored length is not used.
    return FrameworkImageDecoding::decode (p + offset, size - (std::size_t) offset);
}

juce::Image readThumbnailFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // No error text here: a file that cannot be read looks the same to the caller as one without a
    // thumbnail.
    if (StoredFileReading::read (file, (std::size_t) kMaxFileBytes, bytes) != StoredFileReading::Outcome::read)
        return {};
    return readThumbnail (bytes.getData(), bytes.getSize());
}
}
