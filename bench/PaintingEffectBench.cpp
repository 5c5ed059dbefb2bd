#include "layers/effect/VelmoriaEffect.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "layers/LayerManagerCallback.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileLoading.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"
#include "imaging/fields/StrokeFields.h"
#include "platform/AppEnvironment.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

/* The painting effect's full render of the 1500 x 1500 working image and of a
   12 MP photo, and its three phases: stroke generation (CPU), the dab pass (GPU
   draw and read-back) and the composite over the layers below. Needs the built
   content bundle (VelmoriaStudio.bin in the working folder, or the path in
   VELMORIA_CONTENT_BUNDLE) and Debian's mate-backgrounds. */

namespace
{
    class BundleFile : public AppEnvironmentDelegate
    {
    public:
        std::unique_ptr<juce::InputStream> openContentBundleStream() const override
        {
            auto path = juce::SystemStats::getEnvironmentVariable ("VELMORIA_CONTENT_BUNDLE", "VelmoriaStudio.bin");
            return std::make_unique<juce::FileInputStream> (juce::File::getCurrentWorkingDirectory().getChildFile (path));
        }
    };

    /** The base image layer: hands out the photo. */
    class PhotoLayer : public Layer
    {
    public:
        explicit PhotoLayer (SxImageRgbaBytes* image) : photo (image) {}
        std::unique_ptr<Layer> createInstance() const override { return nullptr; }
        SxImageRgbaBytes* getRenderedImage (const RenderRequest&) override { return photo; }
        SxImageRgbaBytes* photo;
    };

    /** The effect with its render phases reachable one by one. */
    class PhasedEffect : public VelmoriaEffect
    {
    public:
        size_t generate (const RenderRequest& request, SpriteList& list)
        {
            auto style = loadStyleBrushSheet (request);
            if (style.image != nullptr)
                style.image->release();
            const float density = style.density * (brushThickness * 0.9f + 0.4f);
            const float bristle = (bristleStrength * 0.75f + 0.25f) * style.bristle;
            generateStrokes (list, *colorSource, *brushSheet, style.size, density, bristle, request);
            return list.sprites.size();
        }

        void drawDabs (SpriteList& list)
        {
            SpriteList none;
            spriteRenderer->render (strokeImage.get(), &none, true, nullptr, true, false, false);
            spriteRenderer->render (strokeImage.get(), &list, true, nullptr, false, false, false);
        }
    };

    /** A document of the given size made from a nature photo, with its stroke fields. */
    struct Document : LayerCallback, LayerManagerCallback
    {
        Document (int width, int height)
        {
            static BundleFile bundle;
            AppEnvironment::setDelegate (&bundle);
            ContentBundle::loadBundleIndex();
            SxRef<SxImageRgbaBytes> source (loadImageFile (juce::File ("/usr/share/backgrounds/mate/nature/Garden.jpg")));
            if (source == nullptr)
                return;
            photo.reset (SxImageRgbaBytes::createBlank (width, height));
            photo->drawScaled (*source, source->getPixelRect(), photo->getPixelRect(), 1);
            rebuildStrokeFields (*photo);
            manager.setCallback (this);
            manager.addLayer (new PhotoLayer (photo.get()));
            effect = new PhasedEffect();
            effect->visitOwner (this);
            effect->seed = 42.0f;
            effect->mBrushSize = 0.4f;
            effect->brushThickness = 0.75f;
            effect->bristleStrength = 0.6f;
            effect->bristleDepth = 0.5f;
            effect->canvasDepth = 0.4f;
            manager.addLayer (effect);
        }

        ~Document() override { manager.clearLayers (true, true); }

        bool ready() const { return photo != nullptr && GPUImageOpenGLESContext::isGpuAvailable(); }

        RenderRequest request()
        {
            RenderRequest r;
            r.scale = getRenderScale();
            r.belowImage = photo.get();
            r.baseImage = photo.get();
            r.region = photo->getPixelRect();
            return r;
        }

        SxImageRgbaBytes* getWorkingImage() override { return photo.get(); }
        void repaintCanvas() override {}
        void pushUndoState() override {}
        void selectTool (LayerTool*) override {}
        void renderNeeded (bool, const PixelRect*) override {}
        float getRenderScale() override { return (float) std::max (photo->width, photo->height) / 1024.0f; }

        SxRef<SxImageRgbaBytes> photo;
        LayerManager manager;
        PhasedEffect* effect = nullptr;
    };

    void reportPeakMemory (benchmark::State& state)
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        state.counters["peakMB"] = (double) usage.ru_maxrss / 1024.0;
    }

    void fullRender (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! doc.ready())
        {
            state.SkipWithError ("no GL context or no photo");
            return;
        }
        for (auto _ : state)
        {
            doc.effect->markDirty();
            benchmark::DoNotOptimize (doc.manager.renderComposite (nullptr, false, false));
        }
        reportPeakMemory (state);
    }

    void strokeGeneration (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! doc.ready())
        {
            state.SkipWithError ("no GL context or no photo");
            return;
        }
        doc.manager.renderComposite (nullptr, false, false);
        const auto request = doc.request();
        size_t dabs = 0;
        for (auto _ : state)
        {
            SpriteList list;
            dabs = doc.effect->generate (request, list);
        }
        state.counters["dabs"] = (double) dabs;
    }

    void dabPass (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! doc.ready())
        {
            state.SkipWithError ("no GL context or no photo");
            return;
        }
        doc.manager.renderComposite (nullptr, false, false);
        const auto request = doc.request();
        SpriteList list;
        doc.effect->generate (request, list);
        for (auto _ : state)
            doc.effect->drawDabs (list);
        state.counters["dabs"] = (double) list.size();
    }

    void composite (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! doc.ready())
        {
            state.SkipWithError ("no GL context or no photo");
            return;
        }
        doc.manager.renderComposite (nullptr, false, false);
        const auto request = doc.request();
        for (auto _ : state)
            benchmark::DoNotOptimize (doc.effect->getRenderedImage (request)); // clean: recomposites the region only
    }
}

static void BM_AllaPrima_FullRender_1500x1500 (benchmark::State& s)      { fullRender (s, 1500, 1500); }
static void BM_AllaPrima_FullRender_4000x3000 (benchmark::State& s)      { fullRender (s, 4000, 3000); }
static void BM_AllaPrima_StrokeGeneration_1500x1500 (benchmark::State& s) { strokeGeneration (s, 1500, 1500); }
static void BM_AllaPrima_StrokeGeneration_4000x3000 (benchmark::State& s) { strokeGeneration (s, 4000, 3000); }
static void BM_AllaPrima_DabPass_1500x1500 (benchmark::State& s)         { dabPass (s, 1500, 1500); }
static void BM_AllaPrima_DabPass_4000x3000 (benchmark::State& s)         { dabPass (s, 4000, 3000); }
static void BM_AllaPrima_Composite_1500x1500 (benchmark::State& s)       { composite (s, 1500, 1500); }
static void BM_AllaPrima_Composite_4000x3000 (benchmark::State& s)       { composite (s, 4000, 3000); }

BENCHMARK (BM_AllaPrima_FullRender_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_AllaPrima_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_AllaPrima_StrokeGeneration_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
BENCHMARK (BM_AllaPrima_StrokeGeneration_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
BENCHMARK (BM_AllaPrima_DabPass_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_AllaPrima_DabPass_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_AllaPrima_Composite_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
BENCHMARK (BM_AllaPrima_Composite_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
