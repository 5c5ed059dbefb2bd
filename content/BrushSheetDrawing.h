#pragma once

#include "content/ContentPixels.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** The kinds of paint mark a brush frame can hold. */
enum class StrokeShape
{
    round,     ///< round bristle brush: rounded head, long tapered tail
    flat,      ///< flat brush: square head, full width, ragged dry end
    filbert,   ///< oval head, gentle taper
    rigger,    ///< long thin line tapered at both ends
    comma,     ///< short impressionist stroke: fat head, quick curled tail
    knife,     ///< palette-knife smear: hard straight edges, ridges where paint is squeezed out
    petal,     ///< pointed at both ends, widest in the middle, curved
    splotch,   ///< irregular loose blob of paint
    dab,       ///< round pressed dab with a ring of paint at its edge (square frames)
    dot        ///< small domed dot of paint (square or oval frames)
};

/** How the marks of one sheet look. Each frame draws its own variation from it. */
struct StrokeLook
{
    StrokeShape shape = StrokeShape::round;  ///< the mark
    float bristles = 34.0f;     ///< bristle count across the mark
    float streaks = 0.6f;       ///< 0..1: strength of the bristle streaks in tone and coverage
    float dryBrush = 0.5f;      ///< 0..1: how far the paint breaks up toward the tail
    float bend = 0.12f;         ///< largest bend of the centre line, in half-heights
    float edgeRough = 0.5f;     ///< 0..1: raggedness of the edges
    float impasto = 0.6f;       ///< 0..1: body height of the paint (relief)
    float minLength = 0.75f;    ///< shortest frame as a fraction of the cell width (round marks: width / height)
    float width = 0.86f;        ///< half-width of the mark as a fraction of the frame's half-height
};

/** The layout and looks of one brush sheet. */
struct BrushSheetSpec
{
    juce::String name;            ///< sheet entry name; frames are named name + "_" + number
    int width = 1024;             ///< atlas width
    int height = 1024;            ///< atlas height
    int cellWidth = 256;          ///< grid cell width (frames are laid out row by row)
    int cellHeight = 128;         ///< grid cell height
    int frameHeight = 0;          ///< frame height inside the cell; 0 for the whole cell less the margin
    int margin = 3;               ///< transparent pixels kept around each frame
    /** Upright sheets hold their marks standing: a stroke's length runs down the
        frame, as the dab renderers lay a frame's height along the stroke direction.
        The layout fields above then describe the upright atlas, and frameHeight the
        marks' thickness across. */
    bool upright = false;
    /** Round marks (dabs, dots) sit in the middle of a frame as long as the cell, the
        frame shape of the elongated marks, instead of in a frame fitted round them:
        the renderers size a frame by its length, so such a mark comes out as wide as
        an elongated mark of the same sheet size is across. */
    bool roundMarksInLongFrames = false;
    /** Slivers of paint narrower than this many pixels (a lone bristle's tip beyond its
        neighbours', a thread of paint at a ragged edge) are left out of every frame: laid
        at a large painting's size they are a pixel or two wide, and a light one over dark
        paint reads as a scratch. Each frame's coverage is opened by a square of that
        width; the height goes with the coverage taken. 0 keeps every sliver. */
    int smallestFragment = 0;
    /** Sheets given the same frame seed (not 0) share their frames: the frame sizes
        come from a generator of their own, not from the marks' one, each a length of
        frameMinLength..1 of the cell. A sheet whose frames lend their sizes to another
        sheet's picture (a relief sheet laid over the brush styles' sheets) must share
        them, or its frames cut the other's marks short and take in their neighbours'. */
    std::uint32_t frameSeed = 0;
    float frameMinLength = 0.7f;  ///< shortest shared frame, a fraction of the cell's length
    std::vector<StrokeLook> looks;///< cycled over the frames
    std::uint32_t seed = 1;       ///< drawing seed
};

/** A frame rectangle in atlas pixels. */
struct BrushFrameRect
{
    int x = 0, y = 0, width = 0, height = 0;   ///< top-left corner and size
};

/** A drawn brush sheet. */
struct BrushSheet
{
    /** Paint tone in R = G = B (bright = loaded pigment, dark = bristle streaks),
        coverage in A. */
    RgbaPixels colour;
    /** Paint height per pixel (0 = none, about 1 = thick paint). */
    ContentPixels::FloatField height;
    /** The frame rectangles in frame order. */
    std::vector<BrushFrameRect> frames;
};

/** Drawing brush sheets: bristle strokes, knife smears, petals and dabs. */
namespace BrushSheetDrawing
{
    /** Draws every frame of the sheet; the same description always gives the same pixels. */
    BrushSheet drawSheet (const BrushSheetSpec& spec);

    /** The atlas text (property list with "count" and per frame "%d_name",
        "%d_strokeWidthScale", "%d_x", "%d_y", "%d_width", "%d_height") of the
        frames, named sheetName + "_" + number. */
    juce::String atlasText (const juce::String& sheetName, const std::vector<BrushFrameRect>& frames);

    /** Tangent-space normals from the sheet's height: R, G = n.x, n.y (y up) and
        B = n.z mapped by n * 0.5 + 0.5; A = relief strength (the coverage). */
    RgbaPixels normalMap (const BrushSheet& sheet, float reliefScale);

    /** The height as a grey relief picture: R = G = B = height, A = coverage (a
        depth sheet laid out like the colour sheet). */
    RgbaPixels depthPicture (const BrushSheet& sheet);

    /** The picture reduced by a whole factor (box filter weighted by coverage, so
        colour does not darken at the edges). */
    RgbaPixels reduce (const RgbaPixels& picture, int factor);
}
