#pragma once

// Builds EXIF blocks and JPEG header sections for the tests, in either byte order.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

/** A TIFF-structured EXIF block made of directories whose entries carry raw values. */
class ExifTestBuilder
{
public:
    explicit ExifTestBuilder (bool motorola) : motorola (motorola) {}

    struct Entry
    {
        uint16_t tag = 0, format = 0;
        uint32_t count = 0;
        Bytes value;              // encoded value (any length; > 4 goes to the data area)
        int linkTo = -1;          // directory index whose offset becomes the value
        int64_t rawOffset = -1;   // a forced 32-bit value/offset field
    };
    struct Directory
    {
        std::vector<Entry> entries;
        int next = -1;                  // directory index of the next-directory link
        int64_t rawNext = -1;           // a forced next-directory offset
    };

    bool motorola;
    std::vector<Directory> dirs { Directory() };
    int64_t firstOffsetOverride = -1;
    size_t padding = 0;                 // extra zero bytes at the end of the block

    /** Adds a directory and returns its index. */
    int addDirectory() { dirs.emplace_back(); return (int) dirs.size() - 1; }

    Bytes u16 (unsigned v) const { Bytes b (2); put16 (b.data(), v); return b; }
    Bytes u32 (uint32_t v) const { Bytes b (4); put32 (b.data(), v); return b; }
    Bytes rational (uint32_t num, uint32_t den) const
    {
        Bytes b (8); put32 (b.data(), num); put32 (b.data() + 4, den); return b;
    }
    static Bytes ascii (const std::string& s) { Bytes b (s.begin(), s.end()); b.push_back (0); return b; }

    ExifTestBuilder& add (int dir, uint16_t tag, uint16_t format, uint32_t count, Bytes value)
    {
        Entry e; e.tag = tag; e.format = format; e.count = count; e.value = std::move (value);
        dirs[(size_t) dir].entries.push_back (std::move (e));
        return *this;
    }
    ExifTestBuilder& addShort (int dir, uint16_t tag, unsigned v) { return add (dir, tag, 3, 1, u16 (v)); }
    ExifTestBuilder& addLong (int dir, uint16_t tag, uint32_t v) { return add (dir, tag, 4, 1, u32 (v)); }
    ExifTestBuilder& addRational (int dir, uint16_t tag, uint32_t n, uint32_t d) { return add (dir, tag, 5, 1, rational (n, d)); }
    ExifTestBuilder& addAscii (int dir, uint16_t tag, const std::string& s)
    {
        auto b = ascii (s); return add (dir, tag, 2, (uint32_t) b.size(), b);
    }
    ExifTestBuilder& addLink (int dir, uint16_t tag, int target)
    {
        Entry e; e.tag = tag; e.format = 4; e.count = 1; e.linkTo = target;
        dirs[(size_t) dir].entries.push_back (std::move (e));
        return *this;
    }
    ExifTestBuilder& addRaw (int dir, uint16_t tag, uint16_t format, uint32_t count, uint32_t field)
    {
        Entry e; e.tag = tag; e.format = format; e.count = count; e.rawOffset = field;
        dirs[(size_t) dir].entries.push_back (std::move (e));
        return *this;
    }

    /** The TIFF block (byte-order mark onwards). */
    Bytes tiff() const
    {
        std::vector<uint32_t> dirOffsets;
        uint32_t pos = 8;
        for (auto& d : dirs)
        {
            dirOffsets.push_back (pos);
            pos += 2 + 12 * (uint32_t) d.entries.size() + 4;
        }
        Bytes out (pos, 0);
        out[0] = out[1] = motorola ? 'M' : 'I';
        put16 (&out[2], 42);
        put32 (&out[4], firstOffsetOverride >= 0 ? (uint32_t) firstOffsetOverride : 8);

        for (size_t i = 0; i < dirs.size(); ++i)
        {
            const auto& d = dirs[i];
            uint32_t p = dirOffsets[i];
            put16 (&out[p], (unsigned) d.entries.size());
            for (size_t k = 0; k < d.entries.size(); ++k)
            {
                const auto& e = d.entries[k];
                const uint32_t ep = p + 2 + 12 * (uint32_t) k;
                put16 (&out[ep], e.tag);
                put16 (&out[ep + 2], e.format);
                put32 (&out[ep + 4], e.count);
                if (e.rawOffset >= 0)
                    put32 (&out[ep + 8], (uint32_t) e.rawOffset);
                else if (e.linkTo >= 0)
                    put32 (&out[ep + 8], dirOffsets[(size_t) e.linkTo]);
                else if (e.value.size() <= 4)
                    std::memcpy (&out[ep + 8], e.value.data(), e.value.size());
                else
                {
                    put32 (&out[ep + 8], (uint32_t) out.size());
                    out.insert (out.end(), e.value.begin(), e.value.end());
                }
            }
            const uint32_t nextPos = p + 2 + 12 * (uint32_t) d.entries.size();
            uint32_t next = 0;
            if (d.rawNext >= 0) next = (uint32_t) d.rawNext;
            else if (d.next >= 0) next = dirOffsets[(size_t) d.next];
            put32 (&out[nextPos], next);
        }
        out.resize (out.size() + padding, 0);
        return out;
    }

    /** The APP1 section as the reader stores it: two length bytes, "Exif\0\0", the block. */
    Bytes section() const
    {
        Bytes t = tiff();
        Bytes s;
        const size_t length = 2 + 6 + t.size();
        s.push_back ((uint8_t) (length >> 8));
        s.push_back ((uint8_t) length);
        const char header[6] = { 'E', 'x', 'i', 'f', 0, 0 };
        s.insert (s.end(), header, header + 6);
        s.insert (s.end(), t.begin(), t.end());
        return s;
    }

    /** The APP1 segment with its marker, ready to splice into a file. */
    Bytes segment() const
    {
        Bytes s { 0xFF, 0xE1 };
        Bytes body = section();
        s.insert (s.end(), body.begin(), body.end());
        return s;
    }

private:
    void put16 (uint8_t* p, unsigned v) const
    {
        if (motorola) { p[0] = (uint8_t) (v >> 8); p[1] = (uint8_t) v; }
        else          { p[0] = (uint8_t) v; p[1] = (uint8_t) (v >> 8); }
    }
    void put32 (uint8_t* p, uint32_t v) const
    {
        if (motorola) { p[0] = (uint8_t) (v >> 24); p[1] = (uint8_t) (v >> 16); p[2] = (uint8_t) (v >> 8); p[3] = (uint8_t) v; }
        else          { p[0] = (uint8_t) v; p[1] = (uint8_t) (v >> 8); p[2] = (uint8_t) (v >> 16); p[3] = (uint8_t) (v >> 24); }
    }
};

/** A JPEG marker segment: 0xFF, marker, big-endian length (payload + 2), payload. */
inline Bytes jpegSegment (uint8_t marker, const Bytes& payload)
{
    Bytes s;
    s.reserve (payload.size() + 4);
    s.push_back (0xFF);
    s.push_back (marker);
    s.push_back ((uint8_t) ((payload.size() + 2) >> 8));
    s.push_back ((uint8_t) (payload.size() + 2));
    s.insert (s.end(), payload.begin(), payload.end());
    return s;
}

/** Inserts an EXIF APP1 segment right after the SOI marker of a JPEG file. */
inline Bytes spliceAfterSoi (const Bytes& jpeg, const Bytes& segment)
{
    Bytes out (jpeg.begin(), jpeg.begin() + 2);
    out.insert (out.end(), segment.begin(), segment.end());
    out.insert (out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}
