/*
 * Finds small colour palettes with libimagequant and redraws images in them. The search runs on a
 * copy, shrunk for large images, while the remap runs on the full image, which is switched to R,
 * G, B, A word order for the library. writeBack turns the resulting indices into colours and
 * restores A, R, G, B order as it goes; the failure paths have to restore that order themselves.
 * Remapping to a caller's palette skips the search copy and gives the library fixed colours
 * instead. Pixels keep their own alpha throughout, as palette entries supply just red, green and
 * blue.
 */
#include "optional/imaging/analysis/palette/PaletteExtraction.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"

#include <libimagequant.h>

#include <algorithm>
#include <memory>

namespace
{
    constexpr double kImageGamma = 0.45455;
    constexpr int kSearchCopyEdge = 250;
    constexpr int kLargeImageEdge = 500;

    // Objects of the library must go back through its own destroy functions, so each kind gets a
    // deleter and every early return frees what was made.
    struct AttrDeleter { void operator() (liq_attr* a) const noexcept { liq_attr_destroy (a); } };
    struct ImageDeleter { void operator() (liq_image* i) const noexcept { liq_image_destroy (i); } };
    struct ResultDeleter { void operator() (liq_result* r) const noexcept { liq_result_destroy (r); } };
    using Attr = std::unique_ptr<liq_attr, AttrDeleter>;
    using LiqImage = std::unique_ptr<liq_image, ImageDeleter>;
    using LiqResult = std::unique_ptr<liq_result, ResultDeleter>;

    bool isUsable (const SxImageRgbaBytes& image) noexcept
    {
        return image.pixels != nullptr && image.width > 0 && image.height > 0;
    }

    /** The quantiser settings every operation shares. */
    Attr makeAttributes (int count, int speed)
    {
        Attr attr (liq_attr_create());
        if (attr == nullptr)
            return attr;
        // The library refuses values outside 2 .. 256 colours and 1 .. 10 speed, so they are
        // clamped first: a count of 1 works as 2. The quality minimum of 0 keeps it from rejecting
        // a result as too poor.
        liq_set_max_colors (attr.get(), std::clamp (count, 2, 256));
        liq_set_speed (attr.get(), std::clamp (speed, 1, 10));
        liq_set_quality (attr.get(), 0, 100);
        return attr;
    }

    /** The quantiser's view of an image whose words are in R, G, B, A byte order. */
    LiqImage wrapRgbaImage (const liq_attr& attr, SxImageRgbaBytes& rgbaOrdered)
    {
        return LiqImage (liq_image_create_rgba (&attr, rgbaOrdered.pixels, rgbaOrdered.width, rgbaOrdered.height,
                                                kImageGamma));
    }

    /** The copy the palette is searched on: the whole image drawn into 250 x 250 when
        sizeGuide is 500 or more on a side, else a plain copy. */
    SxRef<SxImageRgbaBytes> makeSearchCopy (const SxImageRgbaBytes& source, const SxImageRgbaBytes& sizeGuide, int mode)
    {
        // Either side at 500 is enough to shrink, and the proportions are not kept: 600 x 100 also
        // becomes 250 x 250. A copy is needed in both cases because the change of word order works
        // in place and the source is const.
        if (sizeGuide.width < kLargeImageEdge && sizeGuide.height < kLargeImageEdge)
            return SxRef<SxImageRgbaBytes> (source.clone());
        SxRef<SxImageRgbaBytes> copy (SxImageRgbaBytes::createBlank (kSearchCopyEdge, kSearchCopyEdge));
        copy->drawScaled (source, source.getPixelRect(), copy->getPixelRect(), mode);
        return copy;
    }

    /** Quantises an image whose words are in R, G, B, A order; null on a failure of the
        library (which, without quality limits, only a lack of memory brings). */
    LiqResult quantize (liq_attr& attr, SxImageRgbaBytes& rgbaOrdered)
    {
        LiqImage image = wrapRgbaImage (attr, rgbaOrdered);
        if (image == nullptr)
            return {};
        liq_result* result = nullptr;
        if (liq_image_quantize (image.get(), &attr, &result) != LIQ_OK)
            return {};
        return LiqResult (result);
    }

    // Word i stands for palette entry i, so the library's indices can be used on this list
    // directly. The entry's own alpha is dropped for 255.
    std::vector<std::uint32_t> opaqueWords (const liq_palette& palette)
    {
        std::vector<std::uint32_t> words;
        words.reserve (palette.count);
        for (unsigned i = 0; i < palette.count; ++i)
            words.push_back (PackedArgb::fromArgb (255, palette.entries[i].r, palette.entries[i].g, palette.entries[i].b));
        return words;
    }

    /** Remaps the image (words in R, G, B, A order) with the result into one index per
        pixel; empty on failure. */
    std::vector<unsigned char> remapIndices (liq_attr& attr, liq_result& result, SxImageRgbaBytes& rgbaOrdered, bool dither)
    {
        std::vector<unsigned char> indices (rgbaOrdered.getPixelCount());
        LiqImage image = wrapRgbaImage (attr, rgbaOrdered);
        // The dither level belongs to the result and has to be set before the remap that uses it.
        liq_set_dithering_level (&result, dither ? 1.0f : 0.0f);
        if (image == nullptr || liq_write_remapped_image (&result, image.get(), indices.data(), indices.size()) != LIQ_OK)
            indices.clear();
        return indices;
    }

    /** Every pixel of the image (in R, G, B, A order) back in A, R, G, B order with its
        own alpha and the red, green and blue of colours[index]. */
    void writeBack (SxImageRgbaBytes& image, const std::vector<unsigned char>& indices,
                    const std::vector<std::uint32_t>& colours, SxImageAlphaByte* indexImage)
    {
        const int w = image.width;
        // The index image may differ in size: just the overlap at the top left is filled, and the
        // rest of it keeps its bytes. With no index image, or one without pixels, indexRows is 0
        // and the copy below is skipped.
        const int indexRows = indexImage != nullptr && indexImage->pixels != nullptr ? std::min (indexImage->height, image.height) : 0;
        const int indexColumns = indexRows > 0 ? std::min (indexImage->width, w) : 0;
        runRowBands (image.height, w, [&] (int firstRow, int endRow)
        {
            for (int y = firstRow; y < endRow; ++y)
            {
                std::uint32_t* row = getImageRow (image, y);
                const unsigned char* rowIndices = indices.data() + (std::size_t) y * (std::size_t) w;
                for (int x = 0; x < w; ++x)
                {
                    // In R, G, B, A order alpha is the top byte of the word. It has to be read
                    // before the word is overwritten in the other order.
                    const auto alpha = (std::uint8_t) (row[x] >> 24);
                    // The clamp holds an index inside the list, but colours must not be empty, or
                    // size() - 1 would wrap around. The callers return earlier when the palette
                    // has no entries.
                    const std::uint32_t c = colours[std::min<std::size_t> (rowIndices[x], colours.size() - 1)];
                    row[x] = PackedArgb::withAlpha (c, alpha);
                }
                if (y < indexRows)
                    std::copy (rowIndices, rowIndices + indexColumns,
                               indexImage->pixels + (std::size_t) y * (std::size_t) indexImage->width);
            }
        });
    }

    /** The shared body of quantizeImageColors and quantizeImageColorsFromSource. */
    std::vector<std::uint32_t> quantizeWithSearchCopy (SxImageRgbaBytes& image, int count, bool dither,
                                                       const SxImageRgbaBytes& paletteSource, SxImageAlphaByte* indexImage)
    {
        if (! isUsable (image) || ! isUsable (paletteSource))
            return {};
        Attr attr = makeAttributes (count, 6);
        if (attr == nullptr)
            return {};

        LiqResult result;
        {
            // The copy has to be taken before image changes its word order, because paletteSource
            // may be that same image. The size of image, not of the palette source, decides
            // whether the copy is shrunk. The block frees the copy before the full-size remap
            // begins.
            auto copy = makeSearchCopy (paletteSource, image, 1);
            copy->toRgbaByteOrder();
            result = quantize (*attr, *copy);
        }
        if (result == nullptr)
            return {};

        // Up to this point image is untouched, so the earlier returns need no repair. From here
        // each way out must bring the word order back.
        image.toRgbaByteOrder();
        const auto indices = remapIndices (*attr, *result, image, dither);
        // The palette is read after the remap because the library can still adjust its colours
        // while remapping.
        const liq_palette* palette = liq_get_palette (result.get());
        if (indices.empty() || palette == nullptr || palette->count == 0)
        {
            image.toArgbByteOrder();
            return {};
        }
        auto colours = opaqueWords (*palette);
        writeBack (image, indices, colours, indexImage);
        return colours;
    }

    // Plain sum without weights for the eye, so pure green and pure blue both count 255.
    int colourSum (std::uint32_t c) noexcept
    {
        return PackedArgb::getRed (c) + PackedArgb::getGreen (c) + PackedArgb::getBlue (c);
    }

    // Alpha counts like any colour channel, and the order of the bytes does not matter.
    // Differences of 3 and 4 in two channels give 25; the largest possible sum, 4 * 65025 =
    // 260100, fits an int easily.
    int squaredDistance (std::uint32_t a, std::uint32_t b) noexcept
    {
        int sum = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            const int d = (int) ((a >> shift) & 0xffu) - (int) ((b >> shift) & 0xffu);
            sum += d * d;
        }
        return sum;
    }
}

std::vector<std::uint32_t> extractImagePalette (const SxImageRgbaBytes& image, int count, bool sortByBrightness, int speed)
{
    if (! isUsable (image))
        return {};
    Attr attr = makeAttributes (count, speed);
    if (attr == nullptr)
        return {};

    // The library's palette belongs to the result and ends with it, so the colours are copied out
    // inside the block. A failed search leaves the list empty, and the list may also hold fewer
    // colours than asked for.
    std::vector<std::uint32_t> colours;
    {
        auto copy = makeSearchCopy (image, image, 0);
        copy->toRgbaByteOrder();
        LiqResult result = quantize (*attr, *copy);
        const liq_palette* palette = result != nullptr ? liq_get_palette (result.get()) : nullptr;
        if (palette != nullptr)
            colours = opaqueWords (*palette);
    }

    // Darkest first. With at most 256 colours the pairwise exchange needs no more than 32640
    // comparisons.
    if (sortByBrightness)
        for (std::size_t i = 0; i + 1 < colours.size(); ++i)
            for (std::size_t j = i + 1; j < colours.size(); ++j)
                if (colourSum (colours[j]) < colourSum (colours[i]))
                    std::swap (colours[i], colours[j]);
    return colours;
}

std::vector<std::uint32_t> quantizeImageColors (SxImageRgbaBytes& image, int count, bool dither, SxImageAlphaByte* indexImage)
{
    return quantizeWithSearchCopy (image, count, dither, image, indexImage);
}

std::vector<std::uint32_t> quantizeImageColorsFromSource (SxImageRgbaBytes& image, int count, bool dither,
                                                          const SxImageRgbaBytes& paletteSource)
{
    return quantizeWithSearchCopy (image, count, dither, paletteSource, nullptr);
}

// The alpha plane takes the route of a colour image: it is turned into a temporary image,
// quantised there and read back. The returned palette is not needed.
void quantizeAlphaImage (SxImageAlphaByte& alphaImage, int count, bool dither)
{
    if (alphaImage.pixels == nullptr || alphaImage.width < 1 || alphaImage.height < 1)
        return;
    SxRef<SxImageRgbaBytes> grey (SxImageRgbaBytes::createBlank (alphaImage.width, alphaImage.height));
    grey->setFromAlpha (alphaImage);
    quantizeImageColors (*grey, count, dither, nullptr);
    const std::size_t n = grey->getPixelCount();
    for (std::size_t i = 0; i < n; ++i)
    {
        // A palette entry need not have three equal channels, so their mean, rounded down, becomes
        // the new alpha: 100, 101 and 103 give 101.
        const std::uint32_t p = grey->pixels[i];
        alphaImage.pixels[i] = (std::uint8_t) (((unsigned) PackedArgb::getRed (p) + PackedArgb::getGreen (p)
                                                + PackedArgb::getBlue (p)) / 3u);
    }
}

void remapImageToPalette (SxImageRgbaBytes& image, const std::vector<std::uint32_t>& palette, bool dither)
{
    if (! isUsable (image) || palette.empty())
        return;
    // Colours past the 256th are ignored, since an index is one byte. A palette of one colour
    // still asks the library for two, because makeAttributes raises the count.
    const std::size_t fixedCount = std::min<std::size_t> (palette.size(), 256);
    Attr attr = makeAttributes ((int) fixedCount, 6);
    if (attr == nullptr)
        return;

    image.toRgbaByteOrder();
    LiqResult result;
    {
        // This wrapper serves for the quantisation alone and goes at the end of the block;
        // remapIndices makes its own for the same pixels.
        LiqImage liqImage = wrapRgbaImage (*attr, image);
        if (liqImage != nullptr)
        {
            for (std::size_t i = 0; i < fixedCount; ++i)
            {
                const std::uint32_t c = palette[i];
                liq_image_add_fixed_color (liqImage.get(), liq_color { PackedArgb::getRed (c), PackedArgb::getGreen (c),
                                                                       PackedArgb::getBlue (c), PackedArgb::getAlpha (c) });
            }
            liq_result* raw = nullptr;
            if (liq_image_quantize (liqImage.get(), attr.get(), &raw) == LIQ_OK)
                result.reset (raw);
        }
    }
    // A failed quantisation gives empty indices as well, so one test below covers both failures
    // and the image gets its word order back with its colours unchanged.
    const auto indices = result != nullptr ? remapIndices (*attr, *result, image, dither) : std::vector<unsigned char>();
    const liq_palette* resultPalette = result != nullptr ? liq_get_palette (result.get()) : nullptr;
    if (indices.empty() || resultPalette == nullptr || resultPalette->count == 0)
    {
        image.toArgbByteOrder();
        return;
    }

    // The library holds the fixed colours in its own order, and a single colour
    // leaves it room for one more of its choosing: each of its entries is replaced by
    // the nearest of the caller's colours, so only those colours come out.
    std::vector<std::uint32_t> colours;
    for (unsigned i = 0; i < resultPalette->count; ++i)
    {
        const liq_color& e = resultPalette->entries[i];
        const std::uint32_t word = PackedArgb::fromArgb (e.a, e.r, e.g, e.b);
        std::size_t best = 0;
        // The strict comparison keeps the earliest of equally near colours. colours stays parallel
        // to the library's entries, so the indices remain valid even when two entries end on the
        // same colour.
        for (std::size_t j = 1; j < fixedCount; ++j)
            if (squaredDistance (palette[j], word) < squaredDistance (palette[best], word))
                best = j;
        colours.push_back (palette[best]);
    }
    // The palette's alpha played a part in the matching, but the pixels take just red, green and
    // blue from it.
    writeBack (image, indices, colours, nullptr);
}
