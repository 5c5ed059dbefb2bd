#pragma once

#include "layers/FinishSubLayer.h"
#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerControls.h"
#include "layers/LayerHost.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/LayerTool.h"
#include "layers/SubLayer.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"
#include "core/formats/SxPropertySet.h"
#include "tests/core/RgbaTestImages.h"

#include <gtest/gtest.h>

#include <vector>

/* Stand-ins for the classes later libraries supply: the base image layer, painting
   layers, sub-layers of both stages, a canvas-like layer with a final pass, the
   application's owner and host, tools and the widget factory. */

inline std::uint32_t argb (int a, int r, int g, int b)
{
    return PackedArgb::fromArgb ((std::uint8_t) a, (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b);
}

using rgbatest::makeImage;

/** The base layer: returns the document image. */
class FakeBaseLayer : public Layer
{
public:
    FakeBaseLayer() = default;
    explicit FakeBaseLayer (SxImageRgbaBytes* image) : document (sxRetain (image)) {}

    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<FakeBaseLayer>(); }
    SxImageRgbaBytes* getRenderedImage (const RenderRequest&) override { ++renders; return document.get(); }

    SxRef<SxImageRgbaBytes> document;
    int renders = 0;
};

/** A painting layer in the effects' shape: paints its own image when dirty (a
    solid colour, or its source image with a fixed alpha), then copies the image
    below inside the region, runs its AFTER sub-layers on a copy of the painted
    image and blends that over the copy with its opacity. */
class PaintLayer : public SubLayer
{
public:
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<PaintLayer>(); }
    juce::String getDisplayName() const override              { return "Paint"; }
    bool acceptsBeforeSubLayers() const override              { return true; }
    bool acceptsAfterSubLayers() const override               { return true; }

    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override
    {
        SubLayer::saveSettings (set, options);
        set.setInt ("paintColour", (int) colour);
        set.setBool ("paintFromSource", fromSource);
    }

    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override
    {
        SubLayer::loadSettings (set, options);
        colour = (std::uint32_t) set.getIntValue ("paintColour", 0);
        fromSource = set.getBoolValue ("paintFromSource", false);
    }

    void render (const RenderRequest& request) override
    {
        ++paints;
        const auto* below = request.belowImage;
        if (below == nullptr)
            return;

        if (painted == nullptr || painted->width != below->width || painted->height != below->height)
            painted = sxAdopt (SxImageRgbaBytes::createBlank (below->width, below->height));

        if (fromSource)
        {
            if (auto* src = getSourceImage (request))
            {
                painted->copyPixelsFrom (*src);
                for (size_t i = 0; i < painted->getPixelCount(); ++i)
                    painted->pixels[i] = PackedArgb::withAlpha (painted->pixels[i], 255);
            }
        }
        else
        {
            painted->fill (colour);
        }
    }

    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override
    {
        const auto* below = request.belowImage;
        if (below == nullptr)
            return nullptr;

        if (dirty || painted == nullptr || painted->width != below->width || painted->height != below->height)
            render (request);
        dirty = false;

        prepareOutputImage (request);
        auto rect = request.region;
        rect.clipTo (below->getPixelRect());
        outputImage->copyFrom (*below, rect, { rect.left, rect.top });

        const SxImageRgbaBytes* top = painted.get();
        if (auto* copy = unpremultipliedCopy (painted.get(), rect, false))
        {
            applyAfterSubLayers (request, copy);
            top = copy;
        }
        compositeOverWithOpacity (*outputImage, *top, opacity, rect);
        return outputImage.get();
    }

    std::uint32_t colour = 0;
    bool fromSource = false;
    int paints = 0;
    SxRef<SxImageRgbaBytes> painted;
};

/** BEFORE sub-layer: inverts the colours of the parent's source. */
class InvertBeforeSubLayer : public SubLayer
{
public:
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<InvertBeforeSubLayer>(); }
    void applyBefore (const RenderRequest&, SxImageRgbaBytes* image) override
    {
        ++applications;
        if (image != nullptr)
            image->invertColours();
    }
    int applications = 0;
};

/** AFTER sub-layer: turns the parent's painted colour green, keeping alpha. */
class GreenAfterSubLayer : public SubLayer
{
public:
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<GreenAfterSubLayer>(); }
    int getSubLayerStage() const override                     { return stageAfter; }
    void applyAfter (const RenderRequest& request, SxImageRgbaBytes* image) override
    {
        ++applications;
        const auto span = PixelSpan::covered (request.region, image->width, image->height);
        for (int y = span.y0; y <= span.y1; ++y)
            for (int x = span.x0; x <= span.x1; ++x)
            {
                auto& p = getImageRow (*image, y)[x];
                p = PackedArgb::withAlpha (argb (0, 0, 255, 0), PackedArgb::getAlpha (p));
            }
    }
    int applications = 0;
};

/** A canvas-like layer: pinned above the base, transparent output, and a final
    pass that lays the composite over an opaque colour. */
class FinalPassLayer : public SubLayer
{
public:
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<FinalPassLayer>(); }
    bool isPinnedAboveBase() const override                   { return true; }
    bool hasFinalPass() const override                        { return true; }

    SxImageRgbaBytes* applyFinalPass (const RenderRequest& request) override
    {
        ++passes;
        if (request.belowImage == nullptr)
            return nullptr;
        prepareAuxImage (request);
        auxImage->fill (argb (255, 200, 200, 200));
        compositeOver (*auxImage, *request.belowImage);
        return auxImage.get();
    }
    int passes = 0;
};

/** The effect a finish is made of: paints a solid colour at its opacity over the
    image below inside the region. */
class SolidEffect : public SubLayer
{
public:
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<SolidEffect>(); }

    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override
    {
        if (dirty)
            ++paints;
        dirty = false;
        prepareOutputImage (request);
        auto rect = request.region;
        rect.clipTo (request.belowImage->getPixelRect());
        outputImage->copyFrom (*request.belowImage, rect, { rect.left, rect.top });
        auto solid = makeImage (outputImage->width, outputImage->height, colour);
        compositeOverWithOpacity (*outputImage, *solid, opacity, rect);
        return outputImage.get();
    }

    std::uint32_t colour = argb (255, 0, 0, 255);
    int paints = 0;
};

/** A finish instance over the solid effect. */
class SolidFinish : public FinishSubLayer<SolidEffect>
{
public:
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<SolidFinish>(); }
    juce::String getTypeKey() const override                  { return "Solid FX"; }
};

/** A tool whose deletion is counted. */
class FakeTool : public LayerTool
{
public:
    explicit FakeTool (int* deletions = nullptr, bool isSelectedTool = false)
        : deleted (deletions), selectedTool (isSelectedTool) {}
    ~FakeTool() override { if (deleted != nullptr) ++*deleted; }
    bool isSelected() const override { return selectedTool; }
    int* deleted;
    bool selectedTool;
};

/** The application side: owner of layers and stack. */
class FakeOwner : public LayerCallback, public LayerManagerCallback
{
public:
    void repaintCanvas() override {}
    void pushUndoState() override               { ++undoPushes; }
    void selectTool (LayerTool* tool) override  { currentTool = tool; selectedTools.push_back (tool); }
    LayerTool* getCurrentTool() override        { return currentTool; }
    SxImageRgbaBytes* getWorkingImage() override { return workingImage; }

    void renderNeeded (bool, const PixelRect* region) override
    {
        ++renderRequests;
        lastRegion = region != nullptr ? *region : PixelRect();
    }
    float getRenderScale() override              { return scale; }
    void selectionChanged() override             { ++selectionChanges; }

    LayerTool* currentTool = nullptr;
    std::vector<LayerTool*> selectedTools;
    SxImageRgbaBytes* workingImage = nullptr;
    int undoPushes = 0, renderRequests = 0, selectionChanges = 0;
    PixelRect lastRegion;
    float scale = 1.0f;
};

/** The application's host: records region renders. */
class FakeHost : public LayerHost
{
public:
    void renderRegion (const PixelRect& rect, bool interactive) override { regions.push_back (rect); }
    std::vector<PixelRect> regions;
};

