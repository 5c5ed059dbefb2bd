/*
 * Feeds the working image into a render unchanged, along with an alpha buffer that is kept between
 * renders and replaced when the image size changes.
 */
#include "app/shell/document/StaticImageLayer.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "layers/RenderRequest.h"

std::unique_ptr<Layer> StaticImageLayer::createInstance() const
{
    return std::make_unique<StaticImageLayer>();
}

SxImageRgbaBytes* StaticImageLayer::getRenderedImage (const RenderRequest& request)
{
    setNeedsRender (false);
    if (image == nullptr)
        return nullptr;

    if (alpha != nullptr && (alpha->width != image->width || alpha->height != image->height))
        alpha.reset();
    if (alpha == nullptr)
        alpha = sxAdopt (SxImageAlphaByte::createBlank (image->width, image->height));

    auto& req = const_cast<RenderRequest&> (request);
    // The region and baseAlpha are written into the caller's request; the layer keeps its
    // reference to the alpha.
    req.region.clipTo (image->getPixelRect());
    alpha->fillRect (req.region, 0);
    req.baseAlpha = alpha.get();
    return image;
}
