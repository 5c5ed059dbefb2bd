/*
 * Times the three builders of oil-fusion guide images on made-up inputs: a circular flow picture,
 * two repeating ramps and a pair of plain knife sheets with a frame table. All inputs are prepared
 * before the loops, so that the loops measure the builders and the handling of their results.
 */
#include "effects/oilfusion/OilFusionGuides.h"
#include "effects/paletteknife/KnifeAtlas.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/fields/FloatField.h"

#include <benchmark/benchmark.h>

#include <cmath>

/* The oil-fusion guide images as a render builds them: the stripe image from a
   flow image fitted into 1000 pixels (1000 x 750, as a 4:3 photo gives; a smear
   over 500 x 375 cells), the gating image from 1000 x 750 stroke fields, and the
   combined knife atlas packed from two 1024 x 512 sheets. */
namespace
{
    SxRef<SxImageRgbaBytes> makeFlowImage (int w, int h)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Circular flow around the centre, encoded as the tensor filter writes it.
                const float dx = -((float) y - (float) h * 0.5f), dy = (float) x - (float) w * 0.5f;
                // A floor of 1 avoids dividing by zero at the centre, where the flow becomes (0,
                // 0).
                const float L = std::max (1.0f, std::sqrt (dx * dx + dy * dy));
                const float fx = dx / L, fy = dy / L;
                // Keeps the positive part alone, so a signed component needs two channels, one for
                // each sign.
                const auto byte = [] (float v) { return (std::uint8_t) std::lround (std::max (v, 0.0f) * 255.0f); };
                // Alpha holds -fy and is not opacity. Right of the centre the flow is (0, 1),
                // giving green 255 and zeros elsewhere; straight above it is (1, 0), giving red
                // 255.
                image->setPixel (PackedArgb::fromArgb (byte (-fy), byte (fx), byte (fy), byte (-fx)), x, y);
            }
        return image;
    }
}

static void BM_OilFusionStripeImage (benchmark::State& state)
{
    const auto flow = makeFlowImage (1000, 750);
    for (auto _ : state)
    {
        SxRef<SxImageRgbaBytes> stripes (buildStripeImage (flow.get()));
        benchmark::DoNotOptimize (stripes.get());
    }
}
BENCHMARK (BM_OilFusionStripeImage)->Unit (benchmark::kMillisecond);

static void BM_OilFusionGatingImage (benchmark::State& state)
{
    FloatField coherence (1000, 750), edge (1000, 750);
    // Ramps from 0 to just under 1 with prime periods, so a pair of values recurs after 97 * 89 =
    // 8633 cells. Cell 100 gets 3/97 and 11/89.
    for (int i = 0; i < coherence.getCellCount(); ++i)
    {
        coherence.data[i] = (float) (i % 97) / 97.0f;
        edge.data[i] = (float) (i % 89) / 89.0f;
    }
    for (auto _ : state)
    {
        SxRef<SxImageRgbaBytes> gating (buildGatingImage (&coherence, &edge));
        benchmark::DoNotOptimize (gating.get());
    }
}
BENCHMARK (BM_OilFusionGatingImage)->Unit (benchmark::kMillisecond);

static void BM_CombinedKnifeAtlas (benchmark::State& state)
{
    SxRef<SxImageRgbaBytes> colour (SxImageRgbaBytes::createBlank (512, 1024));
    SxRef<SxImageRgbaBytes> normal (SxImageRgbaBytes::createBlank (512, 1024));
    colour->fill (PackedArgb::fromArgb (255, 200, 200, 200));
    SxPropertySet frames;
    frames.setInt ("count", 16);
    // Frame keys count from 1. Four columns of 128 and four rows of 256 fill the 512 x 1024 sheet
    // exactly; frame 6 lies at x 128, y 256.
    for (int k = 1; k <= 16; ++k)
    {
        const juce::String n (k);
        frames.setInt (n + "_x", ((k - 1) % 4) * 128);
        frames.setInt (n + "_y", ((k - 1) / 4) * 256);
        frames.setInt (n + "_width", 128);
        frames.setInt (n + "_height", 256);
    }
    const auto text = SxPropertySet::toOneLineDocument (*frames.createXml());
    // Both sources share the same images and frame text. They hold plain pointers, so colour and
    // normal must outlive the loop.
    const std::array<KnifeSheetSource, 2> sources {{ { "PaletteKnife-1", colour.get(), normal.get(), text, 1.0f },
                                                     { "Flat-1", colour.get(), normal.get(), text, 2.0f } }};
    for (auto _ : state)
    {
        auto atlas = combineKnifeSheets (sources, false);
        benchmark::DoNotOptimize (atlas.colour.get());
    }
}
BENCHMARK (BM_CombinedKnifeAtlas)->Unit (benchmark::kMillisecond);
