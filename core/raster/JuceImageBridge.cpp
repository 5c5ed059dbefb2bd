/*
 * Carries pixels between the image class, which keeps straight alpha, and JUCE images, which keep
 * premultiplied B, G, R, A bytes. One pixel-data class holds a converted copy of the image, while
 * the other exposes the image's own buffer, which shareAsJuceImage converts in place beforehand.
 * The software renderer and other JUCE code reach both through initialiseBitmapData. The copy
 * methods convert a clipped rectangle in either direction, and createFromJuceImage builds a new
 * image from three JUCE formats.
 */
#include "core/raster/JuceImageBridge.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>

namespace
{
    /** Straight A, R, G, B word to the framework's premultiplied B, G, R, A bytes
        (read as a little-endian word): the premultiplied word with its bytes reversed. */
    inline std::uint32_t premultipliedBgra (std::uint32_t p) noexcept
    {
        // Alpha sits in the low byte of the straight word and must end up in the high byte, which
        // is the fourth byte in little-endian memory.
        return juce::ByteOrder::swap (PackedArgb::premultiplied (p));
    }

    /** Framework B, G, R, A premultiplied bytes to a straight A, R, G, B word. */
    inline std::uint32_t straightFromBgra (const std::uint8_t* p) noexcept
    {
        const std::uint32_t a = p[3];
        // With alpha 0 the colour cannot be recovered and there is nothing to divide by, so the
        // pixel becomes all zero.
        if (a == 0)
            return 0;
        // At full alpha the colour bytes are already straight and need no division.
        if (a == 255)
            return PackedArgb::fromArgb (255, p[2], p[1], p[0]);
        using PackedArgb::unpremultipliedChannel;
        return a | (unpremultipliedChannel (p[2], a) << 8) | (unpremultipliedChannel (p[1], a) << 16)
                 | (unpremultipliedChannel (p[0], a) << 24);
    }

    void setBitmap (juce::Image::BitmapData& bitmap, std::uint8_t* base, int x, int y, int pixelStride, int lineStride, int height)
    {
        // With x = 2, y = 1, 4 bytes per pixel and 40 per line the offset is 48. The size set
        // below is what remains from there to the end of the buffer, not the size of the requested
        // area.
        const auto offset = (size_t) x * (size_t) pixelStride + (size_t) y * (size_t) lineStride;
        bitmap.data = base + offset;
        bitmap.size = (size_t) lineStride * (size_t) std::max (height, 1) - offset;
        bitmap.pixelFormat = juce::Image::ARGB;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = pixelStride;
    }
}

//==============================================================================
ImageRGBAPixelData::ImageRGBAPixelData (const SxImageRgbaBytes& sourceImage)
    : juce::ImagePixelData (juce::Image::ARGB, sourceImage.width, sourceImage.height),
      lineStride (sourceImage.width * 4),
      source (&sourceImage)
{
    // The buffer is zeroed and at least one row high, so an image without pixels shows as
    // transparent black.
    data.allocate ((size_t) lineStride * (size_t) std::max (sourceImage.height, 1), true);

    if (sourceImage.pixels == nullptr)
        return;

    // Lines are exactly width * 4 bytes with no padding, so the buffer can be indexed as whole
    // words.
    auto* out = reinterpret_cast<std::uint32_t*> (data.get());
    for (int y = 0; y < sourceImage.height; ++y)
    {
        const auto* row = getImageRow (sourceImage, y);
        auto* target = out + (size_t) y * (size_t) sourceImage.width;
        for (int x = 0; x < sourceImage.width; ++x)
            target[x] = premultipliedBgra (row[x]);
    }
}

ImageRGBAPixelData::~ImageRGBAPixelData() = default;

std::unique_ptr<juce::LowLevelGraphicsContext> ImageRGBAPixelData::createLowLevelContext()
{
    // The temporary juce::Image takes a counted reference to this object, and the renderer keeps
    // it alive while drawing.
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
}

juce::ImagePixelData::Ptr ImageRGBAPixelData::clone()
{
    // The duplicate is converted afresh from the source image, with the pixels it has at the time
    // of the call.
    return *new ImageRGBAPixelData (*source);
}

std::unique_ptr<juce::ImageType> ImageRGBAPixelData::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

void ImageRGBAPixelData::initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode)
{
    // The access mode can be ignored because the bitmap points straight into data, so nothing has
    // to be copied back after writing.
    setBitmap (bitmap, data.get(), x, y, pixelStride, lineStride, height);
}

//==============================================================================
ImageRGBAPixelDataNoCopy::ImageRGBAPixelDataNoCopy (SxImageRgbaBytes& sourceImage)
    : juce::ImagePixelData (juce::Image::ARGB, sourceImage.width, sourceImage.height),
      lineStride (sourceImage.width * 4),
      source (&sourceImage)
{
}

ImageRGBAPixelDataNoCopy::~ImageRGBAPixelDataNoCopy() = default;

std::unique_ptr<juce::LowLevelGraphicsContext> ImageRGBAPixelDataNoCopy::createLowLevelContext()
{
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
}

juce::ImagePixelData::Ptr ImageRGBAPixelDataNoCopy::clone()
{
    return *new ImageRGBAPixelDataNoCopy (*source);
}

std::unique_ptr<juce::ImageType> ImageRGBAPixelDataNoCopy::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

void ImageRGBAPixelDataNoCopy::initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode)
{
    // The pixel pointer is fetched from the image at each call, but the stride and height were
    // fixed at construction. The image must therefore keep its size while this wrapper is in use.
    setBitmap (bitmap, reinterpret_cast<std::uint8_t*> (source->pixels), x, y, pixelStride, lineStride, height);
}

//==============================================================================
juce::Image toJuceImage (const SxImageRgbaBytes& source)
{
    // An image without pixels gives a null juce::Image, which callers can detect with isValid().
    if (source.width <= 0 || source.height <= 0 || source.pixels == nullptr)
        return {};
    return juce::Image (juce::ImagePixelData::Ptr (new ImageRGBAPixelData (source)));
}

juce::Image SxImageRgbaBytes::shareAsJuceImage()
{
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return {};

    const std::size_t n = getPixelCount();
    // The image's own words are rewritten, so afterwards the buffer no longer holds straight
    // colours. Calling this again without converting back would premultiply twice, and methods
    // that expect straight pixels would misread the buffer.
    for (std::size_t i = 0; i < n; ++i)
        pixels[i] = premultipliedBgra (pixels[i]);

    return juce::Image (juce::ImagePixelData::Ptr (new ImageRGBAPixelDataNoCopy (*this)));
}

void SxImageRgbaBytes::copyToJuceImage (juce::Image& target, const PixelRect& rect, bool tellListeners) const
{
    if (pixels == nullptr || width <= 0 || height <= 0 || ! target.isValid())
        return;

    PixelRect r = rect;
    // The rectangle is clipped to this image first, and the span is then limited to the smaller of
    // the two sizes.
    r.clipTo (getPixelRect());
    // The framework image should be at least this large; never write beyond it.
    const auto span = PixelSpan::covered (r, std::min (width, target.getWidth()), std::min (height, target.getHeight()));

    {
        // The inner block ends the bitmap's access before listeners are told, so they find the
        // finished pixels.
        juce::Image::BitmapData bitmap (target, juce::Image::BitmapData::readWrite);
        // Other formats and empty spans leave the target as it was, and no change message is sent.
        if (bitmap.pixelFormat != juce::Image::ARGB || span.isEmpty())
            return;

        // Bytes written through `out` may alias the bitmap's fields, so its stride is read once here.
        const int pixelStride = bitmap.pixelStride;
        for (int y = span.y0; y <= span.y1; ++y)
        {
            const auto* row = getImageRow (*this, y);
            std::uint8_t* out = bitmap.getPixelPointer (span.x0, y);
            for (int x = span.x0; x <= span.x1; ++x, out += pixelStride)
            {
                const std::uint32_t p = row[x];
                const std::uint32_t a = p & 0xffu;
                if (a == 0)
                {
                    out[0] = out[1] = out[2] = out[3] = 0;
                    continue;
                }
                // Adding 127 before the shift rounds the product: 200 at alpha 128 is 25727 >> 8 =
                // 100. The largest case, 255 * 255 + 127 = 65152, shifts to 254, so no clamp is
                // needed.
                out[0] = (std::uint8_t) (((p >> 24) * a + 127u) >> 8);
                out[1] = (std::uint8_t) ((((p >> 16) & 0xffu) * a + 127u) >> 8);
                out[2] = (std::uint8_t) ((((p >> 8) & 0xffu) * a + 127u) >> 8);
                out[3] = (std::uint8_t) a;
            }
        }
    }

    if (tellListeners)
        if (auto* data = target.getPixelData())
            data->sendDataChangeMessage();
}

void SxImageRgbaBytes::copyFromJuceImage (const juce::Image& source, const PixelRect& rect)
{
    if (! source.isValid())
        return;

    // A different size replaces the whole buffer, so pixels outside the rectangle are lost as
    // well. If the allocation fails, the image keeps its old content.
    if (source.getWidth() != width || source.getHeight() != height || pixels == nullptr)
    {
        // Both images must have one size: take a cleared buffer of the framework's.
        std::uint32_t* buffer = allocatePixelBuffer (source.getWidth(), source.getHeight());
        if (buffer == nullptr)
            return;
        takeOwnership (buffer, source.getWidth(), source.getHeight());
    }

    // Clipping has to follow the possible replacement above, because getPixelRect must describe
    // the new size.
    PixelRect r = rect;
    r.clipTo (getPixelRect());
    const auto span = PixelSpan::covered (r, width, height);

    const juce::Image::BitmapData bitmap (source, juce::Image::BitmapData::readOnly);
    // This test comes after the resizing, so a source in another format can still leave the image
    // with a new size and a cleared buffer.
    if (bitmap.pixelFormat != juce::Image::ARGB || span.isEmpty())
        return;

    const int pixelStride = bitmap.pixelStride;
    for (int y = span.y0; y <= span.y1; ++y)
    {
        auto* row = getImageRow (*this, y);
        const std::uint8_t* in = bitmap.getPixelPointer (span.x0, y);
        for (int x = span.x0; x <= span.x1; ++x, in += pixelStride)
            row[x] = straightFromBgra (in);
    }
}

SxImageRgbaBytes* SxImageRgbaBytes::createFromJuceImage (const juce::Image& image)
{
    // An invalid source yields an empty image object and not a null pointer.
    if (! image.isValid())
        return createEmpty();

    auto* result = createBlank (image.getWidth(), image.getHeight());
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
    const auto format = bitmap.pixelFormat;
    if (format != juce::Image::RGB && format != juce::Image::ARGB && format != juce::Image::SingleChannel)
        return result;   // stays transparent black

    // The step between pixels is taken from the bitmap, since it depends on the format and may
    // include padding.
    const int pixelStride = bitmap.pixelStride;
    for (int y = 0; y < result->height; ++y)
    {
        // RGB and single-channel pixels become fully opaque. A single channel is read as grey, not
        // as alpha: the byte 90 gives alpha 255 and 90 for red, green and blue.
        auto* row = getImageRow (*result, y);
        const std::uint8_t* p = bitmap.getLinePointer (y);

        // One format test per row; each loop walks the framework row by its stride.
        if (format == juce::Image::RGB)
            for (int x = 0; x < result->width; ++x, p += pixelStride)
                row[x] = PackedArgb::fromArgb (255, p[2], p[1], p[0]);
        else if (format == juce::Image::ARGB)
            for (int x = 0; x < result->width; ++x, p += pixelStride)
                row[x] = straightFromBgra (p);
        else
            for (int x = 0; x < result->width; ++x, p += pixelStride)
                row[x] = PackedArgb::fromArgb (255, p[0], p[0], p[0]);
    }
    return result;
}
