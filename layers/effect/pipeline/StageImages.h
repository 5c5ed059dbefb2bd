#pragma once

#include "core/system/SxSmartPtr.h"

#include <cstring>

/* What the stages of the painting pipeline share: the one light their shades are lit
   from, and the cleared picture a stage draws into. */
namespace StageImages
{
    /** The azimuth and elevation (degrees) of the light the dab pass, the canvas shade
        and the relief are lit from. */
    constexpr float kLightAzimuth = -45.0f;
    constexpr float kLightElevation = 55.0f;

    /** A cleared image of the size, reusing the held one when it already has it; false
        when no memory was to be had. */
    template <typename Image>
    bool ensureCleared (SxRef<Image>& image, int width, int height)
    {
        if (image == nullptr || image->width != width || image->height != height)
            image.reset (Image::tryCreateBlank (width, height));
        else
            std::memset (image->pixels, 0, image->getPixelCount() * sizeof (*image->pixels));
        return image != nullptr;
    }
}
