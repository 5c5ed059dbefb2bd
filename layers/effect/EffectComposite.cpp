/*
 * Works on the effect's output image in place, around the painting step that the effect does
 * itself. renderStrokesIfStale decides whether the cached pictures still fit and hands back the
 * region; overLayersBelow then finishes that same region. Its blend value picks one of two ways to
 * bring in the layers below, and the mask pass comes last because it must overwrite whatever
 * either way left outside the mask. Look values of this effect come from the held look, so both
 * steps agree with the strokes.
 */
#include "layers/effect/EffectComposite.h"

#include "layers/effect/SelectiveMaskState.h"
#include "layers/effect/VelmoriaEffect.h"
#include "layers/effect/pipeline/StrokeComposite.h"
#include "layers/LayerManager.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <vector>

//==============================================================================
SxImageRgbaBytes* EffectComposite::renderStrokesIfStale (const RenderRequest& request, PixelRect& region)
{
    const auto* below = request.belowImage;
    if (below == nullptr)
        return effect.outputImage.get();
    const auto* output = effect.outputImage.get();
    const auto* strokes = effect.strokeImage.get();
    // A missing picture or a size differing from the layers below makes the cache unfit, whatever
    // else the effect would judge unchanged.
    const bool cachedImagesFit = output != nullptr && strokes != nullptr
                              && output->width == below->width && output->height == below->height
                              && strokes->width == below->width && strokes->height == below->height;
    return effect.renderIfStale (request, cachedImagesFit, region);
}

void EffectComposite::overLayersBelow (const RenderRequest& request, const PixelRect& region)
{
    // Only values strictly between 0 and 1 take the recipe path; at 0 or 1 the layers below go
    // under at the plain opacity.
    const float blend = effect.heldLook.look().specialRecipeBlend;
    if (blend > 0.0f && blend < 1.0f)
        blendWithRecipeLayers (request, region);
    else if (effect.outputImage != nullptr && request.belowImage != nullptr)
        effect.outputImage->compositeUnder (*request.belowImage, effect.opacity, region);
    restoreOutsideMask (request, region);
}

//==============================================================================
void EffectComposite::blendWithRecipeLayers (const RenderRequest& request, const PixelRect& region)
{
    auto* output = effect.outputImage.get();
    const auto* below = request.belowImage;
    const float blend = effect.heldLook.look().specialRecipeBlend;
    if (output == nullptr || below == nullptr || ! (blend > 0.0f && blend < 1.0f))
        return;

    // Coverage of the recipe layers above that share this layer's blend value.
    std::vector<SxRef<SxImageAlphaByte>> images;
    std::vector<StrokeComposite::Coverage> coverage;
    if (effect.manager != nullptr)
    {
        // Walks the list from index 1, skipping everything up to and including this effect. The
        // first later layer that is not a painting effect or has another blend value ends the run;
        // a hidden one that matches is passed over without ending it.
        const auto layers = effect.manager->getLayers();
        bool passedSelf = false;
        for (size_t i = 1; i < layers.size(); ++i)
        {
            auto* layer = layers[i];
            if (! passedSelf)
            {
                passedSelf = layer == &effect;
                continue;
            }
            auto* above = dynamic_cast<VelmoriaEffect*> (layer);
            if (above == nullptr || above->look.specialRecipeBlend != blend)
                break;
            if (! above->isVisible())
                continue;
            SxRef<SxImageAlphaByte> image (SxImageAlphaByte::tryCreateBlank (output->width, output->height));
            if (image == nullptr)
                continue;
            // Fill style 0 covers the whole picture and 2 only the selection; any other style
            // leaves the image as it was created.
            if (above->look.strokeFillStyle == 0)
                image->fill (255);
            else if (above->look.strokeFillStyle == 2)
                above->getSelectiveMask().paintSelection (*image);
            // Opacity counts relative to the shared blend value: with blend 0.5, opacity 0.25
            // weighs 0.5, and 0.8 is capped at 1.
            coverage.push_back ({ image.get(), juce::jlimit (0.0f, 1.0f, above->opacity / blend) });
            // The coverage entries hold bare pointers, so this list keeps the images alive until
            // the blend below has run.
            images.push_back (std::move (image));
        }
    }

    StrokeComposite::blendUnderRecipeLayers (*output, *below, region, blend, effect.opacity, coverage);
}

void EffectComposite::restoreOutsideMask (const RenderRequest& request, const PixelRect& region)
{
    auto* output = effect.outputImage.get();
    const auto* below = request.belowImage;
    const auto& look = effect.heldLook.look();
    // Applies only to fill style 2 with conformToMask set and without a compact mask bar; the
    // sizes must match because the pictures are combined over one region.
    if (! look.conformToMask || look.strokeFillStyle != 2 || effect.traits().compactMaskBar || output == nullptr || below == nullptr
         || below->width != output->width || below->height != output->height)
        return;
    SxRef<SxImageAlphaByte> mask (effect.buildMask (request));
    if (mask == nullptr)
        return;
    StrokeComposite::restoreOutsideMask (*output, *below, *mask, region);
}
