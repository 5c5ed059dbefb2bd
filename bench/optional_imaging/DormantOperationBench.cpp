/*
 * Registers a table of named GPU operations with Google Benchmark during static initialisation.
 * When a benchmark runs, its table entry goes through the local runOperation to the shared one,
 * which hands it a fresh copy of the photo. The inputs besides that copy (flow image, reversed
 * photo, colour IDs, region maps, relief, lights) are function-local statics, built from the photo
 * or from one another at first use and then shared by later runs. The first use of a costly input
 * therefore has to fall outside the timed part: the warm-up run sees to that for light entries,
 * the local runOperation for the others.
 */
#include "GpuOperationRuns.h"

#include "optional/imaging/gpu/composite/CompositeOperations.h"
#include "optional/imaging/gpu/guide/GuideTileOperations.h"
#include "optional/imaging/gpu/guide/NoiseMapOperations.h"
#include "optional/imaging/gpu/multipass/MultiPassOperations.h"
#include "optional/imaging/gpu/noise/NoiseOperations.h"
#include "optional/imaging/gpu/shadow/HeightFieldShadows.h"
#include "optional/imaging/gpu/tone/ToneMasks.h"
#include "optional/imaging/watercolour/WatercolourInfuse.h"
#include "optional/imaging/watercolour/WatercolourPaint.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/tiled/GpuTiledOperations.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "imaging/SxImageAlphaFloat.h"
#include "shading/SxShading.h"

#include <functional>

/* The second family of one-call GPU operations (noise, composites, multi-pass, guided
   and noise-map filters, tone masks, watercolour, shadows) over the 12 MP photo
   stand-in (4000 x 3000); rates in MP/s. Each iteration starts from the photo again
   (not timed). Light operations run once untimed first so that their programs are
   compiled; the watercolour and shadow renders, which take seconds, are timed from
   their first run. */
namespace dormantbench
{
    using gpuoperationruns::Operation;
    using gpuoperationruns::photo;
    using gpuoperationruns::greyMap;

    /** The photo's flow image at its own size (the tensor image of the guided filters). */
    const SxImageRgbaBytes& tensors()
    {
        // Built at the first call and kept for the rest of the process, so the GPU work is done
        // once however many runs read the result.
        static const auto field = []
        {
            SxRef<SxImageRgbaBytes> image (photo().clone());
            // Works in place, hence the clone: photo() is shared by the benchmarks and has to stay
            // as it is.
            gpuStructureTensorAngles (*image, 2.0f, 4.0f, true);
            return image;
        }();
        return *field;
    }

    /** The photo with its colours reversed, the source of the composites. */
    const SxImageRgbaBytes& overlay()
    {
        static const auto image = []
        {
            SxRef<SxImageRgbaBytes> o (photo().clone());
            // The mask flips the upper three bytes of the packed value and keeps the lowest one:
            // 0x12345678 becomes 0xEDCBA978.
            for (std::size_t i = 0, n = o->getPixelCount(); i < n; ++i)
                o->pixels[i] ^= 0xffffff00u;
            return o;
        }();
        return *image;
    }

    /** Eight colours and the photo's pixels as IDs of the nearest (by red and green). */
    const std::vector<std::uint32_t>& palette()
    {
        // The order matters: colourIds() stores an entry's index plus one, so the IDs and this
        // list have to be passed on together and changed together.
        static const std::vector<std::uint32_t> colours {
            PackedArgb::fromArgb (255, 200, 40, 30), PackedArgb::fromArgb (255, 40, 120, 200), PackedArgb::fromArgb (255, 230, 210, 60),
            PackedArgb::fromArgb (255, 30, 90, 40), PackedArgb::fromArgb (255, 240, 240, 230), PackedArgb::fromArgb (255, 90, 60, 40),
            PackedArgb::fromArgb (255, 130, 170, 90), PackedArgb::fromArgb (255, 20, 20, 30)
        };
        return colours;
    }

    // Compares each photo pixel with the whole palette by squared distance in red and green. Blue
    // plays no part, so entries that differ only in blue could not be told apart. The search runs
    // on the CPU over 12 million pixels, which is why the result is kept.
    const SxImageRgbaBytes& colourIds()
    {
        static const auto ids = []
        {
            SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (photo().width, photo().height));
            for (std::size_t i = 0, n = image->getPixelCount(); i < n; ++i)
            {
                const int r = PackedArgb::getRed (photo().pixels[i]), g = PackedArgb::getGreen (photo().pixels[i]);
                // The start value lies above the largest possible distance, 2 x 255 x 255 =
                // 130050, so the first palette entry is always taken as the first candidate.
                int best = 0, bestDistance = 1 << 30;
                for (size_t j = 0; j < palette().size(); ++j)
                {
                    const int dr = r - PackedArgb::getRed (palette()[j]), dg = g - PackedArgb::getGreen (palette()[j]);
                    // The strict comparison keeps the earlier entry when two are equally near.
                    if (dr * dr + dg * dg < bestDistance)
                    {
                        bestDistance = dr * dr + dg * dg;
                        best = (int) j;
                    }
                }
                // The ID goes into the alpha byte, counted from 1, so the eight colours give 1 to
                // 8 and 0 is never written. Example: red 100, green 100 is nearest to entry 5 (90,
                // 60) at 100 + 1600 = 1700, ahead of entry 1 at 4000, and is stored as 6.
                image->pixels[i] = PackedArgb::fromArgb ((std::uint8_t) (best + 1), 0, 0, 0);
            }
            return image;
        }();
        return *ids;
    }

    // The region maps that the watercolour paint entry reads. The infuse entry calls
    // gpuWatercolorInfuse itself instead, since a kept result would leave it nothing to time.
    const WatercolourRegionMaps& regionMaps()
    {
        static const auto maps = gpuWatercolorInfuse (colourIds(), palette(), WatercolourInfuseSettings());
        return maps;
    }

    const SxImageAlphaFloat& relief()
    {
        static const auto field = []
        {
            auto f = std::make_unique<SxImageAlphaFloat> (photo().width, photo().height);
            // Scales grey 0 to 255 to heights 0 to 30, e.g. 51 gives 6. The cast comes first so
            // that the division is done in floats; in integers every grey below 255 would give 0.
            for (std::size_t i = 0, n = f->getValueCount(); i < n; ++i)
                f->data[i] = (float) greyMap().pixels[i] / 255.0f * 30.0f;
            return f;
        }();
        return *field;
    }

    const SxShading& shading()
    {
        static const auto lit = []
        {
            auto s = std::make_unique<SxShading>();
            // Drops whatever lights a new SxShading holds, so that the list has exactly the two
            // added below.
            s->lights.clear();
            for (float azimuth : { 0.625f, 0.125f })
            {
                auto light = std::make_unique<SxLight> (azimuth, 0.2f, PackedArgb::fromArgb (255, 255, 255, 255));
                light->shadowStrength = 0.6f;
                light->shadowRadius = 8.0f;
                // The light is given its shadow settings before this line because the move leaves
                // the pointer empty. The list keeps the loop's order: 0.625 first, then 0.125.
                s->lights.push_back (std::move (light));
            }
            return s;
        }();
        return *lit;
    }

    // Without a warm-up run, a lazily built input would be made inside the first timed call and
    // counted as part of the operation. The entries with a warm-up need no such step, as their
    // untimed run already touches what they use.
    void runOperation (benchmark::State& state, const Operation& operation, bool warmUp)
    {
        if (! warmUp)
        {
            // The inputs of the long renders are made before timing.
            benchmark::DoNotOptimize (tensors().pixels);
            // Also builds colourIds() and palette(), which the maps are made from. It runs
            // gpuWatercolorInfuse once before any of the long entries is timed.
            benchmark::DoNotOptimize (regionMaps().colourIds.get());
            benchmark::DoNotOptimize (relief().data);
        }
        // The namespace has to be spelled out: the bare name would find this function again and
        // recurse without end.
        gpuoperationruns::runOperation (state, operation, warmUp);
    }

    // Lets an operation on an alpha image fit the Operation signature. The conversion happens
    // inside the timed call, so the rates of these entries include it. The result stays in the
    // temporary alpha image and is dropped with it; the colour image is not written here.
    void throughAlpha (SxImageRgbaBytes& image, const std::function<void (SxImageAlphaByte&)>& operation)
    {
        SxRef<SxImageAlphaByte> alpha (SxImageAlphaByte::createFromRgbaImage (image));
        operation (*alpha);
    }

    void registerAll()
    {
        // warmUp decides two things: whether an untimed run comes first, and whether two
        // iterations are timed or one.
        struct Entry { const char* name; Operation run; bool warmUp; };
        // Static because the registered benchmarks run long after registerAll() has returned and
        // still refer to these entries.
        static const Entry entries[] = {
            { "NoiseAlphaImage", [] (SxImageRgbaBytes& im) { throughAlpha (im, [] (SxImageAlphaByte& a) { gpuNoiseAlphaImage (a, 1.0f, 0.5f, 1.0f); }); }, true },
            { "NoisePattern1", [] (SxImageRgbaBytes& im) { gpuApplyNoisePattern1 (im, 1.0f, 0.4f, 0.5f, 1.0f); }, true },
            { "NoisePattern2", [] (SxImageRgbaBytes& im) { gpuApplyNoisePattern2 (im, 1.0f, 0.4f, 0.5f, 1.0f); }, true },
            { "RoughenInTwoHalves", [] (SxImageRgbaBytes& im) { throughAlpha (im, [] (SxImageAlphaByte& a) { roughenInTwoHalves (a, 30.0f, 3.9f, 1); }); }, true },
            { "OverlayMultiplyComposite", [] (SxImageRgbaBytes& im) { gpuOverlayMultiplyComposite (im, overlay(), 0.6f); }, true },
            { "LightenComposite", [] (SxImageRgbaBytes& im) { gpuLightenComposite (im, overlay(), 0.6f); }, true },
            { "VividLightColorBurnComposite", [] (SxImageRgbaBytes& im) { gpuVividLightColorBurnComposite (im, overlay(), 0.6f); }, true },
            { "ColorizeComposite", [] (SxImageRgbaBytes& im) { gpuColorizeComposite (im, overlay(), 0, 0.6f); }, true },
            { "Diffuse", [] (SxImageRgbaBytes& im) { gpuDiffuse (im, 3.0f, 2, 1.0f); }, true },
            { "NeighbourhoodPasses", [] (SxImageRgbaBytes& im) { gpuNeighbourhoodPasses (im, 4); }, true },
            { "RepeatedPasses", [] (SxImageRgbaBytes& im) { gpuRepeatedPasses (im, 4); }, true },
            { "EdgeJitter", [] (SxImageRgbaBytes& im) { gpuEdgeJitter (im, greyMap(), 3.0f, 0.3f, 1.0f, 2); }, true },
            { "EdgeDiffuse", [] (SxImageRgbaBytes& im) { gpuEdgeDiffuse (im, greyMap(), 3.0f, 1.0f, 2); }, true },
            { "TensorGuidedFilter", [] (SxImageRgbaBytes& im) { gpuTensorGuidedFilter (im, tensors(), 6.0f, 0.5f, 1.5f, 1.0f, 2); }, true },
            { "NoiseMapFilter", [] (SxImageRgbaBytes& im) { throughAlpha (im, [] (SxImageAlphaByte& a) { gpuNoiseMapFilter (a, greyMap(), 1.0f, 4.0f, false); }); }, true },
            { "TwoStageNoiseMapFilter", [] (SxImageRgbaBytes& im)
              { throughAlpha (im, [] (SxImageAlphaByte& a) { gpuTwoStageNoiseMapFilter (a, greyMap(), greyMap(), 1.0f, 4.0f, 2.0f); }); }, true },
            { "LightnessToneMask", [] (SxImageRgbaBytes& im) { throughAlpha (im, [&im] (SxImageAlphaByte& a) { lightnessToneMask (im, a, 0.5f, 1); }); }, true },
            { "LabToRgb", [] (SxImageRgbaBytes& im) { gpuLabToRgb (im); }, true },
            { "WatercolorInfuse8Colours", [] (SxImageRgbaBytes&) { benchmark::DoNotOptimize (gpuWatercolorInfuse (colourIds(), palette(), WatercolourInfuseSettings())); }, false },
            { "WatercolorPaint8Colours", [] (SxImageRgbaBytes& im) { gpuWatercolorPaint (im, tensors(), regionMaps(), palette(), WatercolourPaintSettings()); }, false },
            { "RenderPaperShadow", [] (SxImageRgbaBytes& im) { gpuRenderPaperShadow (im, relief(), shading(), 0, 4.0f); }, false },
            // The relief casting onto itself, as long as the one-map shadow above (4 x 0.1 = 5.5 x 3.90625 x d).
            { "RenderPaperShadowDualDepth", [] (SxImageRgbaBytes& im)
              { gpuRenderPaperShadowDualDepth (im, relief(), relief(), shading(), 0, 0.4f / (5.5f * 3.90625f)); }, false },
            { "RenderDropShadowTwoLights", [] (SxImageRgbaBytes& im) { gpuRenderDropShadow (im, relief(), shading(), 4.0f, 3.9f); }, false },
        };
        // Has to stay a reference: the lambda captures e by reference, and a copy would be gone
        // after its turn of the loop. The names are put together here, so "Diffuse" is run as
        // BM_GpuDiffuse12MP.
        for (const auto& e : entries)
            benchmark::RegisterBenchmark ((juce::String ("BM_Gpu") + e.name + "12MP").toRawUTF8(),
                                          [&e] (benchmark::State& state) { runOperation (state, e.run, e.warmUp); })
                ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (e.warmUp ? 2 : 1);
    }

    // Only the initialiser matters, not the value: it registers the entries before main starts. No
    // image is made and no GPU call happens at that point, as the lambdas are only stored.
    const bool ready = [] { registerAll(); return true; }();
}
