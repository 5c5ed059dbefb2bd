#pragma once

/** The brush values every layer of one masked class shares while the program runs:
    the painting effects' manual brush, soft paint's brush and the finishing layers'
    mask brushes. Written on the message thread by the tool strip and the layer's
    controls; each class keeps one process-wide instance. */
struct MaskBrushValues
{
    float brushSize = 120.0f;        ///< diameter of both brushes (pixels)
    float paintOnOpacity = 0.75f;    ///< opacity of paint-on (brush-on) strokes
    float paintOffOpacity = 1.0f;    ///< opacity of paint-off (brush-off) strokes
    bool paintOnSelected = true;     ///< the paint-on tool was selected when the controls went
    bool paintOffSelected = false;   ///< the paint-off tool was selected when the controls went
};
