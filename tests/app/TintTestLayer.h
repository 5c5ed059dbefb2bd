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
        if (outputImage == nullptr)
            return nullptr;
        // One table look-up per pixel: the tests compile without optimisation,
        // and three calls per pixel made this layer the main cost of the window
        // tests that render it at the program's canvas size.
        std::uint32_t reds[256];
        for (int r = 0; r < 256; ++r)
            reds[r] = (std::uint32_t) (std::uint8_t) juce::jmin (255, r + tint) << 8;
        const std::uint32_t* from = below->pixels;
        std::uint32_t* to = outputImage->pixels;
        for (const std::uint32_t* end = from + below->getPixelCount(); from != end; ++from, ++to)
            *to = (*from & 0xffff00ffu) | reds[(*from >> 8) & 0xffu];
        return outputImage.get();
    }

    int tint = 0;
};

