/*
 * Works out the size of a signature's dabs, how far the paint of one dab reaches from its centre,
 * and where the signature's box must lie to keep a margin inside the picture. The fitting measures
 * a box by the extent of its four corners, shrinks it first and shifts it second, because a shift
 * can only succeed once the box fits the room. No state is kept between calls.
 */
#include "finishing/signature/SignatureBox.h"

#include "gpu/SpriteSheet.h"

#include <algorithm>
#include <cmath>

namespace
{
    struct Extent
    {
        float left, top, right, bottom;
    };

    Extent cornerExtent (const SxPlacement& p)
    {
        // Starts from a real corner, not from zeros, which would stretch the extent to the origin.
        Extent e { p.c0.x, p.c0.y, p.c0.x, p.c0.y };
        for (const auto* c : { &p.c1, &p.c2, &p.c3 })
        {
            e.left = std::min (e.left, c->x);
            e.right = std::max (e.right, c->x);
            e.top = std::min (e.top, c->y);
            e.bottom = std::max (e.bottom, c->y);
        }
        return e;
    }

    /** The room from inset to the far side less inset, at least a pixel about the middle. */
    void roomAlong (int size, float inset, float& low, float& high)
    {
        low = inset;
        high = (float) size - 1.0f - inset;
        // An inset too large for the image leaves no room: size 101 with inset 60 gives 60 to 40,
        // which becomes 49.5 to 50.5.
        if (high - low < 1.0f)
        {
            const float middle = ((float) size - 1.0f) * 0.5f;
            low = middle - 0.5f;
            high = middle + 0.5f;
        }
    }

    /** The shift that brings [from, to] inside [low, high] (which it fits into). */
    float shiftInto (float from, float to, float low, float high)
    {
        if (from < low)
            return low - from;
        if (to > high)
            return high - to;
        return 0.0f;
    }
}

float signatureDabSize (const SignatureSettings& look, float boxWidth, float imageWidth, float scale)
{
    // A box 300 wide on an image 1000 wide gives 0.3; with mBrushSize 0.5 and scale 1 the dab is
    // 36.875 * 0.3, about 11 pixels.
    const float z = std::min (std::max (boxWidth / imageWidth, 0.15f), 1.0f);
    return ((look.mBrushSize * 1.5f + 0.125f) * 25.0f + 15.0f) * z * scale;
}

float signatureDabReach (const SpriteSheet& sheet, float dabSize, float sizeVariation)
{
    // A negative variation counts as none; a variation of 1 allows dabs 1.2 times as large.
    const float jitter = 1.0f + 0.2f * std::max (0.0f, sizeVariation);
    float largest = dabSize * std::sqrt (2.0f);
    if (sheet.getNumFrames() > 0)
    {
        largest = 0.0f;
        for (int i = 0; i < sheet.getNumFrames(); ++i)
        {
            const StrokePoint size = sheet.dabSizeForFrame (i, { dabSize, dabSize });
            largest = std::max (largest, std::hypot (size.x, size.y));
        }
    }
    return largest * jitter * 0.5f + 1.0f;
}

SxPlacement fitPlacementInside (const SxPlacement& placement, int width, int height, float inset)
{
    SxPlacement fitted (placement);
    fitted.updateCorners();
    float left, right, top, bottom;
    roomAlong (width, inset, left, right);
    roomAlong (height, inset, top, bottom);

    Extent e = cornerExtent (fitted);
    const float spanX = e.right - e.left, spanY = e.bottom - e.top;
    float k = 1.0f;
    if (spanX > right - left)
        k = std::min (k, (right - left) / spanX);
    if (spanY > bottom - top)
        k = std::min (k, (bottom - top) / spanY);
    // The smaller ratio shrinks both axes, so the proportions stay: a span of 100 in a room of 80
    // gives 0.8.
    if (k < 1.0f)
    {
        // A hair under the room, so that rounding in the corners can't push one out.
        k *= 0.9999f;
        fitted.scale = { fitted.scale.x * k, fitted.scale.y * k };
        fitted.updateCorners();
        // The shifts below need the shrunk box's extent, not the one measured before.
        e = cornerExtent (fitted);
    }

    const float dx = shiftInto (e.left, e.right, left, right);
    const float dy = shiftInto (e.top, e.bottom, top, bottom);
    if (dx != 0.0f || dy != 0.0f)
    {
        fitted.center = { fitted.center.x + dx, fitted.center.y + dy };
        fitted.updateCorners();
    }
    return fitted;
}
