#pragma once

#include "core/system/SxSmartPtr.h"

class SxImageRgbaBytes;

/** The picture every built-in preset's thumbnail paints: a small landscape of our
    own (sky with clouds, sun, hills, a meadow with a house and a tree, a lake and
    flowers) with the light, shade and grain of a photo, so that strokes, dabs and
    relief show their style on it. Drawn from fixed seeds: every call gives the
    same bytes. */
namespace PresetSamplePicture
{
    /** The picture, side x side pixels, opaque; null for a side below 16. */
    SxRef<SxImageRgbaBytes> draw (int side);
}
