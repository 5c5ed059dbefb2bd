#pragma once

// The files through which the plug-in and the program pass the host's image and
// the painted result. Both sides use these readers and writers, so the layouts
// agree byte for byte. Every value is little-endian; a block is an int32 count and
// that many bytes; a string is a block holding the text and one zero byte.
//
// Readers never trust a count: each one is checked against the bytes left in the
// file and against the size the description implies before anything is allocated.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ExchangeFiles
{
    /** The exchange image file: the image to the program, the result back. */
    inline constexpr const char* kImageFileName = ".QuorImg.dat";
    /** Exists once the image file is complete. */
    inline constexpr const char* kFlagFileName = ".QuorFlag.dat";
    /** Exists once the user applied. */
    inline constexpr const char* kDataFileName = ".QuorData.dat";
    /** The replayed action's settings as text. */
    inline constexpr const char* kActionDataFileName = ".QuorActionData.dat";

    /** The one value the flag and data files hold. */
    inline constexpr int32_t kMarkerValue = 32;
    /** The product name the plug-in writes first. */
    inline constexpr const char* kProductName = "Velmoria Studio";
    /** The program's exit code in host mode when the exchange files are missing. */
    inline constexpr int kExitCodeFilesMissing = 174;
    /** The program's exit code when it was ended before it applied (the plug-in's
        termination, or SIGTERM in host mode). */
    inline constexpr int kExitCodeTerminated = 175;
    /** The argument that starts the program in host mode (with its trailing blank). */
    inline constexpr const char* kHostModeArgument = "photoshop ";

    /** Largest ICC profile or action text a reader accepts. */
    inline constexpr size_t kMaxTextOrProfileBytes = 64u << 20;
    /** Largest padding a reader accepts at the end of a pixel or mask row. */
    inline constexpr int32_t kMaxRowPadding = 4096;

    /** Bytes in memory, not owned. */
    struct ByteSpan
    {
        const void* data = nullptr;
        size_t size = 0;
    };

    /** The fourteen values that describe the host's image. */
    struct ImageDescription
    {
        int32_t hiPlane = 0, loPlane = 0;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        int32_t imageMode = 0;
        int32_t rowBytes = 0;
        int32_t haveMask = 0;
        int32_t maskLeft = 0, maskTop = 0, maskRight = 0, maskBottom = 0;
        int32_t maskRowBytes = 0;

        int width() const noexcept   { return right - left; }
        int height() const noexcept  { return bottom - top; }
        int planes() const noexcept  { return hiPlane - loPlane + 1; }
        /** 1 for 8-bit modes, 2 for 16-bit modes, 0 for any other mode. */
        int bytesPerSample() const noexcept;
        /** Bytes of one row's pixels, without padding. */
        int64_t rowContentBytes() const noexcept;
        /** The pixel block's size: row bytes × rows. */
        int64_t pixelBlockBytes() const noexcept;
        /** The mask block's size: mask rows × mask row bytes, 0 without a mask. */
        int64_t maskBlockBytes() const noexcept;

        /** Checks every value against the layout's rules; on failure says why. */
        bool isValid (std::string* whyNot = nullptr) const;
    };

    /** What the plug-in sends: the image, its description, profile and mask. */
    struct OutgoingImage
    {
        std::string productName;
        /** The replayed action text with its zero byte; empty for a normal run. */
        std::vector<uint8_t> actionText;
        ImageDescription description;
        std::vector<uint8_t> iccProfile;
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> mask;
    };

    /** What the program sends back: its name, the settings text and the result. */
    struct ReturnedImage
    {
        std::string applicationName;
        /** The settings text as stored, zero byte included. */
        std::vector<uint8_t> actionText;
        std::vector<uint8_t> pixels;
    };

    // Primitives on a binary stdio stream.

    /** Writes four little-endian bytes. */
    bool writeInt32 (std::FILE* file, int32_t value);
    /** Reads four little-endian bytes; false (value untouched) unless all four were read. */
    bool readInt32 (std::FILE* file, int32_t& value);
    /** Writes the count, then the bytes when the count is not 0. */
    bool writeBlock (std::FILE* file, ByteSpan bytes);
    /** Writes length + 1, the text and its zero byte. */
    bool writeString (std::FILE* file, const std::string& text);
    /** Reads a block of at most maxBytes (and never more than the file has left). */
    bool readBlock (std::FILE* file, std::vector<uint8_t>& bytes, size_t maxBytes);
    /** Reads a block and keeps the text up to its first zero byte. */
    bool readString (std::FILE* file, std::string& text, size_t maxBytes);

    // Whole files.

    /** Writes the outgoing image file's fields in order (the stream is not closed). */
    bool writeOutgoingImage (std::FILE* file, const std::string& productName, ByteSpan actionText,
                             const ImageDescription& description, ByteSpan iccProfile,
                             ByteSpan pixels, ByteSpan mask);

    /** Reads an outgoing image file, checking every count against the description.
        On failure returns false with the reason in error. */
    bool readOutgoingImage (std::FILE* file, OutgoingImage& image, std::string& error);

    /** Writes the returned image file's three fields (the stream is not closed). */
    bool writeReturnedImage (std::FILE* file, const std::string& applicationName,
                             ByteSpan actionText, ByteSpan pixels);

    /** Reads a returned image file whose pixel block must be exactly expectedPixelBytes
        long. On failure returns false with the reason in error. */
    bool readReturnedImage (std::FILE* file, size_t expectedPixelBytes, ReturnedImage& image,
                            std::string& error);

    /** Creates or truncates a flag or data file holding the marker value. */
    bool writeMarkerFile (const std::string& path);

    /** True when the file can be opened for reading. */
    bool fileExists (const std::string& path);

    /** Removes a file; true when it is gone afterwards. */
    bool removeFile (const std::string& path);

    /** Writes the action-data file: the text with each line feed as carriage return
        and line feed, no count, no zero byte. */
    bool writeActionDataFile (const std::string& path, const std::string& text);

    /** Reads the action-data file back into text with line feeds. */
    bool readActionDataFile (const std::string& path, std::string& text);
}
