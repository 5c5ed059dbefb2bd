#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

class SxImageRgbaBytes;

/** Framework pixel data holding a premultiplied copy (bytes B, G, R, A) of an
    SxImageRgbaBytes, made with k = A / 255 in single precision and truncation. */
class ImageRGBAPixelData : public juce::ImagePixelData
{
public:
    /** Converts every pixel of the source into a new buffer. The source is not
        retained; clone() converts it again and needs it to be alive. */
    explicit ImageRGBAPixelData (const SxImageRgbaBytes& source);

    /** Frees the copy. */
    ~ImageRGBAPixelData() override;

    /** A software renderer drawing into an image that shares this pixel data. */
    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;

    /** A fresh conversion of the source's current pixels. */
    juce::ImagePixelData::Ptr clone() override;

    /** The framework's software image type. */
    std::unique_ptr<juce::ImageType> createType() const override;

    /** Points the bitmap at (x, y) of the copy. */
    void initialiseBitmapData (juce::Image::BitmapData&, int x, int y, juce::Image::BitmapData::ReadWriteMode) override;

private:
    const int pixelStride = 4;
    const int lineStride;
    juce::HeapBlock<std::uint8_t> data;
    const SxImageRgbaBytes* source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageRGBAPixelData)
};

/** Framework pixel data over an SxImageRgbaBytes' own buffer, which must already
    hold premultiplied B, G, R, A bytes (SxImageRgbaBytes::shareAsJuceImage). */
class ImageRGBAPixelDataNoCopy : public juce::ImagePixelData
{
public:
    /** Shares the source's buffer; the source must outlive this object. */
    explicit ImageRGBAPixelDataNoCopy (SxImageRgbaBytes& source);

    /** Frees nothing. */
    ~ImageRGBAPixelDataNoCopy() override;

    /** A software renderer drawing into the shared buffer. */
    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;

    /** Another view over the same buffer (no copy). */
    juce::ImagePixelData::Ptr clone() override;

    /** The framework's software image type. */
    std::unique_ptr<juce::ImageType> createType() const override;

    /** Points the bitmap at (x, y) of the source's buffer. */
    void initialiseBitmapData (juce::Image::BitmapData&, int x, int y, juce::Image::BitmapData::ReadWriteMode) override;

private:
    const int pixelStride = 4;
    const int lineStride;
    SxImageRgbaBytes* source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageRGBAPixelDataNoCopy)
};

/** A framework image holding a premultiplied copy of the source; later changes of
    the source don't show in it. An empty source gives a null image. */
juce::Image toJuceImage (const SxImageRgbaBytes& source);
