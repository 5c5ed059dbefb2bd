/*
 * Stores images in property sets, streams and files, and checks the stated size on loading before
 * pixel memory is reserved. The packed form is a small header plus pixels, deflated with zlib, and
 * turned into base64 text for a property set; the plain form keeps the sides as numbers beside
 * unpacked base64. Application-data and swap files hold two int16 sides and raw pixels. One
 * background thread may be writing an application-data file, so saving, loading or deleting such a
 * file waits for it first. Swapping relies on the image's swappedOut flag, which swapOut sets and
 * swapIn requires.
 */
#include "core/store/ImagePersistence.h"

#include "core/formats/DataEncoding.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/formats/SxPropertySet.h"
#include "core/system/AtomicFileSave.h"
#include "platform/AppEnvironment.h"


#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>

namespace
{
    /** Size of the body header: flag byte, int16 width, int16 height. */
    constexpr std::size_t kHeaderBytes = 5;

    /** The most inflated bytes a body can hold: header and the largest image. */
    constexpr juce::int64 kMaxBodyBytes = (juce::int64) kHeaderBytes
                                        + (juce::int64) 4 * ImagePersistence::kMaxStoredSide * ImagePersistence::kMaxStoredSide;

    /** A plain-form image may be padded with zeros up to this many bytes beyond
        its data; anything larger must come with its data. */
    constexpr std::uint64_t kMaxPlainPaddingBytes = (std::uint64_t) 1 << 24;

    // Zero sides pass, so an empty image can be stored. The headers hold each side as an int16, so
    // the limit must not exceed 32767, or a side would read back negative.
    bool isStorableSize (int width, int height) noexcept
    {
        return width >= 0 && height >= 0
            && width <= ImagePersistence::kMaxStoredSide && height <= ImagePersistence::kMaxStoredSide;
    }

    std::size_t pixelCount (int width, int height) noexcept
    {
        // Widened before multiplying, since callers go on to multiply by the pixel size: 30000 x
        // 30000 x 4 is 3,600,000,000, beyond a 32-bit int. The sign test keeps a negative side
        // from turning into a huge count.
        return (width > 0 && height > 0) ? (std::size_t) width * (std::size_t) height : 0;
    }

    /** The body [flag 0][int16 width][int16 height][pixels] in memory. */
    juce::MemoryBlock makeBody (int width, int height, const void* pixels, std::size_t pixelBytes)
    {
        // The block starts uninitialised, which is enough because the header and the pixel copy
        // together fill every byte.
        juce::MemoryBlock body (kHeaderBytes + pixelBytes, false);
        auto* b = static_cast<std::uint8_t*> (body.getData());
        b[0] = 0;
        // Sides are written low byte first by shifting, whatever the machine's byte order: 300 is
        // stored as 0x2C, 0x01.
        b[1] = (std::uint8_t) (width & 0xff);
        b[2] = (std::uint8_t) ((width >> 8) & 0xff);
        b[3] = (std::uint8_t) (height & 0xff);
        b[4] = (std::uint8_t) ((height >> 8) & 0xff);
        if (pixelBytes > 0)
            std::memcpy (b + kHeaderBytes, pixels, pixelBytes);
        return body;
    }

    /** Reads up to size bytes; returns how many arrived. */
    std::size_t readFully (juce::InputStream& in, void* dest, std::size_t size)
    {
        auto* d = static_cast<char*> (dest);
        std::size_t got = 0;
        while (got < size)
        {
            // read takes an int, so a large request is split into pieces of at most 64 MiB. The
            // loop is needed in any case, as a stream may deliver less than it was asked for.
            const int chunk = (int) std::min<std::size_t> (size - got, (std::size_t) 1 << 26);
            const int n = in.read (d + got, chunk);
            if (n <= 0)
                break;
            got += (std::size_t) n;
        }
        return got;
    }

    /** A signed little-endian int16, or 0 when two bytes don't arrive. */
    int readInt16 (juce::InputStream& in)
    {
        std::uint8_t b[2];
        if (readFully (in, b, 2) != 2)
            return 0;
        // The int16 cast restores the sign, so 0xFFFF gives -1; callers have to refuse negative
        // sides themselves.
        return (int) (std::int16_t) juce::ByteOrder::littleEndianShort (b);
    }

    /** The header fields of a body: the flag byte (0 when missing), the width and,
        only when the width is not 0, the height. */
    struct BodyHeader
    {
        int flag = 0, width = 0, height = 0;
    };

    BodyHeader readBodyHeader (juce::InputStream& in)
    {
        // A header that breaks off isn't reported: missing bytes read as 0, which looks like an
        // empty image. Callers decide whether that means a blank image or null.
        BodyHeader h;
        std::uint8_t flag = 0;
        if (readFully (in, &flag, 1) == 1)
            h.flag = flag;
        h.width = readInt16 (in);
        if (h.width != 0)
            h.height = readInt16 (in);
        return h;
    }

    /** True when inflating `compressedBytes` could give `pixelBytes` at all. */
    bool couldHold (std::uint64_t compressedBytes, std::uint64_t pixelBytes) noexcept
    {
        // Asked before the pixel buffer is reserved, so a few bytes that state a huge size are
        // refused without taking the memory.
        return pixelBytes <= compressedBytes * DataEncoding::kMaxInflateRatio + 64;
    }

    /** The text form of a packed body. */
    bool encodePacked (const juce::MemoryBlock& body, juce::String& text)
    {
        juce::MemoryBlock compressed;
        // Level 9 is zlib's smallest and slowest setting; writeToStream uses level 1, its fastest.
        // Inflating is the same for both.
        if (! DataEncoding::compressZlib (body.getData(), body.getSize(), 9, compressed))
            return false;
        text = DataEncoding::toBase64Block (compressed.getData(), compressed.getSize());
        return true;
    }

    /** Truncates a stored number to an int side, or -1 when it can't be one. */
    int storedSide (double v) noexcept
    {
        // The range is tested before the cast, because converting a double that doesn't fit an int
        // is undefined. 100.9 gives 100 and -0.5 gives 0, while the -1 returned here then fails
        // isStorableSize.
        if (! std::isfinite (v) || v <= -1.0 || v >= 2147483648.0)
            return -1;
        return (int) v;
    }

    // Writes 4 bytes of sides and then the pixels, with no marker or flag: a 100 x 50 colour image
    // takes 4 + 20000 bytes. An image with a side of 0 is written too, but loadRaw returns false
    // for it.
    bool saveRaw (const juce::File& file, int width, int height, const void* pixels, std::size_t pixelBytes)
    {
        if (file == juce::File() || ! isStorableSize (width, height))
            return false;
        if (! file.getParentDirectory().createDirectory().wasOk())
            return false;

        return AtomicFileSave::save (file, [&] (juce::OutputStream& out)
        {
            // A false from any write makes the whole save count as failed, and the && stops at the
            // first one.
            return out.writeShort ((short) width) && out.writeShort ((short) height)
                && (pixelBytes == 0 || out.write (pixels, pixelBytes));
        });
    }

    /** Reads an application-data or swap file into the image (which has no
        buffer); true when pixel bytes arrived. */
    bool loadRaw (SxImageRgbaBytes& image, const juce::File& file)
    {
        if (file == juce::File())
            return false;

        juce::FileInputStream in (file);
        if (! in.openedOk())
            return false;

        std::uint8_t b[2];
        if (readFully (in, b, 2) != 2)
            return false;
        // The sides go straight into the image, so a failure further down can leave them set
        // without a buffer; callers have to go by the return value.
        image.width = (int) (std::int16_t) juce::ByteOrder::littleEndianShort (b);
        if (image.width == 0)
            return false;

        image.height = readInt16 (in);
        if (image.height == 0 || image.width < 0 || image.height < 0)
            return false;

        const std::uint64_t pixelBytes = (std::uint64_t) pixelCount (image.width, image.height) * 4;
        // The file may be longer than needed, and the surplus is ignored; one that is too short is
        // refused before a buffer is allocated.
        const juce::int64 remaining = in.getTotalLength() - in.getPosition();
        if (remaining < 0 || pixelBytes > (std::uint64_t) remaining)
            return false;   // the file can't hold the size it states

        auto* buffer = SxImageRgbaBytes::allocatePixelBuffer (image.width, image.height);
        if (buffer == nullptr)
            return false;
        // The buffer is handed to the image before reading, since the read below writes through
        // image.pixels.
        image.takeOwnership (buffer, image.width, image.height);

        return readFully (in, image.pixels, (std::size_t) pixelBytes) > 0;
    }
}

// The bool result is dropped here. A caller that must know whether the image was stored has to use
// the ImagePersistence function instead.
void SxImageRgbaBytes::saveToPropertySet (SxPropertySet& set, const juce::String& keyPrefix, bool plain) const
{
    ImagePersistence::saveToPropertySet (*this, set, keyPrefix, plain);
}

void SxImageAlphaByte::saveToPropertySet (SxPropertySet& set, const juce::String& keyPrefix, bool plain) const
{
    ImagePersistence::saveToPropertySet (*this, set, keyPrefix, plain);
}

namespace
{
    /** The pixel type of an image class. */
    template <typename Image>
    using PixelOf = std::remove_pointer_t<decltype (Image::pixels)>;

    /** Stores the image under keyPrefix: "_width", "_height" and the base64 pixels
        when plain, else "_data" alone holding the packed body. */
    template <typename Image>
    bool savePixels (const Image& image, SxPropertySet& set, const juce::String& keyPrefix, bool plain)
    {
        // An image without a buffer counts as 0 pixel bytes while its sides are still stored as
        // they are.
        const std::size_t pixelBytes = (image.pixels != nullptr ? pixelCount (image.width, image.height) : 0) * sizeof (PixelOf<Image>);

        if (! isStorableSize (image.width, image.height))
        {
            // The text is emptied rather than left alone, so an image stored earlier under this
            // prefix can't pass for this one: the packed loader returns null for empty text.
            set.setString (keyPrefix + "_data", {});
            return false;
        }

        if (plain)
        {
            // A float holds whole numbers exactly up to 16,777,216, so the sides come back
            // unchanged.
            set.setFloat (keyPrefix + "_width", (float) image.width);
            set.setFloat (keyPrefix + "_height", (float) image.height);
            set.setString (keyPrefix + "_data", DataEncoding::toBase64Block (image.pixels, pixelBytes));
            return true;
        }

        juce::String text;
        if (! encodePacked (makeBody (image.width, image.height, image.pixels, pixelBytes), text))
        {
            set.setString (keyPrefix + "_data", {});
            return false;
        }
        set.setString (keyPrefix + "_data", text);
        return true;
    }

    /** Reads what savePixels stored under keyPrefix as a new image, or null. */
    template <typename Image>
    Image* loadPixels (const SxPropertySet& set, const juce::String& keyPrefix, bool plain)
    {
        constexpr std::uint64_t bytesPerPixel = sizeof (PixelOf<Image>);
        juce::MemoryBlock data;

        if (plain)
        {
            const int width = storedSide (set.getDoubleValue (keyPrefix + "_width"));
            const int height = storedSide (set.getDoubleValue (keyPrefix + "_height"));
            if (! isStorableSize (width, height))
                return nullptr;

            DataEncoding::fromBase64Block (set.getValue (keyPrefix + "_data"), data);
            const std::uint64_t pixelBytes = (std::uint64_t) pixelCount (width, height) * bytesPerPixel;
            // The sides alone may claim up to 16 MiB: a 2048 x 2048 colour image needs exactly
            // 16,777,216 bytes and passes without data, while anything larger needs data of its
            // full length.
            if (pixelBytes > std::max<std::uint64_t> (data.getSize(), kMaxPlainPaddingBytes))
                return nullptr;

            auto* image = Image::tryCreateBlank (width, height);
            // Only what both have is copied: surplus data is cut off, and pixels beyond short data
            // keep their blank value.
            if (image != nullptr && pixelBytes > 0 && data.getSize() > 0)
                std::memcpy (image->pixels, data.getData(), (std::size_t) std::min<std::uint64_t> (pixelBytes, data.getSize()));
            return image;
        }

        const juce::String text = set.getValue (keyPrefix + "_data");
        if (text.isEmpty())
            return nullptr;

        DataEncoding::fromBase64Block (text, data);
        // The source reads data in place without a copy, and body inflates from source on demand,
        // so the three must live together. kMaxBodyBytes limits how much body may inflate.
        juce::MemoryInputStream source (data, false);
        DataEncoding::ZlibInputStream body (source, kMaxBodyBytes);

        const BodyHeader h = readBodyHeader (body);
        if (h.width < 0 || h.height < 0)
            return nullptr;

        if (h.width == 0 || h.height == 0)
            return Image::tryCreateBlank (h.width, h.height);   // no pixels

        const std::uint64_t pixelBytes = (std::uint64_t) pixelCount (h.width, h.height) * bytesPerPixel;
        // Must come before tryCreateBlank, since the sides are so far only a claim made by the
        // stored text.
        if (! couldHold (data.getSize(), pixelBytes))
            return nullptr;

        auto* image = Image::tryCreateBlank (h.width, h.height);
        if (image == nullptr)
            return nullptr;

        // The count isn't checked: a body that ends early still gives an image, whose remaining
        // pixels stay as tryCreateBlank made them.
        readFully (body, image->pixels, (std::size_t) pixelBytes);

        // The flag marks words stored in the other byte order; one-byte pixels have none.
        if constexpr (bytesPerPixel > 1)
            if (h.flag != 0)
                for (std::size_t i = 0, n = pixelCount (h.width, h.height); i < n; ++i)
                    image->pixels[i] = juce::ByteOrder::swap (image->pixels[i]);

        return image;
    }
}

namespace
{
    /** The application-data file write itself. */
    bool writeAppDataFile (const SxImageRgbaBytes& image, const juce::File& file)
    {
        if (file == juce::File())
            return false;

        // The old file stays until the new one is complete.
        const std::size_t pixelBytes = (image.pixels != nullptr ? pixelCount (image.width, image.height) : 0) * 4;
        return saveRaw (file, image.width, image.height, image.pixels, pixelBytes);
    }

    /** The application-data write that runs on a thread of its own. The image is
        held here and let go on the thread that waits for the write, never on the
        writing thread. */
    class BackgroundWrite
    {
    public:
        // Destroying a std::thread that is still joinable ends the program with std::terminate, so
        // a running write is waited for here, at program exit for the shared object.
        ~BackgroundWrite() { finish(); }

        /** The file is named here, on the caller's thread. */
        void start (SxRef<SxImageRgbaBytes> image, const juce::File& file)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // Waiting first keeps writes in the order of the calls, one at a time. It is also
            // required: assigning to a joinable std::thread would terminate, and replacing held
            // could free pixels that are still being read.
            joinLocked();
            held = std::move (image);
            // The thread gets a bare pointer, so it never touches the reference count; held keeps
            // the image alive until the join. Nothing locks the pixels, so they must not be
            // changed before finishBackgroundWrite has returned.
            const SxImageRgbaBytes* pixels = held.get();
            try
            {
                thread = std::thread ([pixels, file] { writeAppDataFile (*pixels, file); });
            }
            catch (const std::system_error&)
            {
                writeAppDataFile (*pixels, file);   // no thread to be had: written here
                held.reset();
            }
        }

        void finish()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            joinLocked();
        }

    private:
        // The caller must already hold the mutex. Locking it again here would be undefined, as
        // std::mutex isn't recursive.
        void joinLocked()
        {
            if (thread.joinable())
                thread.join();
            // Released only after the join, because the thread reads the image without a reference
            // of its own.
            held.reset();
        }

        std::mutex mutex;
        std::thread thread;
        SxRef<SxImageRgbaBytes> held;
    };

    BackgroundWrite& backgroundWrite()
    {
        static BackgroundWrite write;
        return write;
    }
}

namespace ImagePersistence
{
    //==============================================================================
    bool saveToPropertySet (const SxImageRgbaBytes& image, SxPropertySet& set, const juce::String& keyPrefix, bool plain)
    {
        return savePixels (image, set, keyPrefix, plain);
    }

    SxImageRgbaBytes* loadRgbaFromPropertySet (const SxPropertySet& set, const juce::String& keyPrefix, bool plain)
    {
        // The form isn't detected: both use the "_data" key, so plain must be the value that was
        // given when saving.
        return loadPixels<SxImageRgbaBytes> (set, keyPrefix, plain);
    }

    bool saveToPropertySet (const SxImageAlphaByte& image, SxPropertySet& set, const juce::String& keyPrefix, bool plain)
    {
        return savePixels (image, set, keyPrefix, plain);
    }

    SxImageAlphaByte* loadAlphaFromPropertySet (const SxPropertySet& set, const juce::String& keyPrefix, bool plain)
    {
        return loadPixels<SxImageAlphaByte> (set, keyPrefix, plain);
    }

    //==============================================================================
    bool writeToStream (const SxImageRgbaBytes& image, juce::OutputStream& out)
    {
        if (! isStorableSize (image.width, image.height))
            return false;

        const std::size_t pixelBytes = (image.pixels != nullptr ? pixelCount (image.width, image.height) : 0) * 4;
        const auto body = makeBody (image.width, image.height, image.pixels, pixelBytes);

        juce::MemoryBlock compressed;
        // The length is written as a 32-bit int below, so a larger packed block can't be described
        // and is refused.
        if (! DataEncoding::compressZlib (body.getData(), body.getSize(), 1, compressed)
             || compressed.getSize() > (std::size_t) std::numeric_limits<int>::max())
            return false;

        // The stream gets its first byte only here, so a refused size or a failed compression
        // leaves it untouched. The order is marker, length, packed body.
        return out.writeInt (kImageStreamMagic)
            && out.writeInt ((int) compressed.getSize())
            && out.write (compressed.getData(), compressed.getSize());
    }

    SxImageRgbaBytes* readFromStream (juce::InputStream& in)
    {
        // Both are noted before the marker is read: start allows going back if there is no marker,
        // and the two together bound the size an unmarked stream may claim.
        const juce::int64 start = in.getPosition();
        const juce::int64 total = in.getTotalLength();

        std::uint8_t word[4];
        if (readFully (in, word, 4) == 4 && (juce::int32) juce::ByteOrder::littleEndianInt (word) == kImageStreamMagic)
        {
            if (readFully (in, word, 4) != 4)
                return nullptr;
            const juce::int32 n = (juce::int32) juce::ByteOrder::littleEndianInt (word);
            // A negative count would make writeFromInputStream read to the end of the stream, so
            // it is refused.
            if (n < 0)
                return nullptr;

            // Read what is there of the n bytes, never more than the stream holds.
            juce::MemoryBlock compressed;
            // Taking the n bytes out first leaves the input right behind this image, however many
            // of them inflating uses, so whatever follows can be read next.
            juce::MemoryOutputStream sink (compressed, false);
            sink.writeFromInputStream (in, n);
            sink.flush();

            juce::MemoryInputStream source (compressed.getData(), (std::size_t) sink.getDataSize(), false);
            DataEncoding::ZlibInputStream body (source, kMaxBodyBytes);
            const BodyHeader h = readBodyHeader (body);
            // An empty image gives null in this form, whereas the unmarked form below returns a
            // blank one.
            if (h.width <= 0 || h.height <= 0)
                return nullptr;

            const std::uint64_t pixelBytes = (std::uint64_t) pixelCount (h.width, h.height) * 4;
            if (! couldHold (sink.getDataSize(), pixelBytes))
                return nullptr;

            auto* image = SxImageRgbaBytes::tryCreateBlank (h.width, h.height);
            if (image != nullptr)
                readFully (body, image->pixels, (std::size_t) pixelBytes);
            return image;
        }

        // An older stream: the zlib stream of a body starts right here.
        if (! in.setPosition (start))
            return nullptr;

        // This form has no length, so body inflates straight from the caller's stream.
        DataEncoding::ZlibInputStream body (in, kMaxBodyBytes);
        const BodyHeader h = readBodyHeader (body);
        if (h.width < 0 || h.height < 0)
            return nullptr;

        if (h.width == 0 || h.height == 0)
            return SxImageRgbaBytes::tryCreateBlank (h.width, h.height);   // no pixels

        const std::uint64_t pixelBytes = (std::uint64_t) pixelCount (h.width, h.height) * 4;
        // Without a length the whole rest of the stream is the bound: total 1000 and start 200
        // give 800 bytes. A stream that doesn't know its length reports a negative total, and 1 <<
        // 28 bytes are assumed.
        const juce::int64 available = total >= 0 ? total - start : (juce::int64) 1 << 28;
        if (available < 0 || ! couldHold ((std::uint64_t) available, pixelBytes))
            return nullptr;

        auto* image = SxImageRgbaBytes::tryCreateBlank (h.width, h.height);
        if (image != nullptr)
            readFully (body, image->pixels, (std::size_t) pixelBytes);
        return image;
    }

    //==============================================================================
    bool saveToAppDataFile (const SxImageRgbaBytes& image, const juce::String& fileName)
    {
        // Without this wait, an older picture still being written could replace the new file
        // afterwards.
        finishBackgroundWrite();
        return writeAppDataFile (image, AppEnvironment::getApplicationDataFile (fileName));
    }

    void saveToAppDataFileInBackground (SxRef<SxImageRgbaBytes> image, const juce::String& fileName)
    {
        // A null image is ignored, and a write already under way simply goes on.
        if (image != nullptr)
            backgroundWrite().start (std::move (image), AppEnvironment::getApplicationDataFile (fileName));
    }

    void finishBackgroundWrite()
    {
        backgroundWrite().finish();
    }

    bool loadFromAppDataFile (SxImageRgbaBytes& image, const juce::String& fileName, bool deleteAfter)
    {
        // The file asked for may be the one still being written, so its write has to end before it
        // is opened.
        finishBackgroundWrite();
        // The old content is dropped before the file is looked at, so it is gone even when loading
        // fails. Clearing id and swappedOut cuts the tie to a swap file, as swapIn refuses an
        // image without them.
        image.releasePixels();
        image.ownsPixels = true;
        image.id = {};
        image.swappedOut = false;
        image.width = 0;
        image.height = 0;

        const auto file = AppEnvironment::getApplicationDataFile (fileName);
        if (! loadRaw (image, file))
            return false;

        // Reached only after a successful load, so a file that couldn't be read is kept.
        if (deleteAfter)
            file.deleteFile();
        return true;
    }

    void deleteAppDataImageFile (const juce::String& fileName)
    {
        // A write still running could otherwise put the file back after it was deleted.
        finishBackgroundWrite();
        const auto file = AppEnvironment::getApplicationDataFile (fileName);
        if (file != juce::File())
            file.deleteFile();
    }

    //==============================================================================
    bool swapOut (SxImageRgbaBytes& image, bool force, bool freePixels)
    {
        // An image without an id is turned away because swapIn refuses it too, so its pixels
        // couldn't be fetched back.
        if (! image.ownsPixels || image.pixels == nullptr || image.id.isEmpty())
            return false;

        // The existing file is taken as current and not rewritten, so a caller that changed the
        // pixels since must pass force. The result is false even when the pixels are freed here:
        // it tells whether a file was written.
        if (image.swappedOut && ! force)
        {
            if (freePixels)
                freeSwappedPixels (image);
            return false;
        }

        const auto file = image.getSwapFile();
        file.deleteFile();

        const bool ok = saveRaw (file, image.width, image.height, image.pixels, pixelCount (image.width, image.height) * 4);
        // The flag follows the outcome, and the pixels are released only after a successful save,
        // since the file is then the only copy. After a failure they stay in memory.
        image.swappedOut = ok;

        if (! ok)
            file.deleteFile();
        else if (freePixels)
            image.releasePixels();

        return ok;
    }

    bool swapIn (SxImageRgbaBytes& image, bool deleteFile)
    {
        // Pixels already in memory are never loaded over; they may be newer than the file.
        if (! image.swappedOut || image.pixels != nullptr || image.id.isEmpty())
            return false;

        image.ownsPixels = true;
        const auto file = image.getSwapFile();
        if (! loadRaw (image, file))
            return false;

        // When the file is kept, swappedOut stays true, so a later swapOut without force can free
        // the pixels without writing them again.
        if (deleteFile)
        {
            file.deleteFile();
            image.swappedOut = false;
        }
        return true;
    }

    void freeSwappedPixels (SxImageRgbaBytes& image)
    {
        // The swappedOut test keeps the only copy from being dropped. Changes made to the pixels
        // since the last swapOut aren't noticed and are lost here.
        if (image.ownsPixels && image.swappedOut && image.pixels != nullptr)
            image.releasePixels();
    }
}
