/*
 * Writes and reads the binary image files, marker files and action text files of the exchange. The
 * image layouts are built from int32 values and counted blocks, so a reader must start at the
 * beginning of a field and take the fields in the order they were written. An outgoing image is
 * read in stages: its description is read and validated first, because the expected pixel and mask
 * sizes are computed from it. Functions given a FILE leave closing it to the caller, while those
 * that open a path close it themselves.
 */
#include "platform/host/ExchangeFiles.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include <unistd.h>

namespace ExchangeFiles
{
    namespace
    {
        /** Bytes between the stream's position and its end; -1 when unknown. */
        int64_t bytesLeft (std::FILE* file)
        {
            // Measures by seeking to the end and back, so the stream must be seekable; on success
            // the position is the same as before.
            const long here = std::ftell (file);
            if (here < 0 || std::fseek (file, 0, SEEK_END) != 0)
                return -1;
            const long end = std::ftell (file);
            if (std::fseek (file, here, SEEK_SET) != 0 || end < here)
                return -1;
            return (int64_t) end - here;
        }

        bool writeBytes (std::FILE* file, const void* data, size_t size)
        {
            // An empty span may hold a null pointer, so fwrite is not called for it.
            return size == 0 || std::fwrite (data, 1, size, file) == size;
        }

        // Reads a block whose size is already known from elsewhere, and names the block in the
        // error message.
        bool readExactBlock (std::FILE* file, std::vector<uint8_t>& bytes, int64_t expected,
                             const char* what, std::string& error)
        {
            if (expected < 0 || (uint64_t) expected > std::numeric_limits<size_t>::max())
            {
                error = std::string (what) + ": size out of range";
                return false;
            }
            // The expected size serves as the upper limit, so a larger count is refused before the
            // vector is resized. A smaller count passes here and is caught by the comparison
            // below.
            if (! readBlock (file, bytes, (size_t) expected))
            {
                error = std::string (what) + ": block missing, cut short or too long";
                return false;
            }
            if ((int64_t) bytes.size() != expected)
            {
                error = std::string (what) + ": block of " + std::to_string (bytes.size())
                        + " bytes where " + std::to_string (expected) + " belong";
                return false;
            }
            return true;
        }

        bool fitsInt16 (int32_t v) noexcept { return v >= -32768 && v <= 32767; }
    }

    //==============================================================================
    int ImageDescription::bytesPerSample() const noexcept
    {
        switch (imageMode)
        {
            case 1: case 3:   return 1;
            case 10: case 11: return 2;
            default:          return 0;
        }
    }

    int64_t ImageDescription::rowContentBytes() const noexcept
    {
        // The cast comes first so that the whole product is computed in 64 bits.
        return (int64_t) width() * planes() * bytesPerSample();
    }

    int64_t ImageDescription::pixelBlockBytes() const noexcept
    {
        return (int64_t) rowBytes * height();
    }

    int64_t ImageDescription::maskBlockBytes() const noexcept
    {
        // Without a mask the mask rectangle and row bytes are ignored, so the block must be empty.
        return haveMask == 1 ? (int64_t) (maskBottom - maskTop) * maskRowBytes : 0;
    }

    bool ImageDescription::isValid (std::string* whyNot) const
    {
        auto fail = [whyNot] (const char* why)
        {
            if (whyNot != nullptr)
                *whyNot = why;
            return false;
        };

        // This check comes first so that the differences taken below, such as right - left, cannot
        // overflow. The two row-byte values are left out because they can rightly be larger: 30000
        // pixels of 3 planes at 2 bytes make 180000 bytes a row. They are checked against the
        // widths instead.
        for (int32_t v : { hiPlane, loPlane, left, top, right, bottom, imageMode,
                           maskLeft, maskTop, maskRight, maskBottom })
            if (! fitsInt16 (v))
                return fail ("a value does not fit 16 bits");

        if (bytesPerSample() == 0)
            return fail ("unknown image mode");
        if (loPlane != 0 || hiPlane < 0)
            return fail ("bad plane range");
        const bool grey = imageMode == 1 || imageMode == 10;
        const int n = planes();
        // Planes are counted from 0, so a hiPlane of 2 means 3 planes. Grey modes take 1 or 2
        // planes, the other modes 3 to 5.
        if (grey ? (n < 1 || n > 2) : (n < 3 || n > 5))
            return fail ("plane count does not suit the image mode");
        if (left != 0 || top != 0 || right <= 0 || bottom <= 0)
            return fail ("bad image rectangle");
        // For a width of 101 with 3 planes of 1 byte, a row holds 303 bytes, so rowBytes may be
        // 303 to 4399.
        if (rowBytes < rowContentBytes() || rowBytes > rowContentBytes() + kMaxRowPadding)
            return fail ("row bytes do not suit the image width");
        if (haveMask != 0 && haveMask != 1)
            return fail ("bad mask flag");
        if (haveMask == 1)
        {
            // The right and bottom edges are exclusive: a mask may end exactly at the image's edge
            // but must cover at least one pixel.
            if (maskLeft < 0 || maskTop < 0 || maskRight > right || maskBottom > bottom
                || maskLeft >= maskRight || maskTop >= maskBottom)
                return fail ("mask rectangle outside the image");
            const int32_t maskWidth = maskRight - maskLeft;
            if (maskRowBytes < maskWidth || maskRowBytes > maskWidth + kMaxRowPadding)
                return fail ("mask row bytes do not suit the mask width");
        }
        return true;
    }

    //==============================================================================
    bool writeInt32 (std::FILE* file, int32_t value)
    {
        // Shifting an unsigned value gives the same byte order on any machine; 32 is written as
        // the bytes 32, 0, 0, 0.
        const uint32_t u = (uint32_t) value;
        const uint8_t bytes[4] = { (uint8_t) u, (uint8_t) (u >> 8), (uint8_t) (u >> 16), (uint8_t) (u >> 24) };
        return std::fwrite (bytes, 1, 4, file) == 4;
    }

    bool readInt32 (std::FILE* file, int32_t& value)
    {
        uint8_t bytes[4];
        if (std::fread (bytes, 1, 4, file) != 4)
            return false;
        value = (int32_t) ((uint32_t) bytes[0] | ((uint32_t) bytes[1] << 8)
                           | ((uint32_t) bytes[2] << 16) | ((uint32_t) bytes[3] << 24));
        return true;
    }

    bool writeBlock (std::FILE* file, ByteSpan bytes)
    {
        // The count is stored as a signed int32, so a larger block can't be described and nothing
        // is written.
        if (bytes.size > (size_t) std::numeric_limits<int32_t>::max())
            return false;
        return writeInt32 (file, (int32_t) bytes.size) && writeBytes (file, bytes.data, bytes.size);
    }

    bool writeString (std::FILE* file, const std::string& text)
    {
        // Cuts the text at its first zero byte, so the block holds exactly one, at its end. "abc"
        // is written as the count 4 and four bytes.
        const std::string withZero = text.substr (0, std::strlen (text.c_str())) + '\0';
        return writeBlock (file, { withZero.data(), withZero.size() });
    }

    bool readBlock (std::FILE* file, std::vector<uint8_t>& bytes, size_t maxBytes)
    {
        int32_t count = 0;
        if (! readInt32 (file, count) || count < 0 || (size_t) count > maxBytes)
            return false;
        if (count > 0)
        {
            const int64_t left = bytesLeft (file);
            // Refuses a count beyond the end of the file before memory is set aside for it. If the
            // remaining length is unknown (-1), the fread below still fails on a short file.
            if (left >= 0 && count > left)
                return false;
        }
        bytes.resize ((size_t) count);
        return count == 0 || std::fread (bytes.data(), 1, (size_t) count, file) == (size_t) count;
    }

    bool readString (std::FILE* file, std::string& text, size_t maxBytes)
    {
        std::vector<uint8_t> bytes;
        if (! readBlock (file, bytes, maxBytes))
            return false;
        size_t length = 0;
        // Stops at the block's end too, so a string stored without a zero byte is accepted whole.
        while (length < bytes.size() && bytes[length] != 0)
            ++length;
        text.assign ((const char*) bytes.data(), length);
        return true;
    }

    //==============================================================================
    bool writeOutgoingImage (std::FILE* file, const std::string& productName, ByteSpan actionText,
                             const ImageDescription& d, ByteSpan iccProfile, ByteSpan pixels, ByteSpan mask)
    {
        bool ok = writeString (file, productName) && writeBlock (file, actionText);
        // This order is the file layout and must stay the same as the pointer list in
        // readOutgoingImage. After a failed write, ok keeps the remaining values from being
        // written.
        for (int32_t v : { d.hiPlane, d.loPlane, d.left, d.top, d.right, d.bottom, d.imageMode, d.rowBytes,
                           d.haveMask, d.maskLeft, d.maskTop, d.maskRight, d.maskBottom, d.maskRowBytes })
            ok = ok && writeInt32 (file, v);
        return ok && writeBlock (file, iccProfile) && writeBlock (file, pixels) && writeBlock (file, mask);
    }

    bool readOutgoingImage (std::FILE* file, OutgoingImage& image, std::string& error)
    {
        // The comma expression stores the message and then returns false. Fields read before a
        // failure stay in image, so its contents count only when the result is true.
        if (! readString (file, image.productName, 4096))
            return error = "product name missing or too long", false;
        if (! readBlock (file, image.actionText, kMaxTextOrProfileBytes))
            return error = "action text missing or too long", false;

        ImageDescription& d = image.description;
        for (int32_t* v : { &d.hiPlane, &d.loPlane, &d.left, &d.top, &d.right, &d.bottom, &d.imageMode,
                            &d.rowBytes, &d.haveMask, &d.maskLeft, &d.maskTop, &d.maskRight, &d.maskBottom,
                            &d.maskRowBytes })
            if (! readInt32 (file, *v))
                return error = "image description cut short", false;
        // Must come before the blocks are read: the sizes passed to readExactBlock below are
        // computed from these values.
        if (! d.isValid (&error))
            return false;

        if (! readBlock (file, image.iccProfile, kMaxTextOrProfileBytes))
            return error = "ICC profile missing or too long", false;
        // The mask block is read even when there is no mask; its count must then be present and 0.
        return readExactBlock (file, image.pixels, d.pixelBlockBytes(), "pixels", error)
            && readExactBlock (file, image.mask, d.maskBlockBytes(), "mask", error);
    }

    bool writeReturnedImage (std::FILE* file, const std::string& applicationName, ByteSpan actionText,
                             ByteSpan pixels)
    {
        return writeString (file, applicationName) && writeBlock (file, actionText) && writeBlock (file, pixels);
    }

    bool readReturnedImage (std::FILE* file, size_t expectedPixelBytes, ReturnedImage& image, std::string& error)
    {
        if (! readString (file, image.applicationName, 4096))
            return error = "application name missing or too long", false;
        if (! readBlock (file, image.actionText, kMaxTextOrProfileBytes))
            return error = "settings text missing or too long", false;
        return readExactBlock (file, image.pixels, (int64_t) expectedPixelBytes, "result pixels", error);
    }

    //==============================================================================
    bool writeMarkerFile (const std::string& path)
    {
        std::FILE* file = std::fopen (path.c_str(), "w+b");
        if (file == nullptr)
            return false;
        const bool written = writeInt32 (file, kMarkerValue);
        // fclose stands first so that the file is closed even after a failed write. Its result
        // matters because buffered bytes may reach the file only then.
        return (std::fclose (file) == 0) && written;
    }

    bool fileExists (const std::string& path)
    {
        std::FILE* file = std::fopen (path.c_str(), "rb");
        if (file == nullptr)
            return false;
        std::fclose (file);
        return true;
    }

    bool removeFile (const std::string& path)
    {
        // A file that was not there counts as removed, so calling this twice succeeds.
        return ::unlink (path.c_str()) == 0 || errno == ENOENT;
    }

    bool writeActionDataFile (const std::string& path, const std::string& text)
    {
        std::FILE* file = std::fopen (path.c_str(), "wb");
        if (file == nullptr)
            return false;
        bool ok = true;
        for (char c : text)
        {
            if (c == '\0')
                break;
            // Each line feed gets a carriage return before it, whatever precedes it: "a\nb"
            // becomes "a\r\nb", and an existing "\r\n" becomes "\r\r\n", which readActionDataFile
            // turns back into "\r\n".
            if (c == '\n')
                ok = ok && std::fputc ('\r', file) != EOF;
            ok = ok && std::fputc (c, file) != EOF;
        }
        return (std::fclose (file) == 0) && ok;
    }

    bool readActionDataFile (const std::string& path, std::string& text)
    {
        std::FILE* file = std::fopen (path.c_str(), "rb");
        if (file == nullptr)
            return false;
        // The file has just been opened, so the bytes left are its whole size; an unknown size
        // (-1) is refused.
        const int64_t size = bytesLeft (file);
        bool ok = size >= 0 && (uint64_t) size <= kMaxTextOrProfileBytes;
        std::string raw;
        if (ok)
        {
            raw.resize ((size_t) size);
            ok = size == 0 || std::fread (&raw[0], 1, (size_t) size, file) == (size_t) size;
        }
        std::fclose (file);
        if (! ok)
            return false;
        // The caller's text is replaced only from here on, so a failed read leaves it as it was.
        text.clear();
        text.reserve (raw.size());
        // Drops a carriage return only when a line feed follows directly; a lone one, or one at
        // the very end, is kept.
        for (size_t i = 0; i < raw.size(); ++i)
            if (! (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n'))
                text += raw[i];
        return true;
    }
}
