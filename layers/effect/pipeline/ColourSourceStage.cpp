/*
 * Produces the picture the dabs take their colours from: the photo is enhanced, run through the
 * style's steps, given the base's alpha and finally fitted to the brush reference size. Before
 * that work, make fingerprints the inputs and returns early if the picture held is its own and the
 * fingerprint matches. The saturation step is split into row bands that run on several threads.
 */
#include "layers/effect/pipeline/ColourSourceStage.h"

#include "layers/effect/ColourSourceBands.h"
#include "layers/effect/kit/RenderFingerprints.h"
#include "layers/LayerHost.h"
#include "layers/RenderRequest.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/HueSaturation.h"
#include "imaging/parallel/RowBands.h"

#include <algorithm>
#include <array>

void adjustSaturationInBands (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float amount)
{
    const int rows = std::min (source.height, destination.height);
    const int width = source.width;
    // With different widths a row starts at different offsets in the two pictures, so they cannot
    // share the band arithmetic below.
    if (width != destination.width)
    {
        adjustSaturation (source, destination, amount);
        return;
    }
    runRowBands (rows, width, [&] (int y0, int y1)
    {
        // Each band sees its rows as small pictures laid over the same memory: at width 100, rows
        // 20 to 29 start 2000 pixels in and make a picture 10 rows high. The cast serves the
        // wrapper; the source is still passed as the input.
        auto* from = const_cast<std::uint32_t*> (source.pixels) + (size_t) y0 * (size_t) width;
        auto* to = destination.pixels + (size_t) y0 * (size_t) width;
        SxRef<SxImageRgbaBytes> in (SxImageRgbaBytes::createWrapping (width, y1 - y0, from));
        SxRef<SxImageRgbaBytes> out (SxImageRgbaBytes::createWrapping (width, y1 - y0, to));
        adjustSaturation (*in, *out, amount);
    });
}

//==============================================================================
bool ColourSourceStage::make (SxRef<SxImageRgbaBytes>& colourSource, const Inputs& in,
                              const std::function<void (SxImageRgbaBytes&)>& styleSteps)
{
    const int W = in.photo.width, H = in.photo.height;
    const auto& request = in.request;

    // Made from the photo, the base, the saturation and the sizes alone (where the
    // style's steps read nothing more): while they stay the one before is kept.
    std::uint64_t sourceKey = 0;
    if (in.keepable)
    {
        const auto bounds = getBrushReferenceBounds();
        const float values[] = { in.saturation, bounds.left, bounds.top, bounds.right, bounds.bottom };
        const int sizes[] = { W, H, request.preview, in.base != nullptr ? 1 : 0 };
        sourceKey = imageFingerprint (in.photo);
        if (in.base != nullptr)
            sourceKey = mixFingerprint (sourceKey, std::array<std::uint64_t, 1> { imageFingerprint (*in.base) }.data(),
                                        sizeof (std::uint64_t));
        sourceKey = mixFingerprint (sourceKey, values, sizeof (values));
        sourceKey = mixFingerprint (sourceKey, sizes, sizeof (sizes));
    }
    // The address is compared as well as the key, so a picture the caller has put in its place is
    // not taken for the one made here.
    if (in.keepable && colourSource != nullptr && colourSource.get() == kept && keptKey == sourceKey)
        return true;

    // Forgotten before the work starts, so leaving early cannot leave a match behind.
    kept = nullptr;
    // The saturation pass writes every pixel of the photo's size: nothing to clear first
    // (a block the heap hands out again is cleared in full, on one thread).
    colourSource.reset (in.enhance ? in.photo.clone() : SxImageRgbaBytes::tryCreateUncleared (W, H));
    if (colourSource == nullptr)
        return false;
    if (in.enhance)
        in.enhance (*colourSource);
    else
        adjustSaturationInBands (in.photo, *colourSource, in.saturation);
    if (styleSteps)
        styleSteps (*colourSource);
    // The alpha is laid on before the fit, while the picture still has the photo's size.
    if (in.base != nullptr)
        colourSource->multiplyAlphaBy (*in.base);

    fitToBrushReference (colourSource, request);
    ++sourcesMade;
    if (in.keepable && colourSource != nullptr)
    {
        // Taken after the fit, which may have replaced the picture by a scaled one.
        kept = colourSource.get();
        keptKey = sourceKey;
    }
    return true;
}

void ColourSourceStage::fitToBrushReference (SxRef<SxImageRgbaBytes>& colourSource, const RenderRequest& request)
{
    if (request.preview != 0 || colourSource == nullptr)
        return;
    const int W = colourSource->width, H = colourSource->height;
    auto fitted = PixelRect::ofSize (W, H);
    fitted.fitCenteredInside (getBrushReferenceBounds());
    // The edges are first and last pixels, hence the added 1: a span from 0 to 799.6 gives 800
    // pixels. A very thin picture still gets 1.
    const int fw = std::max (1, (int) (fitted.right - fitted.left + 1.0f));
    const int fh = std::max (1, (int) (fitted.bottom - fitted.top + 1.0f));
    if (fw != W || fh != H)
        if (SxRef<SxImageRgbaBytes> resized { SxImageRgbaBytes::tryCreateBlank (fw, fh) })
        {
            resized->drawScaled (*colourSource, colourSource->getPixelRect(), resized->getPixelRect(), 3);
            colourSource = std::move (resized);
        }
}
