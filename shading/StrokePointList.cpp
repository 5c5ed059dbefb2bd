/*
 * Converts stroke points to and from the text kept in a property set. Saving goes one way, from
 * points to a binary block to base-64 text, and produces only the current layout. Loading tries
 * XML first and otherwise decodes the text into a block, whose first integer selects the binary
 * layout. Stored counts are treated as upper limits and cut down to what the data can hold before
 * memory is reserved.
 */
#include "shading/StrokePointList.h"

#include "core/formats/DataEncoding.h"
#include "core/formats/SxPropertySet.h"

#include <algorithm>
#include <cstring>

namespace
{
    /** Little-endian reads over a block that give 0 for bytes past its end. */
    struct BlockReader
    {
        const std::uint8_t* data;
        std::size_t size;
        std::size_t pos = 0;

        std::uint32_t readWord() noexcept
        {
            std::uint32_t v = 0;
            // The position advances even past the end, so later fields keep their places. A word
            // cut off after the bytes 1 and 2 reads as 513.
            for (int i = 0; i < 4; ++i, ++pos)
                if (pos < size)
                    v |= (std::uint32_t) data[pos] << (8 * i);
            return v;
        }

        std::int32_t readInt() noexcept { return (std::int32_t) readWord(); }

        float readFloat() noexcept
        {
            const auto w = readWord();
            float f;
            // Copies the bits unchanged; a cast would convert the integer's value instead.
            std::memcpy (&f, &w, sizeof (f));
            return f;
        }

        /** Records of the given size that start inside the block from here. */
        std::size_t recordsStartingInside (std::size_t recordSize) const noexcept
        {
            // Rounds up so that a record cut short still counts: 50 bytes left with records of 24
            // give 3. The first test keeps the unsigned subtraction from wrapping.
            return pos >= size ? 0 : (size - pos + recordSize - 1) / recordSize;
        }
    };
}

namespace StrokePointList
{
    juce::MemoryBlock encodeBlock (const std::vector<StrokePoint>& points)
    {
        juce::MemoryOutputStream out (8 + 24 * points.size());
        out.writeInt (kVersion);
        out.writeInt ((int) points.size());
        // The field order must match the reads in decodeBlock, since the block holds no names or
        // tags.
        for (const auto& p : points)
        {
            out.writeFloat (p.x);
            out.writeFloat (p.y);
            out.writeFloat (p.pressure);
            out.writeFloat (p.orientation);
            out.writeFloat (p.tiltX);
            out.writeFloat (p.tiltY);
        }
        return out.getMemoryBlock();
    }

    void decodeBlock (const void* data, std::size_t size, std::vector<StrokePoint>& points)
    {
        // A null block gets size 0, so each read gives 0 and the function ends at the second count
        // check without adding points.
        BlockReader in { static_cast<const std::uint8_t*> (data), data != nullptr ? size : 0 };

        if (in.readInt() == kVersion)
        {
            const std::int32_t count = in.readInt();
            if (count <= 0)
                return;
            // A count of 1000000 in a block of 56 bytes gives 2, as only 48 bytes follow the
            // header.
            const std::size_t n = std::min ((std::size_t) count, in.recordsStartingInside (24));
            points.reserve (points.size() + n);
            for (std::size_t i = 0; i < n; ++i)
            {
                StrokePoint p;
                p.x = in.readFloat();
                p.y = in.readFloat();
                p.pressure = in.readFloat();
                p.orientation = in.readFloat();
                p.tiltX = in.readFloat();
                p.tiltY = in.readFloat();
                points.push_back (p);
            }
            return;
        }

        // The first word was not a version but the count itself, so reading starts over.
        in.pos = 0;
        const std::int32_t count = in.readInt();
        if (count <= 0)
            return;
        const std::size_t n = std::min ((std::size_t) count, in.recordsStartingInside (8));
        points.reserve (points.size() + n);
        for (std::size_t i = 0; i < n; ++i)
        {
            StrokePoint p;
            p.x = in.readFloat();
            p.y = in.readFloat();
            points.push_back (p);
        }
    }
}

void loadStrokePoints (std::vector<StrokePoint>& points, const SxPropertySet& set, const juce::String& key)
{
    // Clearing first means that every early return below leaves an empty list, and that
    // decodeBlock, which appends, starts from nothing.
    points.clear();

    if (const auto xml = set.getXmlValue (key))
    {
        SxPropertySet nested;
        nested.readFromXml (*xml);
        const auto pairs = nested.getPairMap();
        const auto number = [&pairs] (const juce::String& name)
        {
            const auto it = pairs.find (name);
            return it != pairs.end() ? it->second.getDoubleValue() : 0.0;
        };

        const auto countPair = pairs.find ("Count");
        const int count = countPair != pairs.end() ? countPair->second.getIntValue() : 0;
        if (count <= 0)
            return;

        // Missing coordinates read as 0, but the list ends with the last point that
        // has a key, and holds no more points than the stored text has characters:
        // a crafted count can't make more.
        int last = -1;
        for (const auto& pair : pairs)
            last = std::max ({ last, SxPropertySet::indexInKey (pair.first, "Item=", "ValueX", count),
                               SxPropertySet::indexInKey (pair.first, "Item=", "ValueY", count) });

        // Starting last at -1 makes n = 0 when no item key is found. With Count 5 and keys only
        // for items 0 and 2, n is 3 and item 1 becomes (0, 0).
        const int n = std::min (last + 1, set.getValue (key, {}).length());
        points.reserve ((std::size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const juce::String item ("Item=" + juce::String (i));
            StrokePoint p;
            p.x = (float) number (item + "ValueX");
            p.y = (float) number (item + "ValueY");
            points.push_back (p);
        }
        return;
    }

    const auto text = set.getValue (key, {});
    if (text.isEmpty())
        return;

    juce::MemoryBlock block;
    if (! DataEncoding::fromBase64Block (text, block))
        return;

    StrokePointList::decodeBlock (block.getData(), block.getSize(), points);
}

void saveStrokePoints (const std::vector<StrokePoint>& points, SxPropertySet& set, const juce::String& key)
{
    // An empty list still stores a block, 8 bytes with a count of 0. Points loaded from an older
    // layout are written back in the current one.
    const auto block = StrokePointList::encodeBlock (points);
    set.setString (key, DataEncoding::toBase64Block (block.getData(), block.getSize()));
}
