/*
 * Builds the test documents, drives the render loops and fills in the counters that layer
 * benchmarks share. An EffectDocument loads a photo and scales it to the asked size; a failed load
 * shows only as a null photo, so callers check readiness before they ask for a request. For whole
 * composites stackPhoto lays the photo down first, an effect goes over it, and renderEachIteration
 * renders the stack. The phase-time variant wraps that same loop and divides the collected totals
 * by the number of renders.
 */
#include "bench/BenchSupport.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileLoading.h"
#include "core/system/PhaseTimes.h"
#include "imaging/fields/StrokeFields.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "platform/AppEnvironment.h"

#include <algorithm>
#include <cmath>

#include <sys/resource.h>

namespace benchsupport
{
    SxRef<SxImageRgbaBytes> makePhoto()
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (kPhotoWidth, kPhotoHeight));
        for (int y = 0; y < kPhotoHeight; ++y)
            for (int x = 0; x < kPhotoWidth; ++x)
            {
                // The wave stays within -60 to 60. At x = 2000, y = 0 it is 54, so the x ramp
                // gives 100 + 54 = 154, the y ramp 0 - 54 is clamped to 0, and the texture is
                // 14000 & 63 = 48. Without the clamp the cast to a byte would wrap around.
                const int wave = (int) (60.0 * std::sin (x * 0.01) * std::cos (y * 0.013));
                image->pixels[(std::size_t) y * kPhotoWidth + (std::size_t) x] = PackedArgb::fromArgb (
                    255, (std::uint8_t) std::clamp (x * 200 / kPhotoWidth + wave, 0, 255),
                    (std::uint8_t) std::clamp (y * 200 / kPhotoHeight - wave, 0, 255), (std::uint8_t) ((x * 7 + y * 13) & 0x3f));
            }
        return image;
    }

    namespace
    {
        class BundleFile : public AppEnvironmentDelegate
        {
        public:
            std::unique_ptr<juce::InputStream> openContentBundleStream() const override
            {
                auto path = juce::SystemStats::getEnvironmentVariable ("VELMORIA_CONTENT_BUNDLE", "VelmoriaStudio.bin");
                // getChildFile takes an absolute path as it stands, so the variable may hold
                // either kind. A stream object is returned even if the file can't be opened.
                return std::make_unique<juce::FileInputStream> (juce::File::getCurrentWorkingDirectory().getChildFile (path));
            }
        };
    }

    EffectDocument::EffectDocument (int width, int height)
    {
        // Static, because AppEnvironment is given its address and later documents use it too. It
        // is set before the index is loaded, since it supplies the bundle's stream.
        static BundleFile bundle;
        AppEnvironment::setDelegate (&bundle);
        ContentBundle::loadBundleIndex();
        SxRef<SxImageRgbaBytes> source (loadImageFile (juce::File ("/usr/share/backgrounds/mate/nature/Garden.jpg")));
        if (source == nullptr)
            return;
        photo.reset (SxImageRgbaBytes::createBlank (width, height));
        // The whole source fills the whole target, so the proportions follow the requested size
        // and not the photo.
        photo->drawScaled (*source, source->getPixelRect(), photo->getPixelRect(), 1);
    }

    bool EffectDocument::ready() const
    {
        return photo != nullptr && GPUImageOpenGLESContext::isGpuAvailable();
    }

    // Needs a photo. The request borrows it through plain pointers, so it must not outlive the
    // document. The scale is the longer side over 1024: about 1.46 at 1500 x 1500 and 3.91 at 4000
    // x 3000.
    RenderRequest EffectDocument::request (bool highResolution)
    {
        RenderRequest r;
        r.scale = getRenderScale();
        r.belowImage = photo.get();
        r.baseImage = photo.get();
        r.highResolution = highResolution ? 1 : 0;
        r.region = photo->getPixelRect();
        return r;
    }

    bool EffectDocument::stackPhoto()
    {
        if (photo == nullptr)
            return false;
        rebuildStrokeFields (*photo);
        manager.setCallback (this);
        manager.addLayer (new PhotoLayer (photo.get()));
        return true;
    }

    // The effect must already be in doc.manager, or marking it dirty has no bearing on the
    // composite rendered here.
    void renderEachIteration (benchmark::State& state, EffectDocument& doc, Layer& effect)
    {
        for (auto _ : state)
        {
            effect.markDirty();
            benchmark::DoNotOptimize (doc.manager.renderComposite (nullptr, false, false));
        }
    }

    void renderEachIterationWithPhaseTimes (benchmark::State& state, EffectDocument& doc, Layer& effect,
                                            const std::vector<std::string>& phases)
    {
        // The timing switch is shared by the process, so its earlier state is put back after the
        // loop.
        const bool wasTiming = PhaseTimes::isEnabled();
        PhaseTimes::setEnabled (true);
        PhaseTimes::reset();
        renderEachIteration (state, doc, effect);
        PhaseTimes::setEnabled (wasTiming);
        // At least 1, so a skipped run with no iterations doesn't divide by zero.
        const double renders = (double) std::max<benchmark::IterationCount> (state.iterations(), 1);
        for (const auto& phase : PhaseTimes::snapshot())
            if (phases.empty() || std::find (phases.begin(), phases.end(), phase.name) != phases.end())
            {
                // Totals become a mean: 0.6 s over 3 renders is reported as 200 ms.
                state.counters[phase.name + " ms"] = phase.wallSeconds * 1000.0 / renders;
                // On a shared machine the processor time tells more than the wall time.
                state.counters[phase.name + " cpu ms"] = phase.cpuSeconds * 1000.0 / renders;
            }
        PhaseTimes::reset();
    }

    bool skipUnlessReady (benchmark::State& state, const EffectDocument& doc)
    {
        if (doc.ready())
            return true;
        state.SkipWithError ("no GL context or no photo");
        return false;
    }

    void reportPeakMemory (benchmark::State& state)
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        // Linux gives ru_maxrss in kilobytes, so 512000 becomes 500. It is a high-water mark and
        // doesn't fall when memory is freed.
        state.counters["peakMB"] = (double) usage.ru_maxrss / 1024.0;
    }
}
