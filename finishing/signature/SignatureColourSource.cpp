#include "finishing/signature/SignatureColourSource.h"

#include "core/geometry/PixelRect.h"
#include "core/system/NumericConversions.h"
#include "imaging/parallel/RowBands.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** The colour with the photo's alpha over image pixels x0 .. x1, y0 .. y1 (inside a
        W x H image), as fill and multiplyAlphaBy give it for the whole image. */
    SxRef<SxImageRgbaBytes> colourWithPhotoAlpha (const SxImageRgbaBytes* photo, std::uint32_t colour, int W,
                                                  int x0, int y0, int x1, int y1)
    {
        SxRef<SxImageRgbaBytes> part (SxImageRgbaBytes::tryCreateBlank (x1 - x0 + 1, y1 - y0 + 1));
        if (part == nullptr)
            return {};
        part->fill (colour);
        if (photo == nullptr)
            return part;
        const float alpha = (float) (colour & 0xffu);
        const std::uint32_t rgb = colour & 0xffffff00u;
        runRowBands (part->height, part->width, [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                const std::uint32_t* o = photo->pixels + (std::size_t) (y + y0) * (std::size_t) W + (std::size_t) x0;
                std::uint32_t* d = part->pixels + (std::size_t) y * (std::size_t) part->width;
                for (int x = 0; x < part->width; ++x)
                    d[x] = rgb | (std::uint32_t) NumericConversions::clampByte ((float) (o[x] & 0xffu) / 255.0f * alpha);
            }
        });
        return part;
    }

    /** The source pixels first .. last read, with a pixel of margin, from image
        positions first .. last (scaled by factor into a source of size pixels). */
    void sourceSpan (int first, int last, float factor, int size, int& from, int& to)
    {
        from = std::max (0, std::min (size - 1, (int) ((float) first * factor) - 1));
        to = std::max (from, std::min (size - 1, (int) ((float) last * factor) + 1));
    }
}

std::uint32_t SignatureColourSource::at (int x, int y) const noexcept
{
    const int sx = std::min (width - 1, std::max (0, (int) ((float) x * f)));
    const int sy = std::min (height - 1, std::max (0, (int) ((float) y * f)));
    return image->getPixel (sx - left, sy - top);
}

SignatureColourSource makeSignatureColourSource (const SxImageRgbaBytes* photo, std::uint32_t colour, int W, int H,
                                                 int fitWidth, int fitHeight, int x0, int y0, int x1, int y1)
{
    SignatureColourSource source;
    if (W < 1 || H < 1)
        return source;
    if (photo != nullptr && (photo->pixels == nullptr || photo->width != W || photo->height != H))
        photo = nullptr;

    const auto whole = [&]
    {
        source.image = colourWithPhotoAlpha (photo, colour, W, 0, 0, W - 1, H - 1);
        source.left = source.top = 0;
        source.width = W;
        source.height = H;
        source.f = 1.0f;
        return std::move (source);
    };

    const int iw = W - 1, ih = H - 1;
    if (iw == 0 || ih == 0 || fitWidth < 1 || fitHeight < 1)
        return whole();
    int fw = fitWidth, fh = (int) ((long long) fitWidth * ih / iw);
    if (fitHeight < fh)
    {
        fh = fitHeight;
        fw = (int) ((long long) fitHeight * iw / ih);
    }
    const int rw = fw + 1, rh = fh + 1;
    if (rw == W && rh == H)
        return whole();   // equal sizes are copied, not reduced
    const float f = (float) rw / (float) W;

    // The reduced pixels read; reduced pixel k covers photo positions k s .. (k + 1) s
    // (s = W / rw), and two more photo pixels each side are made.
    int rx0 = 0, rx1 = 0, ry0 = 0, ry1 = 0;
    sourceSpan (std::max (x0, 0), x1 < W - 1 ? x1 : W, f, rw, rx0, rx1);
    sourceSpan (std::max (y0, 0), y1 < H - 1 ? y1 : H, (float) rh / (float) H, rh, ry0, ry1);
    const float sx = (float) W / (float) rw, sy = (float) H / (float) rh;
    const int px0 = std::max (0, (int) std::floor ((float) rx0 * sx) - 2);
    const int px1 = std::min (W - 1, (int) std::ceil ((float) (rx1 + 1) * sx) + 2);
    const int py0 = std::max (0, (int) std::floor ((float) ry0 * sy) - 2);
    const int py1 = std::min (H - 1, (int) std::ceil ((float) (ry1 + 1) * sy) + 2);

    SxRef<SxImageRgbaBytes> part = colourWithPhotoAlpha (photo, colour, W, px0, py0, px1, py1);
    SxRef<SxImageRgbaBytes> reduced (SxImageRgbaBytes::tryCreateBlank (rx1 - rx0 + 1, ry1 - ry0 + 1));
    if (part == nullptr || reduced == nullptr)
        return whole();
    // Both rectangles shift by whole pixels: every position the area average works
    // out moves by the same whole number, exactly, and reads the same photo pixels.
    const PixelRect partRect ((float) -px0, (float) -py0, (float) (W - 1 - px0), (float) (H - 1 - py0));
    const PixelRect reducedRect ((float) -rx0, (float) -ry0, (float) (fw - rx0), (float) (fh - ry0));
    reduced->drawScaled (*part, partRect, reducedRect, 3);

    source.image = std::move (reduced);
    source.left = rx0;
    source.top = ry0;
    source.width = rw;
    source.height = rh;
    source.f = f;
    return source;
}
