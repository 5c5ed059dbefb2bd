/*
 * Gives a brush dab a flat core at full opacity and a rim that fades quadratically, writing over
 * the buffer made by the base brush.
 */
#include "shading/SxCrackBrush.h"

#include "core/raster/SxImageAlphaByte.h"

#include <algorithm>
#include <cmath>

SxCrackBrush::SxCrackBrush (float s, float soft, float op) : SxBrush (s, soft, op) {}

void SxCrackBrush::buildImage()
{
    // The base build gives the dab its size (and the shape's aspect); every byte is
    // then replaced with the quadratic profile.
    SxBrush::buildImage();
    SxImageAlphaByte* dab = getImage();
    if (dab == nullptr || dab->pixels == nullptr)
        return;

    const int w = dab->width, h = dab->height;
    const float R = getSize() * 0.5f;
    // Softness 0 makes inner equal to R, so the rim branch, which divides by R - inner, is not
    // entered.
    const float inner = R - R * getSoftness();
    const float op = getOpacity();

    for (int py = 0; py < h; ++py)
    {
        std::uint8_t* row = dab->pixels + (size_t) py * (size_t) w;
        const float dy = (float) py - (float) h * 0.5f;
        for (int px = 0; px < w; ++px)
        {
            const float dx = (float) px - (float) w * 0.5f;
            const float dist = std::sqrt (dx * dx + dy * dy);
            float value = 0.0f;
            if (dist < inner)
                value = op;
            else if (dist < R)
            {
                // With size 20, softness 1 and opacity 1, a distance of 5 gives f = 0.5 and the
                // byte trunc(63.75) = 63.
                const float f = (R - dist) / (R - inner);
                value = f * f * op;
            }
            row[px] = (std::uint8_t) std::clamp ((int) (value * 255.0f), 0, 255);
        }
    }
}
