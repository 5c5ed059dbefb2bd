// watercolour_shadow_samples: paints a photo as a watercolour (region maps from a
// quantised copy, then the painting passes) and lays paper and drop shadows, for a
// person to look at.
//
//   watercolour_shadow_samples [photo] [output folder]
//
// Writes photo.png, region-ids.png, region-brightness.png, watercolour.png,
// paper-shadow.png, paper-shadow-dual-depth.png,
// paper-shadow-dual-depth-smooth-receiver.png and drop-shadow.png into the folder (default
// "watercolour-shadow-samples"). The photo defaults to one of the nature backgrounds
// installed with the desktop.

#include "optional/imaging/analysis/palette/PaletteExtraction.h"
#include "optional/imaging/gpu/shadow/HeightFieldShadows.h"
#include "optional/imaging/watercolour/WatercolourInfuse.h"
#include "optional/imaging/watercolour/WatercolourPaint.h"
#include "tests/optional/imaging/tool/SampleTool.h"

#include "gpu/tiled/GpuTiledOperations.h"

#include "core/raster/JuceImageBridge.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaFloat.h"
#include "shading/SxShading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
    /** The brightness of the picture as relief, 0 .. 30. */
    SxImageAlphaFloat reliefOf (const SxImageRgbaBytes& picture)
    {
        SxImageAlphaFloat relief (picture.width, picture.height);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
            {
                const auto p = picture.getPixel (x, y);
                relief.getRow (y)[x] = (float) (PackedArgb::getRed (p) + PackedArgb::getGreen (p) + PackedArgb::getBlue (p)) / 765.0f * 30.0f;
            }
        return relief;
    }

    using sampletool::write;

    bool writeGrey (const SxImageAlphaByte& image, const juce::File& folder, const char* name)
    {
        return writePngFile (image.toJuceImage(), folder.getChildFile (name));
    }
}

int main (int argc, char** argv)
{
    const juce::File folder = sampletool::outputFolder (argc, argv, "watercolour-shadow-samples");
    const auto photo = sampletool::loadScaledPhoto (sampletool::photoFile (argc, argv), 1200, "watercolour_shadow_samples", 1);
    if (photo == nullptr)
        return 1;
    bool ok = write (*photo, folder, "photo.png");

    // Regions: a softened copy quantised to a few colours; each pixel's ID is its entry + 1.
    SxRef<SxImageRgbaBytes> softened (photo->clone());
    gpuGaussianBlurRgba (*softened, 6.0f, false);
    SxRef<SxImageAlphaByte> indices (SxImageAlphaByte::createBlank (photo->width, photo->height));
    const auto palette = quantizeImageColors (*softened, 12, false, indices.get());
    SxRef<SxImageRgbaBytes> colourIds (SxImageRgbaBytes::createBlank (photo->width, photo->height));
    for (std::size_t i = 0, n = colourIds->getPixelCount(); i < n; ++i)
        colourIds->pixels[i] = PackedArgb::fromArgb ((std::uint8_t) (indices->pixels[i] + 1), 0, 0, 0);
    ok = write (*softened, folder, "region-ids.png") && ok;

    WatercolourInfuseSettings infuse;
    infuse.edgeBlurRadius = 4.0f;
    infuse.toneSplit = 0.3f;
    infuse.seed = 3.0f;
    const auto maps = gpuWatercolorInfuse (*colourIds, palette, infuse);
    ok = writeGrey (*maps.brightness, folder, "region-brightness.png") && ok;

    SxRef<SxImageRgbaBytes> tensors (photo->clone());
    gpuStructureTensorAngles (*tensors, 2.0f, 6.0f, true);
    SxRef<SxImageRgbaBytes> painting (SxImageRgbaBytes::createBlank (photo->width, photo->height));
    WatercolourPaintSettings paint;
    paint.passAmount = 0.6f;
    paint.sigmaAmount = 0.6f;
    paint.outlineGain = 1.2f;
    gpuWatercolorPaint (*painting, *tensors, maps, palette, paint);
    ok = write (*painting, folder, "watercolour.png") && ok;

    // Paper shadow: the brightness of the quantised copy as terraced relief; one low light from the top left.
    SxShading shading;
    shading.lights.clear();
    auto light = std::make_unique<SxLight> (0.625f, 0.2f, PackedArgb::fromArgb (255, 255, 255, 255));
    light->shadowColor = PackedArgb::fromArgb (255, 30, 25, 60);
    light->shadowStrength = 0.7f;
    light->shadowRadius = 6.0f;
    light->shadowHeight = 40.0f;
    shading.lights.push_back (std::move (light));
    const SxImageAlphaFloat relief = reliefOf (*softened);
    SxRef<SxImageRgbaBytes> paper (painting->clone());
    gpuRenderPaperShadow (*paper, relief, shading, 0, 10.0f);
    ok = write (*paper, folder, "paper-shadow.png") && ok;

    // Two-map paper shadows, as long as the shadow above (0.1 x 10 = 5.5 x document
    // scale x d) and unblurred: the terraces cast onto themselves, then onto a much
    // smoother copy of themselves (which lies under them wherever they stand above it).
    const float dualDisplacement = 1.0f / (5.5f * (float) std::max (photo->width, photo->height) / 1024.0f);
    SxRef<SxImageRgbaBytes> dual (painting->clone());
    gpuRenderPaperShadowDualDepth (*dual, relief, relief, shading, 0, dualDisplacement);
    ok = write (*dual, folder, "paper-shadow-dual-depth.png") && ok;
    SxRef<SxImageRgbaBytes> smoother (photo->clone());
    gpuGaussianBlurRgba (*smoother, 24.0f, false);
    SxRef<SxImageRgbaBytes> ontoSmoother (painting->clone());
    gpuRenderPaperShadowDualDepth (*ontoSmoother, relief, reliefOf (*smoother), shading, 0, dualDisplacement);
    ok = write (*ontoSmoother, folder, "paper-shadow-dual-depth-smooth-receiver.png") && ok;

    // Drop shadow: the painting as a card with rounded corners on a transparent ground, two lights.
    auto second = std::make_unique<SxLight> (0.125f, 0.1f, PackedArgb::fromArgb (255, 255, 255, 255));
    second->shadowColor = PackedArgb::fromArgb (255, 80, 20, 20);
    second->shadowStrength = 0.4f;
    second->shadowRadius = 12.0f;
    second->shadowHeight = 30.0f;
    shading.lights.push_back (std::move (second));
    SxRef<SxImageRgbaBytes> card (SxImageRgbaBytes::createBlank (photo->width, photo->height));
    const int inset = photo->height / 8;
    for (int y = inset; y < photo->height - inset; ++y)
        for (int x = inset; x < photo->width - inset; ++x)
            card->setPixel (painting->getPixel (x, y), x, y);
    SxImageAlphaFloat ground (photo->width, photo->height);
    gpuRenderDropShadow (*card, ground, shading, 40.0f, (float) std::max (photo->width, photo->height) / 1024.0f);
    // Laid on light paper so the shadow's alpha shows.
    SxRef<SxImageRgbaBytes> onPaper (SxImageRgbaBytes::createBlank (photo->width, photo->height));
    for (std::size_t i = 0, n = onPaper->getPixelCount(); i < n; ++i)
    {
        const auto c = card->pixels[i];
        const int a = PackedArgb::getAlpha (c);
        const auto mix = [a] (int v) { return (std::uint8_t) ((v * a + 240 * (255 - a)) / 255); };
        onPaper->pixels[i] = PackedArgb::fromArgb (255, mix (PackedArgb::getRed (c)), mix (PackedArgb::getGreen (c)), mix (PackedArgb::getBlue (c)));
    }
    ok = write (*onPaper, folder, "drop-shadow.png") && ok;
    return ok ? 0 : 1;
}
