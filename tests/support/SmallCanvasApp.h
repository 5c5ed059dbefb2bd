#pragma once

// The program's main component with a small reference canvas. The program fits
// every photo to a 1500-pixel canvas, small ones enlarged, so a test that paints
// the whole stack pays for 1.7 million pixels whatever photo it opens. Tests of
// what the documents, presets and panels do (not of how a painting looks at the
// program's size) use this one: the same code paints a 300-pixel canvas.

#include "app/shell/VelmoriaAppComponent.h"

class SmallCanvasAppComponent : public VelmoriaAppComponent
{
public:
    PixelRect getBrushReferenceBounds() const override { return { 0.0f, 0.0f, 300.0f, 300.0f }; }
};
