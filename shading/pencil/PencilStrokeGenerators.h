#pragma once

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;
class SxBrush;
class SxStroke;

/* Stroke generators for pencil drawing: they turn a photo into SxStroke lists
   (contours traced from tones or masks, short strokes along detected line
   segments, hatching) coloured from the photo, for the pencil renderers. Random
   values come from hashedRandomFloat, so equal inputs and seeds give equal strokes.
   A value of 0 for thin distance, smooth amount or minimum length skips that step. */

/** Curve clean-up settings of the contour generators. */
struct ContourStrokeSettings
{
    float thinDistance = 0.0f;    /**< Minimum anchor spacing (0: keep every anchor). */
    float smoothAmount = 0.0f;    /**< Handle smoothing 0..1 (0: none). */
    float minimumLength = 0.0f;   /**< Curves not longer than this are dropped (0: keep all). */
};

/** Contours of the photo's sketch tone (radius width / 1024 * 24), cut into pieces
    of anchor length 200, each copied 1 to 10 times with small repeatable jitter (as
    a hand goes over a line again), flattened at 20 steps per segment. */
void generateSketchOutlineStrokes (const SxImageRgbaBytes& source, std::vector<SxStroke>& strokes,
                                   const ContourStrokeSettings& settings);

/** Contours of two sketch tones of the source (the plain tone and one of the
    source's inverted blur overlaid on it), flattened at 5 steps per segment. */
void generateToneContourStrokes (const SxImageRgbaBytes& source, std::vector<SxStroke>& strokes, float toneSigma,
                                 const ContourStrokeSettings& settings);

/** Contours of the mask (values above 75), cut into runs of length 20. */
void generateMaskOutlineStrokes (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                                 std::vector<SxStroke>& strokes, const ContourStrokeSettings& settings);

/** Contours of the band of mask values from low to high inclusive, cut into runs of
    length 20. */
void generateBandOutlineStrokes (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask, int low, int high,
                                 std::vector<SxStroke>& strokes);

/** Short strokes along line segments found in two sketch tones of the source:
    about 1000 / density segments are followed into chains of similar direction;
    chains become five jittered strokes, lone segments longer than 10 one straight
    stroke. Strokes are the brush's size and coloured from the source. */
void generateToneSegmentStrokes (const SxImageRgbaBytes& source, std::vector<SxStroke>& strokes, int density, int seed,
                                 float toneSigma, const SxBrush& brush);

/** The hatching patterns of generatePencilHatching. */
enum class HatchingPattern
{
    gridLines = 0,     /**< Lines on a jittered grid, turned by the brightness under them. */
    randomLines = 1,   /**< Lines at random places and angles. */
    hooks = 7,         /**< A small hook shape placed on the grid. */
    arcs = 9           /**< A flat arc placed on the grid. */
};

/** The settings of generatePencilHatching. */
struct HatchingSettings
{
    int pattern = 0;                    /**< A HatchingPattern value; others give no strokes. */
    int count = 100;                    /**< Number of lines (about the grid size for grid patterns). */
    int seed = 0;                       /**< Seed of the random placement. */
    float length = 20.0f;               /**< Line length (shape size for the placed shapes). */
    float randomness = 0.5f;            /**< 0..1: how much positions and lengths vary. */
    float diameter = 3.0f;              /**< Stroke diameter. */
    float angleOffset = 0.0f;           /**< Added to the brightness angle of grid lines (degrees). */
    float angleRange = 180.0f;          /**< Degrees the brightness turns a grid line through. */
    bool opacityFromMask = false;       /**< Stroke opacity = mask value / 255. */
    bool colourFromSource = true;       /**< Colour from the source, else the fixed colour. */
    std::uint32_t fixedColour = 0xFFu;  /**< Colour used when colourFromSource is false (opaque black). */
};

/** Replaces the list with hatching strokes over the source. Lines need a mask value
    (255 without a mask) and a colour alpha above 10 to be kept. The brush takes the
    first candidate stroke's diameter, softness and opacity and rebuilds its dab. */
void generatePencilHatching (const SxImageRgbaBytes& source, const SxImageAlphaByte* mask,
                             const HatchingSettings& settings, SxBrush& brush, std::vector<SxStroke>& strokes);
