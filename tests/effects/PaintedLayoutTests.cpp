#include "NaturePhotoRender.h"

#include "effects/finedetail/MacchiaDetailEffect.h"
#include "effects/macchia/Macchia.h"
#include "effects/oilfusion/MacchiaFusionEffect.h"
#include "effects/oilfusion/OilFusionEffect.h"
#include "effects/paletteknife/FlatImpastoEffect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"

#include "core/raster/PackedArgb.h"
#include "gpu/SpriteRendererWetOilBrush.h"

#include <cmath>
#include <functional>

/* Whatever renderer draws a painting, the painting keeps the photo's layout: a bright
   square of the photo is painted where it lies, at its size, and no band along the
   picture's border is left unpainted. */

namespace
{
    /** The largest share of near-black pixels (luminance below 25) in any of the four
        bands of the given width along the border. */
    double darkestBorderBand (const SxImageRgbaBytes& image, int band)
    {
        const auto share = [&image] (int x0, int y0, int x1, int y1)
        {
            int dark = 0, all = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x, ++all)
                    if (luminance (image.getPixel (x, y)) < 25.0f)
                        ++dark;
            return all > 0 ? (double) dark / all : 0.0;
        };
        const int w = image.width, h = image.height;
        return std::max ({ share (0, 0, w, band), share (0, h - band, w, h), share (0, 0, band, h), share (w - band, 0, w, h) });
    }

    struct LayoutCase
    {
        const char* name;
        std::function<std::unique_ptr<Macchia>()> make;
        MacchiaRendererKind expectedKind;
    };

    template <typename Effect>
    std::function<std::unique_ptr<Macchia>()> maker (float chains)
    {
        return [chains]
        {
            auto e = std::make_unique<Effect>();
            e->look.seed = 11.0f;
            e->look.brushStyle = 0;
            e->impressionism.bristleCanvasStyle = 0;
            e->look.mBrushSize = 0.35f;
            e->look.brushThickness = 0.8f;
            e->look.mVariation = 0.3f;
            e->look.saturation = 0.0f;
            e->look.strokeColorShift = 0.0f;
            e->look.bristleDepth = 0.5f;
            e->look.bristleStrength = 0.35f;
            e->macchia.paintGloss = 0.3f;
            e->macchia.castShadowStrength = 0.4f;
            e->look.overlayStrength = 0.0f;
            e->opacity = 1.0f;
            e->macchia.followContours = chains;
            return std::unique_ptr<Macchia> (std::move (e));
        };
    }

    class PaintedLayout : public BundleRender
    {
    protected:

        // The stroke fields are the process's: the next test builds its own from its photo.
        void TearDown() override   { clearStrokeFields(); }
    };
}

TEST_F (PaintedLayout, EveryRendererPaintsTheMarkerWhereThePhotoHasItAndLeavesNoBorderUnpainted)
{
    using K = MacchiaRendererKind;
    const LayoutCase cases[] = {
        { "palette knife, chains off (dual pass)", maker<PaletteKnifeEffect> (0.0f), K::dualPassSurface },
        { "palette knife, chains on (wet oil)", maker<PaletteKnifeEffect> (0.3f), K::wetOilChains },
        { "flat impasto, chains on (wet oil)", maker<FlatImpastoEffect> (0.3f), K::wetOilChains },
        { "oil fusion (wet oil, post passes)", maker<OilFusionEffect> (0.325f), K::wetOilChains },
        { "Macchia fusion (wet oil, post passes)", maker<MacchiaFusionEffect> (0.325f), K::wetOilChains },
        { "Macchia detail (wet oil, no chains)", maker<MacchiaDetailEffect> (0.0f), K::wetOil },
    };
    // The larger photo reaches pixels whose dither hash once overflowed the GL's sine:
    // its marker and its lower border lie there.
    const MarkerPhoto photos[] = { { 320, 200, 40, 120, 44 }, { 840, 840, 700, 700, 90 } };

    for (const auto& shape : photos)
    {
        const auto photo = shape.make();
        rebuildStrokeFields (*photo);
        const BrightBlob truth = brightBlob (*photo);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " on " + juce::String (shape.width) + " x " + juce::String (shape.height));
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
            auto* effect = scene.add (c.make());
            const auto painting = scene.render();
            ASSERT_NE (painting, nullptr);
            ASSERT_EQ (effect->rendererKind(), c.expectedKind);
            const BrightBlob painted = brightBlob (*painting);
            ASSERT_GT (painted.area, 0) << "the marker was not painted at all";
            EXPECT_NEAR (painted.x, truth.x, 3.0);
            EXPECT_NEAR (painted.y, truth.y, 3.0);
            EXPECT_GT (painted.area, truth.area * 6 / 10);
            EXPECT_LT (painted.area, truth.area * 15 / 10);
            EXPECT_LT (darkestBorderBand (*painting, 6), 0.02) << "a band along the border is left black";
        }
    }
}
