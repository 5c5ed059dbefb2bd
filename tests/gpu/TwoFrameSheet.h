#pragma once

#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/SpriteSheet.h"

#include <memory>

/** A sheet owning a 64 x 32 picture, cut into two 32 x 32 frames side by side ("f0", "f1"). */
inline std::unique_ptr<SpriteSheet> makeTwoFrameSheet (SxImageRgbaBytes* picture)
{
    auto sheet = std::make_unique<SpriteSheet>();
    sheet->setImage (picture, true);
    sheet->setOwnsImage (true);
    for (int i = 0; i < 2; ++i)
    {
        SpriteFrame f;
        f.name = "f" + juce::String (i);
        f.x0 = (float) (32 * i); f.y0 = 0.0f; f.x1 = (float) (32 * i + 31); f.y1 = 31.0f;
        sheet->addFrame (f, i);
    }
    return sheet;
}
