/*
 * Registers one-call GPU filters (flow, blur, sharpening, lookup, copy, resize) with Google
 * Benchmark during static initialisation, after creating the JUCE message manager on the same
 * thread. Each table entry calls one operation with fixed settings, and the shared runOperation
 * gives it a fresh photo copy for each timed iteration. The flow guide and the lookup table are
 * built at first use and kept; every entry has a warm-up run, so that building is not timed.
 */
#include "GpuOperationRuns.h"

#include "optional/imaging/gpu/blur/BlurOperations.h"
#include "optional/imaging/gpu/flow/AnisotropicBlurOperations.h"
#include "optional/imaging/gpu/flow/EdgeFlowOperations.h"
#include "optional/imaging/gpu/resize/GpuResize.h"
#include "optional/imaging/gpu/sharpen/SharpenOperations.h"
#include "optional/imaging/gpu/tone/ToneOperations.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/tiled/GpuTiledOperations.h"

#include "core/raster/SxImageAlphaByte.h"

#include <juce_events/juce_events.h>

#include <functional>

/* The one-call GPU operations of optional/imaging, each over the 12 MP photo stand-in
   (4000 x 3000) with settings of the size a painting uses; rates in MP/s. Each
   iteration starts from the photo again (not timed); the programs are compiled by a
   first call before timing. */
namespace
{
    using gpuoperationruns::Operation;
    using gpuoperationruns::photo;
    /** The photo's grey values, the edge map of the edge-aware flow. */
    using gpuoperationruns::greyMap;

    /** The photo's flow image at 1000 pixels across, the guide of the flow operations. */
    const SxImageRgbaBytes& flowGuide()
    {
        // Made once and then shared by the edge flow and flow sharpening entries, which all pass
        // it as their guide.
        static const auto guide = []
        {
            SxRef<SxImageRgbaBytes> image (photo().clone());
            // Overwrites the image it is given, so it gets a clone and the shared photo stays
            // unchanged.
            gpuStructureTensorAngles (*image, 2.0f, 4.0f, false);
            return image;
        }();
        return *guide;
    }

    /** A 512 x 512 lookup table that warms every colour a little. */
    const SxImageRgbaBytes& warmingTable()
    {
        static const auto table = []
        {
            SxRef<SxImageRgbaBytes> t (SxImageRgbaBytes::createBlank (512, 512));
            // The table is a grid of 8 x 8 tiles of 64 x 64 pixels. Red rises with x inside a
            // tile, green with y inside a tile, and blue with the tile's number, counted row by
            // row from 0 to 63.
            for (int y = 0; y < 512; ++y)
                for (int x = 0; x < 512; ++x)
                {
                    // Multiplying before dividing maps 0 to 63 onto 0 to 255 in integers. Example:
                    // x = 200, y = 70 gives red 8 x 255 / 63 = 32, green 6 x 255 / 63 = 24, and
                    // tile 1 x 8 + 3 = 11, so blue 44; the warming below turns this into 44, 24,
                    // 32.
                    const int r = (x % 64) * 255 / 63, g = (y % 64) * 255 / 63, b = ((y / 64) * 8 + x / 64) * 255 / 63;
                    // The limits are applied before the narrowing casts: without them red 255 + 12
                    // would wrap to 11 and blue 0 - 12 to 244.
                    t->setPixel (PackedArgb::fromArgb (255, (uint8_t) std::min (255, r + 12), (uint8_t) g, (uint8_t) std::max (0, b - 12)), x, y);
                }
            return t;
        }();
        return *table;
    }

    // The photo's width over 1024, that is 3.90625; the flow entries take it as their scale.
    const float docScale = 4000.0f / 1024.0f;

    void registerAll()
    {
        // Makes a second call do nothing, so no benchmark is registered twice under one name.
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        struct Entry { const char* name; Operation run; };
        // Static so that the entries outlive this function: the registered lambdas refer to them
        // when the benchmarks run.
        static const Entry entries[] = {
            { "EdgeFlow", [] (SxImageRgbaBytes& im) { gpuEdgeFlow (im, flowGuide(), 5.0f, 2, docScale); } },
            { "EdgeFlowEdgeAware", [] (SxImageRgbaBytes& im) { gpuEdgeFlowEdgeAware (im, flowGuide(), greyMap(), 5.0f, 0.3f, docScale, 1); } },
            { "BlurAnisotropic", [] (SxImageRgbaBytes& im) { gpuBlurAnisotropic (im, 30.0f, 0.8f, 45.0f, 1.0f, nullptr, nullptr); } },
            { "BlurAnisotropicSinglePass", [] (SxImageRgbaBytes& im) { gpuBlurAnisotropicSinglePass (im, 30.0f, 0.8f, 1.0f, nullptr, nullptr, 0.0f); } },
            { "UnsharpMask", [] (SxImageRgbaBytes& im) { gpuUnsharpMask (im, 4.0f, 1.0f); } },
            { "UnsharpMaskLab", [] (SxImageRgbaBytes& im) { gpuUnsharpMaskLab (im, 4.0f, 1.0f, 0.3f, 0.3f); } },
            { "FlowSmoothSharpen", [] (SxImageRgbaBytes& im)
              {
                  // Fields not set here keep the values the struct starts with.
                  FlowSmoothSharpenSettings s;
                  s.smoothingLength = 4.0f; s.motionLength = 3.0f; s.motionAngle = 0.5f; s.rgbRadius = 3.0f;
                  s.rgbIntensity = 0.8f; s.lightnessRadius = 5.0f; s.lightnessIntensity = 0.8f; s.docScale = docScale;
                  // The operation takes its source apart from the image it changes, so the source
                  // is a copy of its own. The copy is made inside the timed call and counts
                  // towards this entry's time.
                  SxRef<SxImageRgbaBytes> source (im.clone());
                  gpuFlowSmoothSharpen (im, *source, flowGuide(), s);
              } },
            { "Bilateral", [] (SxImageRgbaBytes& im) { gpuBilateral (im, 6.0f, 2.0f, 1.0f); } },
            { "BilateralSinglePass", [] (SxImageRgbaBytes& im) { gpuBilateralSinglePass (im, 3.0f, 2.0f, 1.0f, 1); } },
            { "BilateralEdge", [] (SxImageRgbaBytes& im) { gpuBilateralEdge (im, 3.0f, 2.0f, 1.0f, 1); } },
            { "BoxBlur", [] (SxImageRgbaBytes& im) { gpuBoxBlur (im, 6.0f, 1.0f, 2); } },
            { "MotionBlur", [] (SxImageRgbaBytes& im) { gpuMotionBlur (im, 10.0f, 0.5f, 0); } },
            { "LocalContrast", [] (SxImageRgbaBytes& im) { gpuLocalContrast (im, 100.0f, 0.5f); } },
            { "ColorLookup", [] (SxImageRgbaBytes& im) { applyColorLookupOnGpu (im, warmingTable(), 0.7f); } },
            { "PassThroughCopy", [] (SxImageRgbaBytes& im) { gpuPassThroughCopy (im); } },
            { "ResizeToHalf", [] (SxImageRgbaBytes& im) { resizeOnGpu (im, { 2000.0f, 1500.0f }, 1); } },
            { "ResizeToOneAndAHalf", [] (SxImageRgbaBytes& im) { resizeOnGpu (im, { 6000.0f, 4500.0f }, 1); } },
        };
        // By reference, because the lambda keeps the address of the entry in the static table; a
        // loop copy would be gone by the time the benchmark runs.
        for (const auto& e : entries)
            benchmark::RegisterBenchmark ((juce::String ("BM_Gpu") + e.name + "12MP").toRawUTF8(),
                                          [&e] (benchmark::State& state) { gpuoperationruns::runOperation (state, e.run, true); })
                ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
    }

    // The pass-through copy takes the message thread's lock: this thread is that thread.
    const bool ready = [] { juce::MessageManager::getInstance(); registerAll(); return true; }();
}
