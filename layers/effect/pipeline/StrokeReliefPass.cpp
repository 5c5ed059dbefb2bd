/*
 * Turns a list of depth dabs into a shade image: the dabs are rendered over mid grey, the grey is
 * read as heights, and the heights are lit. The sprite sheet for the dabs is kept between calls
 * and reloaded when the bundle generation changes, while the images are made anew on each call.
 */
#include "layers/effect/pipeline/StrokeReliefPass.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/kit/BrushStyleTable.h"
#include "layers/effect/pipeline/DabPass.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"
#include "shading/EmbossShading.h"

StrokeReliefPass::StrokeReliefPass() = default;
StrokeReliefPass::~StrokeReliefPass() = default;

SpriteSheet* StrokeReliefPass::keptSheet (const SheetSource& source)
{
    const unsigned int generation = BundleImageCache::generation();
    // The flag and generation are set before the load is tried, so a failed load leaves a null
    // sheet that is not retried until the generation changes.
    if (! depthSheetLoaded || depthSheetGeneration != generation)
    {
        depthSheet.reset();
        depthSheetLoaded = true;
        depthSheetGeneration = generation;
        ++depthSheetLoads;
        auto loaded = source();
        auto sheet = std::make_unique<SpriteSheet>();
        if (DabPass::loadBrushSheet (*sheet, loaded, 1.0f))
        {
            SpriteSheetList one;
            one.add (sheet.get());
            one.equalizeSheetSizes();
            depthSheet = std::move (sheet);
        }
    }
    return depthSheet.get();
}

void StrokeReliefPass::paint (int W, int H, SpriteList& dabs, const SheetSource& source, const Shading& shading,
                              SxRef<SxImageAlphaByte>& shade)
{
    shade.reset();
    SxRef<SxImageRgbaBytes> grey (SxImageRgbaBytes::tryCreateBlank (W, H));
    if (grey == nullptr)
    {
        dabs.sprites.clear();
        return;
    }
    // Mid grey is the level ground. With no sheet or no dabs it stays untouched, and a flat field
    // is shaded.
    grey->fill (PackedArgb::fromArgb (255, 127, 127, 127));
    SpriteSheet* sheet = keptSheet (source);
    if (sheet != nullptr && dabs.size() > 0)
    {
        SpriteSheetList sheets;
        sheets.add (sheet);
        // keptSheet equalised the sizes when it loaded the sheet, so the list is marked as done.
        sheets.sizesEqualised = true;
        SpriteRenderer relief (sheets);
        const ScopedPhase phase ("dab pass: relief");
        relief.render (grey.get(), &dabs, grey.get(), SpriteRenderOptions().withColourMode (false).startingFresh().releasingAfter());
        {
            // The renderer's GL resources are released while a context is held, before the
            // renderer itself goes out of scope.
            const ScopedGLContext gl;
            relief.releaseGLResources();
        }
    }
    dabs.sprites.clear();

    SxRef<SxImageAlphaByte> height (SxImageAlphaByte::tryCreateBlank (W, H));
    shade.reset (SxImageAlphaByte::tryCreateBlank (W, H));
    if (height != nullptr && shade != nullptr)
    {
        const ScopedPhase phase ("relief shading");
        height->assignFromRgbaImage (*grey);
        // The light's fractions become degrees here: the default azimuth -0.375 gives -135 + 90 =
        // -45, and the default elevation 0.5 gives 90.
        shadeFromHeight (*shade, *height, 1.0f, shading.azimuth * 360.0f + 90.0f, shading.elevation * 180.0f, shading.depth);
    }
}
