/*
 * Builds selective masks for recipe layers as byte images, traces them into outline curves and
 * stores these in whichever layer class the dynamic casts find. The builders share one path: clear
 * the thumbnail, check the input, fill a mask, cut it at thresholds, trace, store and mark the
 * layer for rendering. The face builder only paints a soft mask, or takes the subject mask, and
 * leaves the rest to the subject builder. Mask recipes are read and written separately; no builder
 * stores the recipe it worked from.
 */
#include "presets/recipes/RecipeMaskBuilders.h"

#include "effects/glaze/GlazeEffect.h"
#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/aged/AgedPaint.h"
#include "finishing/contours/Tratto.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "finishing/stylize/StylizedColorEffect.h"
#include "imaging/BoxBlur.h"
#include "layers/effect/SelectiveMaskState.h"
#include "layers/effect/VelmoriaEffect.h"
#include "layers/mask/DensityBandList.h"
#include "presets/analysis/PhotoStructure.h"
#include "presets/analysis/SelectiveMaskOperations.h"
#include "shading/OutlineTracer.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** Band images: values 25 and above are inside. */
    constexpr int kTraceLow = 25;
    // Above the largest byte value, so fully set pixels (255) fall within the traced range.
    constexpr int kTraceHigh = 256;
    constexpr float kBandCorner = 0.4f;
    constexpr float kEdgeCorner = 1.0f;
    /** Bands beyond this many would only repeat thresholds. */
    constexpr int kMaxSubjectBands = 16;

    // The curves come out in the pixels of the band image, so a band smaller than the source has
    // to be rescaled by the caller.
    SelectMaskData traceBand (const SxImageAlphaByte& band, float corner)
    {
        SelectMaskData data;
        traceAlphaToBezierCurves (data.curves, band, 0, kTraceLow, kTraceHigh, corner);
        return data;
    }

    bool usable (const SxImageRgbaBytes* source) noexcept
    {
        return source != nullptr && source->pixels != nullptr && source->width > 0 && source->height > 0;
    }

    /** The classes the edge, detail and subject masks are handed to. */
    bool takesPlainMasks (const Layer& layer)
    {
        // OriginalLayer and Tratto are left out on purpose of the test: they carry a recipe, but
        // only the regional builder stores bands in them.
        return dynamic_cast<const VelmoriaEffect*> (&layer) != nullptr || dynamic_cast<const AgedPaint*> (&layer) != nullptr
            || dynamic_cast<const AbrasionEffect*> (&layer) != nullptr
            || dynamic_cast<const StylizedColorEffect*> (&layer) != nullptr;
    }

    /** First band as selective mask, the list as density bands (plain-mask classes). */
    void handOverBands (Layer& layer, DensityBandList bands, int width, int height)
    {
        // Copied before the list is moved into the layer below; a reference to the front would not
        // survive the move.
        const SelectMaskData first = bands.empty() ? SelectMaskData() : bands.front();
        if (auto* effect = dynamic_cast<VelmoriaEffect*> (&layer))
        {
            auto& state = effect->getSelectiveMask();
            state.selectMask = first;
            state.densityBands = std::move (bands);
            effect->look.strokeFillStyle = 2;
        }
        else if (auto* aged = dynamic_cast<AgedPaint*> (&layer))
        {
            aged->setSelectMask (first, false);
            aged->setDensityBands (std::move (bands));
        }
        else if (auto* abrasion = dynamic_cast<AbrasionEffect*> (&layer))
        {
            abrasion->setSelectMask (first, false);
            abrasion->maskEdits.densityBands = std::move (bands);
        }
        else if (auto* stylized = dynamic_cast<StylizedColorEffect*> (&layer))
            stylized->setDensityBands (bands, width, height);
        layer.setNeedsRender (true);
    }

    float shareAtLeastHalf (const SxImageAlphaByte& mask) noexcept
    {
        return maskCoverage (mask);
    }

    void giveThumbnail (const SxImageAlphaByte& image, SxRef<SxImageAlphaByte>* thumbnail)
    {
        if (thumbnail != nullptr)
            *thumbnail = sxAdopt (binaryMaskThumbnail (&image));
    }
}

//==============================================================================
SelectMaskRecipe getLayerSelectMaskRecipe (const Layer& layer)
{
    // The cast is there only to reach getSelectiveMask(); the recipe is returned by value, so the
    // layer is not changed.
    if (auto* effect = dynamic_cast<const VelmoriaEffect*> (&layer))
        return const_cast<VelmoriaEffect*> (effect)->getSelectiveMask().recipe;
    if (auto* aged = dynamic_cast<const AgedPaint*> (&layer))
        return aged->getSelectMaskRecipe();
    if (auto* soft = dynamic_cast<const OriginalLayer*> (&layer))
        return soft->getSelectMaskRecipe();
    if (auto* abrasion = dynamic_cast<const AbrasionEffect*> (&layer))
        return abrasion->maskEdits.recipe;
    if (auto* tratto = dynamic_cast<const Tratto*> (&layer))
        return tratto->maskEdits.recipe;
    if (auto* stylized = dynamic_cast<const StylizedColorEffect*> (&layer))
        return stylized->settings.maskRecipe;
    return {};
}

void setLayerSelectMaskRecipe (Layer& layer, const SelectMaskRecipe& recipe)
{
    // Keep this chain, the getter's and carriesSelectMaskRecipe on the same six classes, or a
    // recipe stored here could not be read back. Storing does not itself mark the layer for
    // rendering.
    if (auto* effect = dynamic_cast<VelmoriaEffect*> (&layer))
        effect->getSelectiveMask().recipe = recipe;
    else if (auto* aged = dynamic_cast<AgedPaint*> (&layer))
        aged->setSelectMaskRecipe (recipe);
    else if (auto* soft = dynamic_cast<OriginalLayer*> (&layer))
        soft->setSelectMaskRecipe (recipe);
    else if (auto* abrasion = dynamic_cast<AbrasionEffect*> (&layer))
        abrasion->maskEdits.recipe = recipe;
    else if (auto* tratto = dynamic_cast<Tratto*> (&layer))
        tratto->maskEdits.recipe = recipe;
    else if (auto* stylized = dynamic_cast<StylizedColorEffect*> (&layer))
        stylized->settings.maskRecipe = recipe;
}

bool carriesSelectMaskRecipe (const Layer& layer)
{
    return takesPlainMasks (layer) || dynamic_cast<const OriginalLayer*> (&layer) != nullptr
        || dynamic_cast<const Tratto*> (&layer) != nullptr;
}

//==============================================================================
float applyRegionalDensityBands (Layer& layer, const PhotoStructure& structure, const SxImageRgbaBytes* source,
                                 const SelectMaskRecipe& recipe, SxRef<SxImageAlphaByte>* thumbnail)
{
    // Cleared before any check, so an early return cannot leave the caller with the thumbnail of a
    // previous mask.
    if (thumbnail != nullptr)
        thumbnail->reset();
    if (! usable (source) || ! structure.isValid())
        return 0.0f;
    const int gw = structure.width, gh = structure.height;
    const size_t cells = (size_t) gw * (size_t) gh;
    if (structure.focusGrid.size() < cells)
        return 0.0f;

    std::vector<float> weights = recipeDensityWeights (structure, recipe.regionalRole, recipe.regionalBudget);
    // Guarantees one weight per grid cell, zero where none was supplied, because the loops below
    // index all cells.
    weights.resize (cells, 0.0f);
    // Without a subject or faces this class gets zero weights. None reaches the lowest threshold
    // of 0.2, so five empty bands are stored and the coverage is 0.
    if (dynamic_cast<OriginalLayer*> (&layer) != nullptr && ! structure.hasSubject && ! structure.hasFaces)
        std::fill (weights.begin(), weights.end(), 0.0f);

    auto density = sxAdopt (SxImageAlphaByte::createBlank (gw, gh));
    auto band = sxAdopt (SxImageAlphaByte::createBlank (gw, gh));
    DensityBandList bands;
    const StrokePoint gridSize { (float) gw, (float) gh };
    const StrokePoint sourceSize { (float) source->width, (float) source->height };
    for (int i = 1; i <= 5; ++i)
    {
        const float threshold = 0.2f * (float) i;
        for (size_t c = 0; c < cells; ++c)
        {
            // The small addend keeps a weight that equals a threshold from being lost to float
            // rounding. Each threshold reached adds 51 to the density: a weight of 0.65 passes
            // 0.2, 0.4 and 0.6 and ends at 153, and all five give 255.
            const bool set = weights[c] + 0.00001f >= threshold;
            band->pixels[c] = set ? 255 : 0;
            if (set)
                density->pixels[c] = (std::uint8_t) std::min (255, density->pixels[c] + 51);
        }
        SelectMaskData traced = traceBand (*band, kBandCorner);
        // Tracing ran on the coarse grid; this brings the curves to source pixels. On a 40 cell
        // wide grid and a 4000 pixel wide source, x grows a hundredfold.
        traced.rescale (sourceSize, gridSize);
        bands.push_back (std::move (traced));
    }

    double sum = 0.0;
    for (size_t c = 0; c < cells; ++c)
        sum += density->pixels[c];
    // Mean of the stepped density, not of the raw weights: 0.65 in every cell gives 153 / 255 =
    // 0.6.
    const float coverage = (float) (sum / ((double) cells * 255.0));

    // The loop above always adds five bands, so front() is valid; the copy is taken before the
    // branches move the list away.
    const SelectMaskData first = bands.front();
    if (auto* effect = dynamic_cast<VelmoriaEffect*> (&layer))
    {
        auto& state = effect->getSelectiveMask();
        state.selectMask = first;
        state.densityBands = std::move (bands);
        effect->look.strokeFillStyle = 2;
    }
    else if (auto* soft = dynamic_cast<OriginalLayer*> (&layer))
        soft->setDensityBands (bands);
    else if (auto* aged = dynamic_cast<AgedPaint*> (&layer))
    {
        aged->setSelectMask (first, false);
        aged->setDensityBands (std::move (bands));
    }
    else if (auto* abrasion = dynamic_cast<AbrasionEffect*> (&layer))
    {
        abrasion->setSelectMask (first, false);
        abrasion->maskEdits.densityBands = std::move (bands);
    }
    else if (auto* tratto = dynamic_cast<Tratto*> (&layer))
    {
        tratto->setSelectMask (first, false);
        tratto->maskEdits.densityBands = std::move (bands);
    }
    else if (auto* stylized = dynamic_cast<StylizedColorEffect*> (&layer))
        stylized->setDensityBands (bands, source->width, source->height);
    else
        return 0.0f;

    // Reached only when one of the classes took the bands; any other layer has already returned 0
    // without a thumbnail.
    layer.setNeedsRender (true);
    giveThumbnail (*density, thumbnail);
    return coverage;
}

//==============================================================================
float applyEdgeDetailMask (Layer& layer, const SxImageRgbaBytes* source, bool useCanny, bool invert,
                           SxRef<SxImageAlphaByte>* thumbnail)
{
    if (thumbnail != nullptr)
        thumbnail->reset();
    if (! usable (source) || ! takesPlainMasks (layer))
        return 0.0f;

    auto mask = sxAdopt (SxImageAlphaByte::createBlank (source->width, source->height));
    if (useCanny)
        buildCannyEdgeMask (source, mask.get());
    else
        buildDetailMask (source, mask.get());
    // Inverting comes before measuring, so the returned share, the thumbnail and the outline all
    // describe the inverted mask.
    if (invert)
        mask->invert();

    const float coverage = shareAtLeastHalf (*mask);
    giveThumbnail (*mask, thumbnail);
    SelectMaskData traced = traceBand (*mask, kEdgeCorner);

    // Exactly one branch runs, so moving the traced mask in the first one does not harm the copies
    // made in the others.
    if (auto* effect = dynamic_cast<VelmoriaEffect*> (&layer))
    {
        auto& state = effect->getSelectiveMask();
        state.selectMask = std::move (traced);
        state.densityBands.clear();
        effect->look.strokeFillStyle = 2;
    }
    else if (auto* aged = dynamic_cast<AgedPaint*> (&layer))
        aged->setSelectMask (traced, false);
    else if (auto* abrasion = dynamic_cast<AbrasionEffect*> (&layer))
        abrasion->setSelectMask (traced, false);
    else if (auto* stylized = dynamic_cast<StylizedColorEffect*> (&layer))
        stylized->setDensityBands (DensityBandList { traced }, source->width, source->height);
    layer.setNeedsRender (true);
    return coverage;
}

//==============================================================================
float applySubjectDensityBands (Layer& layer, const SxImageRgbaBytes* source, const SxImageAlphaByte& subjectMask,
                                const SubjectBandOptions& options, SxRef<SxImageAlphaByte>* thumbnail)
{
    if (thumbnail != nullptr)
        thumbnail->reset();
    // The sizes must match because subject, cut and band are all addressed with the same pixel
    // index.
    if (! usable (source) || ! takesPlainMasks (layer) || subjectMask.pixels == nullptr
         || subjectMask.width != source->width || subjectMask.height != source->height)
        return 0.0f;

    const int w = source->width, h = source->height;
    const size_t n = (size_t) w * (size_t) h;
    auto subject = sxAdopt (SxImageAlphaByte::createBlank (w, h));
    // Works on a copy, since inverting and reshaping change the pixels and the caller's mask is
    // const.
    subject->copyPixelsFrom (subjectMask);
    if (options.invert)
        subject->invert();

    SxRef<SxImageAlphaByte> intersect;
    if (options.intersect == 1 || options.intersect == 2)
    {
        intersect = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        if (options.intersect == 1)
            buildCannyEdgeMask (source, intersect.get());
        else
            buildDetailMask (source, intersect.get());
    }
    else if (options.intersect == 3)
    {
        // The blur radius follows the shorter side: 1000 pixels give 6, and from 2000 upwards it
        // stays at 12.
        const float r = std::clamp (0.006f * (float) std::min (w, h), 1.0f, 12.0f);
        auto blurred = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        blurAlphaImage (*subject, *blurred, r);
        auto edges = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        buildCannyEdgeMask (source, edges.get());
        auto blurredEdges = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        blurAlphaImage (*edges, *blurredEdges, r);
        for (size_t i = 0; i < n; ++i)
        {
            // Taking the smaller of blurred and sharp value softens the rim inwards; the blur
            // cannot spread the subject over the background.
            const float hv = (float) std::min (blurred->pixels[i], subject->pixels[i]) / 255.0f;
            const float e = (float) blurredEdges->pixels[i] / 255.0f;
            // Photo edges raise the value. Deep inside the subject (hv = 1) it is 0.7 * 255 =
            // 178.5 away from edges and 0.9 * 255 = 229.5 on a full edge, so a threshold of 200
            // keeps only the parts near edges. The first term adds at most 0.1, at the
            // half-covered rim.
            const float v = ((1.0f - hv) * 4.0f * hv * 0.1f * e + 0.2f * e + 0.7f) * hv * 255.0f;
            subject->pixels[i] = (std::uint8_t) std::clamp ((int) std::lround (v), 0, 255);
        }
    }

    const int count = std::clamp (options.bandCount, 1, kMaxSubjectBands);
    const int middle = count / 2;
    auto band = sxAdopt (SxImageAlphaByte::createBlank (w, h));
    DensityBandList bands;
    float result = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // Thresholds lie around the middle band: base 130, three bands and a spread of 25 give
        // 105, 130 and 155. An even count has one more band below the base than above. The 64-bit
        // product keeps extreme options from overflowing before the clamp to 60..200, where
        // several bands may share a threshold.
        const long long step = (long long) (i - middle) * (long long) options.bandSpread;
        const int t = (int) std::clamp ((long long) options.baseThreshold + step, 60LL, 200LL);
        auto fill = [&] (bool cut)
        {
            for (size_t p = 0; p < n; ++p)
            {
                int v = subject->pixels[p] > t ? 255 : 0;
                if (cut)
                    v = v * intersect->pixels[p] / 255;
                band->pixels[p] = (std::uint8_t) v;
            }
        };
        // The pointer is tested anew for each band, so once the first band drops the cut, the
        // later bands go without it too. Reshaping (intersect 3) leaves it null and never cuts.
        fill (intersect != nullptr);
        if (i == 0)
        {
            if (intersect != nullptr && maskCoverage (*band) < 0.02f)
            {
                intersect.reset();   // too little of the subject lies on edges: bands of the subject alone
                fill (false);
            }
            // Measured after the possible refill, so the share and the thumbnail belong to the
            // band that is really stored.
            result = maskCoverage (*band);
            giveThumbnail (*band, thumbnail);
        }
        bands.push_back (traceBand (*band, kBandCorner));
    }

    handOverBands (layer, std::move (bands), w, h);
    return result;
}

//==============================================================================
void applyFaceDensityBands (Layer& layer, const SxImageRgbaBytes* source, const std::vector<PixelRect>& faces,
                            const SxImageAlphaByte* subjectMask)
{
    if (! usable (source))
        return;

    // With these values the five thresholds are 60, 95, 130, 165 and 200, exactly filling the
    // clamped range.
    SubjectBandOptions options;
    options.invert = false;
    options.baseThreshold = 130;
    options.bandCount = 5;
    options.bandSpread = 35;

    // The subject mask is consulted only when there are no faces; one face is enough to ignore it.
    if (faces.empty() && subjectMask != nullptr)
    {
        options.intersect = 3;
        applySubjectDensityBands (layer, source, *subjectMask, options);
        return;
    }

    const int w = source->width, h = source->height;
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (w, h));
    for (const auto& face : faces)
    {
        // The ellipse reaches a little beyond the box: a face of 100 by 100 pixels gets radii 55
        // and 60.
        const float rx = 0.55f * (face.right - face.left);
        const float ry = 0.6f * (face.bottom - face.top);
        // Written as a negated comparison so that NaN is skipped along with empty and reversed
        // boxes; the radii are divisors below.
        if (! (rx > 0.0f) || ! (ry > 0.0f))
            continue;
        const float cx = (face.left + face.right) * 0.5f, cy = (face.top + face.bottom) * 0.5f;
        if (! std::isfinite (cx) || ! std::isfinite (cy) || ! std::isfinite (rx) || ! std::isfinite (ry))
            continue;
        // The box clipped to the image in float first: a rectangle far outside stays convertible.
        auto clipped = [] (float v, int last) { return (int) std::clamp (v, -1.0f, (float) last + 1.0f); };
        // A face wholly outside the image ends with its start beyond its end, so the loops do not
        // run.
        const int x0 = std::max (0, clipped (std::floor (cx - rx), w)), x1 = std::min (w - 1, clipped (std::ceil (cx + rx), w));
        const int y0 = std::max (0, clipped (std::floor (cy - ry), h)), y1 = std::min (h - 1, clipped (std::ceil (cy + ry), h));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const float dx = ((float) x - cx) / rx, dy = ((float) y - cy) / ry;
                const float d = std::sqrt (dx * dx + dy * dy);
                // Full strength up to 0.6 of the radius, then a smooth fall to 0 at the rim: d =
                // 0.8 gives k = 0.5 and about half of 255. The thresholds later cut this slope
                // into nested ellipses.
                const float k = std::clamp ((1.0f - d) / 0.4f, 0.0f, 1.0f);
                const int v = (int) std::lround (255.0f * k * k * (3.0f - 2.0f * k));
                auto& p = mask->pixels[(size_t) y * (size_t) w + (size_t) x];
                // Overlapping faces keep the stronger value, so a later face cannot weaken an
                // earlier one.
                p = (std::uint8_t) std::max ((int) p, v);
            }
    }
    // The ellipses are used as painted, with no edge cut. The layer's class is checked only in the
    // call below, which leaves unsuitable layers untouched.
    options.intersect = 0;
    applySubjectDensityBands (layer, source, *mask, options);
}
