#pragma once

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "gpu/SpriteSheet.h"
#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "layers/LayerManagerCallback.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/* Set-up several benchmark files share. */
namespace benchsupport
{
    /** Size of the 12 MP photo stand-ins the filter benchmarks run over. */
    constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;
    /** Its pixel count in megapixels. */
    constexpr double kPhotoMegapixels = kPhotoWidth * (double) kPhotoHeight / 1.0e6;

    /** Reports the "MP/s" rate: one 12 MP photo per iteration. */
    inline void reportMegapixelsPerSecond (benchmark::State& state)
    {
        state.counters["MP/s"] = benchmark::Counter (kPhotoMegapixels * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
    }

    /** A 12 MP photo stand-in: gradients with soft waves and fine texture. */
    SxRef<SxImageRgbaBytes> makePhoto();

    /** A 256 x 256 atlas of sixteen 64 x 64 soft round frames of different falloff. */
    inline std::unique_ptr<SpriteSheet> makeSoftRoundAtlas()
    {
        SxImageRgbaBytes* picture = SxImageRgbaBytes::createBlank (256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
            {
                const int frame = (y / 64) * 4 + x / 64;
                const float dx = (float) (x % 64) - 31.5f, dy = (float) (y % 64) - 31.5f;
                const float r = std::sqrt (dx * dx + dy * dy) / 31.5f;
                const float a = std::max (0.0f, 1.0f - std::pow (r, 1.0f + (float) frame * 0.25f));
                const auto v = (uint8_t) (a * 255.0f);
                picture->pixels[y * 256 + x] = PackedArgb::fromArgb (v, (uint8_t) (200 + frame * 3), v, v);
            }
        auto sheet = std::make_unique<SpriteSheet>();
        sheet->setImage (picture, true);
        sheet->setOwnsImage (true);
        for (int i = 0; i < 16; ++i)
        {
            SpriteFrame f;
            f.x0 = (float) ((i % 4) * 64);
            f.y0 = (float) ((i / 4) * 64);
            f.x1 = f.x0 + 63.0f;
            f.y1 = f.y0 + 63.0f;
            sheet->addFrame (f, i);
        }
        return sheet;
    }

    /** The look the benchmarks of Impressionism and the effects built on it paint with:
        the second brush style, mid-sized strokes with paint detail and bristles.
    */
    template <typename Effect>
    void impressionistLook (Effect& e)
    {
        e.look.seed = 42.0f;
        e.look.brushStyle = 1;
        e.look.mBrushSize = 0.4f;
        e.look.brushThickness = 0.75f;
        e.look.mVariation = 0.3f;
        e.impressionism.paintDetail = 0.6f;
        e.impressionism.extraPaintDetail = 0.6f;
        e.look.bristleStrength = 0.6f;
        e.look.bristleDepth = 0.5f;
    }

    /** The base image layer of a benchmark document: hands out the photo. */
    class PhotoLayer : public Layer
    {
    public:
        explicit PhotoLayer (SxImageRgbaBytes* image) : photo (image) {}
        std::unique_ptr<Layer> createInstance() const override { return nullptr; }
        SxImageRgbaBytes* getRenderedImage (const RenderRequest&) override { return photo; }
        SxImageRgbaBytes* photo;
    };

    /** A document of the given size made from a nature photo, for the layer benchmarks.
        Opens the built content bundle (VelmoriaStudio.bin in the working folder, or the
        path in VELMORIA_CONTENT_BUNDLE); the photo comes from Debian's mate-backgrounds.
        The photo stays null when it can't be read.
    */
    struct EffectDocument : LayerCallback, LayerManagerCallback
    {
        EffectDocument (int width, int height);

        /** True when there is a photo and a GL context. */
        bool ready() const;

        /** The request that renders the whole photo. */
        RenderRequest request (bool highResolution = false);

        /** Makes the photo's stroke fields and stacks the photo as the base layer.
            False when there is no photo.
        */
        bool stackPhoto();

        /** Stacks the photo (see stackPhoto) and over it `effect`, once this document owns
            it and `look` has set it up. The layer manager owns the effect from then on.
            Null, with the effect deleted, when there is no photo.
        */
        template <typename Effect, typename Look>
        Effect* stackOverPhoto (std::unique_ptr<Effect> effect, Look&& look)
        {
            if (! stackPhoto())
                return nullptr;
            effect->visitOwner (this);
            std::forward<Look> (look) (*effect);
            manager.addLayer (effect.get());
            return effect.release();
        }

        SxImageRgbaBytes* getWorkingImage() override { return photo.get(); }
        void repaintCanvas() override {}
        void pushUndoState() override {}
        void selectTool (LayerTool*) override {}
        void renderNeeded (bool, const PixelRect*) override {}
        float getRenderScale() override { return (float) std::max (photo->width, photo->height) / 1024.0f; }

        SxRef<SxImageRgbaBytes> photo;
        LayerManager manager;
    };

    /** False, with the benchmark marked as skipped, when the document isn't ready. */
    bool skipUnlessReady (benchmark::State& state, const EffectDocument& doc);

    /** Renders the document's composite once per iteration, `effect` marked dirty first. */
    void renderEachIteration (benchmark::State& state, EffectDocument& doc, Layer& effect);

    /** renderEachIteration with the wall time of each render phase, per render, as
        "<phase> ms" counters, and the process's processor time in it as "<phase> cpu ms":
        of the named phases, or of all when none is named.
    */
    void renderEachIterationWithPhaseTimes (benchmark::State& state, EffectDocument& doc, Layer& effect,
                                            const std::vector<std::string>& phases = {});

    /** Reports the process's peak resident memory as "peakMB". */
    void reportPeakMemory (benchmark::State& state);
}
