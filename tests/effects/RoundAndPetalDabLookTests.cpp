// How the dabs of the Macchia family look on a photo: the round dabs must keep the
// subject (no big dark dabs over the bright forms), and the canvas grain inside the
// dabs of every brush of the family must not break up into a grid of dots.

#include "../layers/PaintingScene.h"
#include "tests/app/PaintMeasures.h"

#include "effects/macchia/BokehImpastoEffect.h"
#include "effects/macchia/PetalStrokeEffect.h"
#include "effects/macchia/PointillismD.h"
#include "effects/oilfusion/MacchiaFusionEffect.h"
#include "effects/oilfusion/OilFusionEffect.h"
#include "effects/paletteknife/FlatImpastoEffect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"

#include "core/raster/PackedArgb.h"
#include "imaging/fields/StrokeFields.h"

#include <cmath>
#include <functional>
#include <vector>

namespace
{
    /** Swaps the process-wide stroke fields for the photo's and puts the old ones back. */
    class StrokeFieldsOf
    {
    public:
        explicit StrokeFieldsOf (const SxImageRgbaBytes& photo)
            : angle (std::move (strokeAngleField)), coherence (std::move (strokeCoherenceField)),
              edge (std::move (strokeEdgeField))
        {
            rebuildStrokeFields (photo);
        }

        ~StrokeFieldsOf()
        {
            strokeAngleField = std::move (angle);
            strokeCoherenceField = std::move (coherence);
            strokeEdgeField = std::move (edge);
        }

    private:
        std::unique_ptr<FloatField> angle, coherence, edge;
    };

    /** The family's stored look as the shipped styles use it (no wet paint). */
    void shippedFamilyLook (Macchia& e)
    {
        e.look.seed = 7.0f;
        e.look.brushStyle = 0;
        e.look.mBrushSize = 0.4f;
        e.look.brushThickness = 0.9f;
        e.look.mVariation = 0.35f;
        e.look.canvasDepth = 0.15f;
        e.look.saturation = 0.2f;
        e.look.strokeColorShift = 0.15f;
        e.look.hueShift = 0.0f;
        e.look.bristleDepth = 0.5f;
        e.look.bristleStrength = 0.35f;
        e.look.spill = 0.0f;
        e.look.overlayStrength = 0.0f;
        e.look.strokeFillStyle = 0;
        e.impressionism.bristleCanvasStyle = 9;
        e.macchia.randomizedFoundationDensity = 2.0f;
        e.impressionism.paintDetail = 0.5f;
        e.impressionism.extraPaintDetail = 0.5f;
        e.macchia.paintGloss = 0.3f;
        e.macchia.castShadowStrength = 0.35f;
        e.macchia.wetness = 0.0f;
        e.opacity = 1.0f;
    }

    /** Mean CIE Lab difference of two images of one size, both reduced to 1/factor. */
    double meanLabDifference (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, int factor)
    {
        int w = 0, h = 0;
        const auto ra = paintmeasures::reduced (a, factor, w, h);
        const auto rb = paintmeasures::reduced (b, factor, w, h);
        double sum = 0.0;
        for (size_t i = 0; i < ra.size(); ++i)
        {
            const auto la = paintmeasures::labOf (ra[i]), lb = paintmeasures::labOf (rb[i]);
            sum += std::sqrt ((la[0] - lb[0]) * (la[0] - lb[0]) + (la[1] - lb[1]) * (la[1] - lb[1])
                              + (la[2] - lb[2]) * (la[2] - lb[2]));
        }
        return ra.empty() ? 0.0 : sum / (double) ra.size();
    }

    /** The same brush sampling the full-size bristle canvas straight from its texture. */
    template <typename Effect>
    struct FullCanvas : Effect
    {
        bool reducesBristleCanvas() const override   { return false; }
    };

    /** A brush of the family made as it paints, and made sampling the full-size canvas. */
    struct GrainCase
    {
        const char* name;
        std::function<Macchia*()> make, makeWithFullCanvas;
    };

    template <typename Effect>
    GrainCase grainCase (const char* name)
    {
        return { name, [] { return (Macchia*) new Effect(); }, [] { return (Macchia*) new FullCanvas<Effect>(); } };
    }

    class RoundAndPetalDabLooks : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! GPUImageOpenGLESContext::isGpuAvailable())
                GTEST_SKIP() << "no GL context";
            BuiltContentBundle::install();
        }
    };
}

TEST_F (RoundAndPetalDabLooks, BokehDabsKeepTheFlowerReadable)
{
    // A yellow flower before a dark ground, with dark gaps between its petals and a
    // dark-flecked centre: large dabs that take a dark colour from a gap or a fleck
    // and lay it far over the bright petals lose the flower.
    auto photo = loadNaturePhoto ("YellowFlower.jpg", 800);
    if (photo == nullptr)
        GTEST_SKIP() << "mate-backgrounds is not installed";
    const StrokeFieldsOf fields (*photo);

    PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
    auto* bokeh = scene.add (std::make_unique<BokehImpastoEffect>());
    shippedFamilyLook (*bokeh);
    bokeh->look.mBrushSize = 0.25f;
    bokeh->macchia.paintGloss = 0.3f;
    bokeh->macchia.castShadowStrength = 0.5f;
    const auto painted = scene.render();
    ASSERT_NE (painted, nullptr);

    const auto holes = paintmeasures::measureHoles (*photo, *painted);
    ASSERT_GT (holes.brightPixels, 2000) << "the fixture has no bright petals to look at";
    EXPECT_LT (holes.share, 0.0005) << holes.holes << " of " << holes.brightPixels
                                   << " bright pixels came out far darker than the petals";
    EXPECT_LT (meanLabDifference (*photo, *painted, 8), 8.5) << "the painting left the photo's colours and layout";

    // Still a painting of round dabs, not the photo.
    int moved = 0;
    for (size_t i = 0; i < painted->getPixelCount(); ++i)
        moved += std::abs ((int) PackedArgb::getGreen (painted->pixels[i]) - (int) PackedArgb::getGreen (photo->pixels[i])) > 12;
    EXPECT_GT (moved, (int) painted->getPixelCount() / 5);
}

TEST_F (RoundAndPetalDabLooks, CanvasGrainInsideSmoothDabsHasNoDotGrid)
{
    // Flat light paint, no relief: the only texture inside a dab is the canvas grain
    // (its share of the dab's coverage). Drawn from a weave several texels per pixel
    // finer than its texture, that grain aliased into a grid of dark dots.
    SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (1024, 640));
    photo->fill (PackedArgb::fromArgb (255, 236, 204, 120));
    const StrokeFieldsOf fields (*photo);

    const auto strokeAlpha = [&] (Macchia* effect, float bristleStrength)
    {
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        auto* e = scene.add (std::unique_ptr<Macchia> (effect));
        shippedFamilyLook (*e);
        e->look.bristleStrength = bristleStrength;
        e->look.bristleDepth = 0.0f;
        e->macchia.paintGloss = 0.0f;
        e->macchia.castShadowStrength = 0.0f;
        e->look.strokeColorShift = 0.0f;
        e->look.brushThickness = 0.0f;               // sparse dabs: most painted pixels lie under one dab
        e->macchia.randomizedFoundationDensity = 1.0f;
        e->macchia.followContours = 0.3f;               // the knife family's chains, as its styles paint them
        const auto painted = scene.render();
        std::vector<int> alpha;
        const auto* strokes = painted != nullptr ? e->getStrokeImage() : nullptr;
        if (strokes != nullptr)
        {
            alpha.resize (strokes->getPixelCount());
            for (size_t i = 0; i < alpha.size(); ++i)
                alpha[i] = (int) PackedArgb::getAlpha (strokes->pixels[i]);
        }
        return alpha;
    };

    // Share of the painted pixels inside dabs that dip well below their neighbours'
    // grain: the dots of the grid. Measured on the same dabs with and without the grain
    // (their coverage ratio is the grain).
    const auto dotShare = [&] (const std::vector<int>& plain, const std::function<Macchia*()>& make, double& grainDepth)
    {
        const auto grained = strokeAlpha (make(), 0.35f);   // the shipped looks' bristles
        grainDepth = 0.0;
        if (plain.size() != (size_t) photo->getPixelCount() || grained.size() != plain.size())
            return -1.0;
        const int w = photo->width, h = photo->height;
        // Each pixel's grain ratio and whether it lies inside a dab, once per pixel
        // rather than once per neighbour that looks at it.
        std::vector<double> ratios (plain.size());
        std::vector<char> insides (plain.size());
        for (size_t i = 0; i < plain.size(); ++i)
        {
            ratios[i] = std::min (1.0, (double) grained[i] / (double) std::max (1, plain[i]));
            insides[i] = plain[i] >= 230;
        }
        const auto ratio = [&] (int x, int y) { return ratios[(size_t) y * (size_t) w + (size_t) x]; };
        long long pixels = 0, dips = 0;
        for (int y = 1; y + 1 < h; ++y)
            for (int x = 1; x + 1 < w; ++x)
            {
                bool all = true;
                double around = 0.0;
                for (int dy = -1; dy <= 1 && all; ++dy)
                    for (int dx = -1; dx <= 1 && all; ++dx)
                        all = insides[(size_t) (y + dy) * (size_t) w + (size_t) (x + dx)] != 0;
                if (! all)
                    continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (dx != 0 || dy != 0)
                            around += ratio (x + dx, y + dy);
                const double r = ratio (x, y);
                grainDepth += 1.0 - r;
                dips += r < around / 8.0 - 0.1 ? 1 : 0;
                ++pixels;
            }
        if (pixels < (long long) w * h / 200)
            return -1.0;
        grainDepth /= (double) pixels;
        return (double) dips / (double) pixels;
    };

    const GrainCase cases[] = {
        grainCase<Macchia> ("Macchia"),
        grainCase<PaletteKnifeEffect> ("PaletteKnifeEffect"),
        grainCase<FlatImpastoEffect> ("FlatImpastoEffect"),
        grainCase<OilFusionEffect> ("OilFusionEffect"),
        grainCase<MacchiaFusionEffect> ("MacchiaFusionEffect"),
        grainCase<PointillismD> ("PointillismD"),
        grainCase<PetalStrokeEffect> ("PetalStrokeEffect"),
        grainCase<BokehImpastoEffect> ("BokehImpastoEffect"),
        // The fine-detail passes draw with their effects' render; their small, sparse
        // strokes hold too little flat paint here to show the grid either way.
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        double depth = 0.0, fullDepth = 0.0;
        // Without grain (bristle strength 0) the brush lays the same dabs whichever
        // canvas it samples: one render without grain serves both measures.
        const auto plain = strokeAlpha (c.make(), 0.0f);
        const double dots = dotShare (plain, c.make, depth);
        const double fullCanvasDots = dotShare (plain, c.makeWithFullCanvas, fullDepth);
        ASSERT_GE (dots, 0.0) << "too little of the picture lies inside dabs";
        ASSERT_GE (fullCanvasDots, 0.0);
        // The grain is there (the paint thins a little), without a grid of dots; the
        // full-size canvas, sampled several texels per pixel, shows the grid.
        EXPECT_GT (depth, 0.01) << "no canvas grain at all";
        EXPECT_LT (dots, 0.05) << "the canvas grain breaks up into dots";
        EXPECT_GT (fullCanvasDots, 0.09) << "the fixture no longer shows the dot grid it guards against";
    }
}
