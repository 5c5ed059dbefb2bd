#include "core/formats/ContentBundle.h"

#include "core/formats/ContentBundleFormat.h"
#include "core/formats/DataEncoding.h"
#include "core/formats/DecodedImages.h"
#include "core/formats/FrameworkImageDecoding.h"
#include "core/formats/ImageFileLoading.h"
#include "core/formats/SafeXml.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/formats/SxPropertySet.h"
#include "core/system/RowBands.h"
#include "platform/AppEnvironment.h"

#include <limits>
#include <mutex>
#include <new>
#include <unordered_map>

namespace
{
    struct BundleIndex
    {
        std::vector<ContentBundleGroup> groups;
        int binaryFileVersion = 0;
    };

    /** The most pixels a bundle picture may state for each of its bytes. */
    constexpr juce::int64 kMaxPixelsPerByte = 8 * (juce::int64) DataEncoding::kMaxInflateRatio;

    /** True when the entry is a picture whose header states a size that its bytes
        can hold and whose decoded pixels fit the decompression budget: checked
        before anything is decoded or allocated. */
    bool fitsDecodeBudget (const juce::MemoryBlock& bytes)
    {
        int width = 0, height = 0;
        if (! FrameworkImageDecoding::readStatedSize (bytes.getData(), bytes.getSize(), width, height))
            return false;
        // No picture the bundle holds packs more pixels into a byte than a deflate
        // stream at one bit a pixel or a Huffman-coded JPEG at one bit an 8 x 8
        // block can.
        const juce::int64 pixels = (juce::int64) width * height;
        return pixels <= FrameworkImageDecoding::kMaxPixels
            && pixels <= (juce::int64) bytes.getSize() * kMaxPixelsPerByte
            && pixels * 4 <= ContentBundle::kMaxDecodedPictureBytes;
    }

    /** The colour byte a premultiplied round trip leaves, by alpha and colour byte:
        PackedArgb::unpremultiplied (PackedArgb::premultiplied (w)) worked out once
        for every pair (each colour byte of the word goes through it on its own). */
    struct PremultipliedRoundTrip
    {
        std::uint8_t bytes[256][256];

        PremultipliedRoundTrip()
        {
            for (std::uint32_t a = 0; a < 256; ++a)
                for (std::uint32_t c = 0; c < 256; ++c)
                    bytes[a][c] = (std::uint8_t) (PackedArgb::unpremultiplied (PackedArgb::premultiplied (a | (c << 8))) >> 8);
        }
    };

    /** Gives every pixel of the picture the colours the premultiplied round trip gives it. */
    void applyPremultipliedRoundTrip (SxImageRgbaBytes& image)
    {
        static const PremultipliedRoundTrip table;
        const int width = image.width;
        runRowBands (image.height, width, [&image, width] (int firstRow, int endRow)
        {
            std::uint32_t* p = image.pixels + (std::size_t) firstRow * (std::size_t) width;
            std::uint32_t* const end = image.pixels + (std::size_t) endRow * (std::size_t) width;
            for (; p != end; ++p)
            {
                const std::uint32_t w = *p;
                const std::uint32_t a = w & 0xffu;
                if (a == 255)
                    continue;   // opaque colours come back unchanged
                const auto& t = table.bytes[a];
                *p = a | ((std::uint32_t) t[(w >> 8) & 0xffu] << 8) | ((std::uint32_t) t[(w >> 16) & 0xffu] << 16)
                       | ((std::uint32_t) t[w >> 24] << 24);
            }
        });
    }

    std::mutex indexLock;
    std::shared_ptr<const BundleIndex> currentIndex;

    /** Reads a little-endian int64 and keeps its low 32 bits as a signed value;
        false when eight bytes don't arrive. */
    bool readLow32 (juce::InputStream& in, juce::int64& value)
    {
        std::uint8_t b[8];
        if (in.read (b, 8) != 8)
            return false;
        value = (juce::int32) juce::ByteOrder::littleEndianInt (b);
        return true;
    }

    /** Reads up to `size` bytes from the stream's position without trusting the
        size for the allocation. */
    juce::MemoryBlock readUpTo (juce::InputStream& in, juce::int64 size)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream sink (block, false);
        sink.writeFromInputStream (in, size);
        sink.flush();
        block.setSize ((size_t) sink.getDataSize());
        return block;
    }

    ContentBundleGroup makeGroup (const juce::String& name, const juce::String& value)
    {
        ContentBundleGroup group;
        group.name = name;

        const auto xml = SafeXml::parse (value);
        if (xml == nullptr)
        {
            group.optionText = value;
            return group;
        }

        SxPropertySet set;
        set.readFromXml (*xml);

        // Look the keys up through a map: the count may be anything.
        const auto values = set.getPairMap();

        const auto lookup = [&values] (const juce::String& key)
        {
            const auto it = values.find (key);
            return it != values.end() ? it->second : juce::String();
        };

        // Only entries whose name is stored exist; a larger count lists no more.
        // A group can't list more entries than its set holds pairs.
        const int count = juce::jlimit (0, (int) values.size(), lookup (ContentBundleFormat::kCountKey).getIntValue());
        for (int j = 0; j < count; ++j)
        {
            const juce::String index (j);
            const auto name = values.find (ContentBundleFormat::kNameKey + index);
            if (name == values.end())
                continue;
            group.entryNames.add (name->second);
            group.entryLocations.add (lookup (ContentBundleFormat::kLocationKey + index).getIntValue());
            group.entrySizes.add (lookup (ContentBundleFormat::kSizeKey + index).getIntValue());
        }
        group.count = group.entryNames.size();
        return group;
    }

    std::shared_ptr<const BundleIndex> readIndex()
    {
        auto index = std::make_shared<BundleIndex>();

        auto in = ContentBundle::openBundleStream();
        const juce::int64 total = in->getTotalLength();

        juce::int64 offset = 0, length = 0;
        if (! readLow32 (*in, offset) || offset < ContentBundleFormat::kOffsetBytes
             || (total >= 0 && offset > total - ContentBundleFormat::kLengthBytes)
             || ! in->setPosition (offset) || ! readLow32 (*in, length) || length < 0)
            return index;

        const auto bytes = readUpTo (*in, length);
        in.reset();

        // The writer compresses the index once at most, and no deflate stream
        // inflates beyond kMaxInflateRatio times its bytes: all nested layers
        // together get no more than that.
        SxPropertySet set;
        juce::MemoryInputStream indexStream (bytes, false);
        set.readFromStream (indexStream, std::min<juce::int64> (SxPropertySet::kDefaultMaxInflatedBytes,
                                                                (juce::int64) bytes.getSize() * (juce::int64) DataEncoding::kMaxInflateRatio));

        auto& pairs = set.getAllProperties();
        index->binaryFileVersion = pairs.getValue (ContentBundleFormat::kVersionKey, {}).getIntValue();
        for (int i = 0; i < pairs.size(); ++i)
            index->groups.push_back (makeGroup (pairs.getAllKeys()[i], pairs.getAllValues()[i]));

        return index;
    }

    /** The index held, loaded first when it is missing or empty. */
    std::shared_ptr<const BundleIndex> getIndex()
    {
        const std::lock_guard<std::mutex> sl (indexLock);
        if (currentIndex == nullptr || currentIndex->groups.empty())
            currentIndex = readIndex();
        return currentIndex;
    }

    /** The stored name of an entry when found. */
    struct EntryRef
    {
        int location = 0, size = 0;
    };

    std::optional<EntryRef> findEntry (const BundleIndex& index, const juce::String& group, const juce::String& name)
    {
        for (const auto& g : index.groups)
        {
            if (g.name != group)
                continue;
            for (int j = 0; j < g.count; ++j)
                if (ContentBundleFormat::nameMatches (g.entryNames[j], name))
                    return EntryRef { g.entryLocations[j], g.entrySizes[j] };
        }
        return std::nullopt;
    }
}

namespace ContentBundle
{
    std::unique_ptr<juce::InputStream> openBundleStream()
    {
        if (auto supplied = AppEnvironment::openContentBundleStream())
            return supplied;

        const auto fileName = AppEnvironment::getContentBundleName() + ContentBundleFormat::kFileExtension;
        const auto file = AppEnvironment::isPlainFileName (fileName) ? AppEnvironment::getProgramFolder().getChildFile (fileName)
                                                                     : juce::File();
        if (file == juce::File())
            return std::make_unique<juce::MemoryInputStream> (nullptr, 0, false);
        return std::make_unique<juce::FileInputStream> (file);
    }

    void loadBundleIndex()
    {
        auto index = readIndex();
        const std::lock_guard<std::mutex> sl (indexLock);
        currentIndex = std::move (index);
    }

    int getBinaryFileVersion()
    {
        return getIndex()->binaryFileVersion;
    }

    std::vector<ContentBundleGroup> getGroups()
    {
        return getIndex()->groups;
    }

    std::optional<juce::MemoryBlock> readBundleEntry (const juce::String& group, const juce::String& name)
    {
        const auto index = getIndex();
        const auto entry = findEntry (*index, group, name);
        if (! entry || entry->location < 0 || entry->size < 0)
            return std::nullopt;

        auto in = openBundleStream();
        const juce::int64 total = in->getTotalLength();
        if (total >= 0 && (juce::int64) entry->location + entry->size > total)
            return std::nullopt;   // the range runs past the end of the bundle
        if (! in->setPosition (entry->location))
            return std::nullopt;

        auto bytes = readUpTo (*in, entry->size);
        if ((juce::int64) bytes.getSize() != entry->size)
            return std::nullopt;

        if (index->binaryFileVersion > 0)
            ContentBundleFormat::scramble (bytes.getData(), bytes.getSize());
        return bytes;
    }

    int countBundleImages (const juce::String& group)
    {
        const auto index = getIndex();
        for (const auto& g : index->groups)
            if (g.name == group)
                return g.count;
        return 0;
    }

    juce::StringArray listBundleImageNames (const juce::String& group, bool asStored)
    {
        const auto index = getIndex();
        juce::StringArray names;
        for (const auto& g : index->groups)
            if (g.name == group)
                for (const auto& n : g.entryNames)
                    names.add (asStored ? n : ContentBundleFormat::getShortName (n));
        return names;
    }

    void loadBundleData (const juce::String& group, const juce::String& name, juce::MemoryBlock& block)
    {
        if (const auto bytes = readBundleEntry (group, name))
            block.append (bytes->getData(), bytes->getSize());
    }

    juce::Image loadBundleJuceImage (const juce::String& group, const juce::String& name)
    {
        const auto bytes = readBundleEntry (group, name);
        if (! bytes || ! fitsDecodeBudget (*bytes))
            return {};
        return FrameworkImageDecoding::decode (bytes->getData(), bytes->getSize());
    }

    SxImageRgbaBytes* loadBundleImage (const juce::String& group, const juce::String& name)
    {
        const auto bytes = readBundleEntry (group, name);
        if (! bytes || ! fitsDecodeBudget (*bytes) || bytes->getSize() > (size_t) std::numeric_limits<int>::max())
            return nullptr;

        // Decoded straight into our image: no framework image between, so the
        // picture is not copied whole twice.
        SxImageRgbaBytes* image = nullptr;
        try
        {
            image = decodeImage (bytes->getData(), (int) bytes->getSize(), nullptr);
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
        if (image == nullptr)
            return nullptr;

        // Bundle pictures have always reached the program through the framework's
        // premultiplied image; their colours keep the values that trip gives.
        applyPremultipliedRoundTrip (*image);
        return image;
    }

    SxImageAlphaByte* loadBundleAlphaImage (const juce::String& group, const juce::String& name)
    {
        return DecodedImages::toAlphaImageReleasing (loadBundleImage (group, name));
    }

    juce::StringArray listBundleGroups()
    {
        const auto index = getIndex();
        juce::StringArray names;
        for (const auto& g : index->groups)
            if (g.count > 0)
                names.add (g.name);
        return names;
    }

    juce::String getBundleOption (const juce::String& group, const juce::String& key)
    {
        const auto index = getIndex();
        const auto recordName = group + ContentBundleFormat::kOptionSuffix;

        for (const auto& g : index->groups)
        {
            if (g.name != recordName)
                continue;

            juce::StringArray tokens;
            tokens.addTokens (g.optionText, " \t\r\n", "\"");
            tokens.removeEmptyStrings();
            const int i = tokens.indexOf (key);
            return (i >= 0 && i + 1 < tokens.size()) ? tokens[i + 1] : juce::String();
        }
        return {};
    }
}
