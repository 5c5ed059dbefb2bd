#pragma once

#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SxSmartPtr.h"
#include "layers/Layer.h"

/** The base layer of every stack: supplies the working photo (or, during a
    full-size render, the full-size source) and a cleared alpha image. Never saved:
    the stored stack starts above it. */
class StaticImageLayer : public Layer
{
public:
    StaticImageLayer() = default;
    ~StaticImageLayer() override = default;

    std::unique_ptr<Layer> createInstance() const override;

    /** Publishes a cleared alpha image of the image's size for the request's region
        and returns the image itself (not a copy). */
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override;

    /** The image the layer shows (not owned); its creator sets it before the first render. */
    SxImageRgbaBytes* image = nullptr;

private:
    SxRef<SxImageAlphaByte> alpha;
};
