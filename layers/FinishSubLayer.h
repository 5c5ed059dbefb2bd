#pragma once

#include "layers/SubLayer.h"

#include "core/raster/PackedArgb.h"

#include <type_traits>

/** Turns a whole effect T (a SubLayer) into an AFTER pass of its parent: the
    effect renders over an opaque copy of the parent's painted strokes, and its
    result replaces the strokes' colour while the strokes keep their coverage.

    Each instance (one class per effect) overrides createInstance (a new object of
    its own class) and getTypeKey (the key of its preset folder). */
template <typename T>
class FinishSubLayer : public T
{
    static_assert (std::is_base_of<SubLayer, T>::value, "a finish is made from a sub-layer class");

public:
    /** Deletes the finish cache, then the effect. */
    ~FinishSubLayer() override = default;

    /** Drops the finish cache, then the effect's reaction. */
    void sourceChanged (SxImageRgbaBytes* image, bool flag) override
    {
        finishCache.reset();
        T::sourceChanged (image, flag);
    }

    /** Drops the finish cache, then the effect's caches. */
    void freeCachedImages() override
    {
        finishCache.reset();
        T::freeCachedImages();
    }

    /** Drops the finish cache, then the effect's rescale. */
    void rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override
    {
        finishCache.reset();
        T::rescaleEditsFrom (a, b);
    }

    /** Drops the finish cache, then the effect's rescale. */
    void rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override
    {
        finishCache.reset();
        T::rescaleEditsTo (a, b);
    }

    /** AFTER. */
    int getSubLayerStage() const override   { return Layer::stageAfter; }

    /** Renders the effect over an opaque copy of the painted image inside the
        region and takes its colours for every painted pixel, keeping the pixel's
        coverage (result alpha x painted alpha / 255, rounded). */
    void applyAfter (const RenderRequest& request, SxImageRgbaBytes* image) override
    {
        if (image == nullptr || this->opacity <= 0.0f)
            return;

        if (finishCache == nullptr || finishCache->width != image->width || finishCache->height != image->height)
        {
            finishCache = sxAdopt (SxImageRgbaBytes::tryCreateBlank (image->width, image->height));
            if (finishCache == nullptr)
                return;
            finishCache->fill (PackedArgb::fromArgb (255, 0, 0, 0));
            this->setNeedsRender (true);
        }

        if (request.scale != lastScale)
        {
            lastScale = request.scale;
            this->setNeedsRender (true);
        }

        auto rect = request.region;
        rect.clipTo (image->getPixelRect());
        const auto span = PixelSpan::covered (rect, image->width, image->height);

        for (int y = span.y0; y <= span.y1; ++y)
        {
            const auto* src = getImageRow (*image, y);
            auto* dst = getImageRow (*finishCache, y);
            for (int x = span.x0; x <= span.x1; ++x)
                dst[x] = PackedArgb::withAlpha (src[x], 255);
        }

        RenderRequest sub;
        sub.scale = request.scale;
        sub.baseImage = request.baseImage;
        sub.baseAlpha = request.baseAlpha;
        sub.highResolution = request.highResolution;
        sub.interactive = request.interactive;
        sub.preview = request.preview;
        sub.belowImage = finishCache.get();
        sub.maskImage = nullptr;
        sub.region = rect;

        const auto* result = T::getRenderedImage (sub);
        if (result != nullptr)
        {
            for (int y = span.y0; y <= span.y1; ++y)
            {
                if (y >= result->height)
                    break;
                const auto* res = getImageRow (*result, y);
                auto* dst = getImageRow (*image, y);
                for (int x = span.x0; x <= span.x1 && x < result->width; ++x)
                {
                    const unsigned a = PackedArgb::getAlpha (dst[x]);
                    if (a == 0)
                        continue;
                    const unsigned resultAlpha = PackedArgb::getAlpha (res[x]);
                    dst[x] = PackedArgb::withAlpha (res[x], (std::uint8_t) ((resultAlpha * a + 127) / 255));
                }
            }
        }

        if (request.highResolution != 0)
            finishCache.reset();
    }

    /** The opaque copy of the painted image the effect paints over (not owned by the
        caller); null between applications of a full-size render. */
    SxImageRgbaBytes* getFinishCache() const noexcept   { return finishCache.get(); }

protected:
    /** The opaque copy of the parent's painted image. */
    SxRef<SxImageRgbaBytes> finishCache;
    /** The request scale of the last application. */
    float lastScale = -1.0f;
};
