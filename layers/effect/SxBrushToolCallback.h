#pragma once

#include "core/geometry/StrokePoint.h"

#include <vector>

class LayerTool;
class SxBrush;
class SxImageAlphaByte;

/** What a canvas brush tool asks of the layer it paints for. */
class SxBrushToolCallback
{
public:
    /** Nothing is owned. */
    virtual ~SxBrushToolCallback() = default;

    /** The distance between two dabs of a stroke for a brush of the given width:
        an eighth of the width. */
    virtual float dabSpacing (float brushWidth)    { return brushWidth * 0.125f; }

    /** The mask a dab-stamping brush tool paints into (not owned); null by default.
        Must be set whenever such a tool can receive pointer events. */
    virtual SxImageAlphaByte* getMaskImage()       { return nullptr; }

    /** Maps an image point before a dab-stamping tool stamps there: unchanged. */
    virtual StrokePoint mapCanvasPoint (const StrokePoint& point) { return point; }

    /** A dab-stamping tool's stroke ended; nothing by default. */
    virtual void strokeEnded (LayerTool* tool) {}
};

/** The callback of a line brush tool: it hands the layer each segment of a stroke,
    asks it to show what was painted after each group of segments and tells it when
    the stroke ends. */
class SxBrushLineToolCallback : public SxBrushToolCallback
{
public:
    /** The distance between two dabs of a line stroke: a fifth of the width. */
    float dabSpacing (float brushWidth) override   { return brushWidth / 5.0f; }

    /** Paints one step at point (previous is the step before) with the tool's brush;
        shouldErase is the tool's erase flag. */
    virtual void paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous,
                               const SxBrush* toolBrush, bool shouldErase) = 0;

    /** Shows what the segments since the last step painted. */
    virtual void strokeStep() = 0;

    /** Draws the tool's overlay; nothing by default. */
    virtual void paintOverlay() {}

    /** The stroke ended; points are every point it passed through. */
    virtual void strokeFinished (LayerTool* tool, const std::vector<StrokePoint>& points) = 0;

    /** Whether the document renders while the stroke is painted: false. */
    virtual bool shouldRenderDuringStroke()        { return false; }

    /** Whether the tool may paint now. */
    virtual bool canPaint() = 0;
};
