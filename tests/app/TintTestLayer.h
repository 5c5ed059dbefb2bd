#pragma once

// A stand-in painting layer for the shell's tests.

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "layers/Layer.h"

/** A layer with one stored value that adds it to the red channel below. */
class TintTestLayer : public Layer
{
public:
    std::unique_ptr<Layer> createInstance() const override { return std::make_unique<TintTestLayer>(); }

    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override
    {
        Layer::saveSettings (set, options);
        set.setInt ("tint", tint);
    }
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override
    {
        Layer::loadSettings (set, options);
        tint = set.getIntValue ("tint", 0);
    }
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override
    {
        const SxImageRgbaBytes* below = request.belowImage;
        if (below == nullptr)
            return nullptr;
        setNeedsRender (false);
        prepareOutputImage (request);
        for (int y = 0; y < below->height; ++y)
            for (int x = 0; x < below->width; ++x)
            {
                const uint32_t w = below->getPixel (x, y);
                outputImage->setPixel (PackedArgb::fromArgb (PackedArgb::getAlpha (w), (uint8_t) juce::jmin (255, PackedArgb::getRed (w) + tint),
                                                            PackedArgb::getGreen (w), PackedArgb::getBlue (w)), x, y);
            }
        return outputImage.get();
    }

    int tint = 0;
};

