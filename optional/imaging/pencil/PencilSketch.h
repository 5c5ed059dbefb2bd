#pragma once

#include "core/geometry/StrokePoint.h"

#include <cstdint>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxStroke;

/* Pencil sketches of a photo: strokes are collected from the source (hatching, tone
   strokes along the lines of its tones, outline strokes) and drawn into the destination
   with one pencil brush of the sketch's size, tapered and laid over what is there. The
   source and the destination may be the same image: the strokes are then found in an
   unchanged copy. */

/** The settings every sketch shares. */
struct PencilSketchSettings
{
    int density = 50;                           ///< stroke density in percent
    int seed = 0;                               ///< seed of the stroke placement
    float size = 3.0f;                          ///< pencil size in pixels (its whole part is used; below 1 nothing is drawn)
    float paperStrength = 0.5f;                 ///< how strongly the paper cuts the strokes
    const SxImageAlphaByte* paper = nullptr;    ///< paper texture (tiled) that the strokes are cut by, or none
    float paperScale = 1.0f;                    ///< scale of the paper texture
};

/** The hatching of a hatched sketch. */
struct PencilHatching
{
    float length = 20.0f;   ///< line length
    float jitter = 0.5f;    ///< 0..1: how much positions and lengths vary
    float angle = 0.0f;     ///< base angle in degrees (the grey under a line turns it through a full turn)
};

/** Hatching on a jittered grid over the source (about density lines, opaque white,
    seed 0) followed by the tone strokes of drawPencilTonedSketch, all drawn into the
    destination. */
void drawPencilHatchedSketch (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                              const PencilSketchSettings& settings, const PencilHatching& hatching);

/** Strokes along the lines of the source's tones (tone sigma 10), coloured from the
    source, drawn into the destination. */
void drawPencilTonedSketch (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                            const PencilSketchSettings& settings);

/** The working size an image is outlined at: 1501 pixels across the longer side, the
    other side in proportion (integer arithmetic), both plus 1. */
StrokePoint pencilOutlineWorkingSize (int width, int height) noexcept;

/** Appends strokes along the outlines of the image to the list: found at the working
    size with the edge gain as outline strength, mapped back to the image's size and
    given the colour (strokes already in the list are left alone). An image without
    pixels adds none. */
void collectPencilOutlineStrokes (const SxImageRgbaBytes& image, std::vector<SxStroke>& strokes, int density, int seed,
                                  float size, std::uint32_t colour, float edgeGain);

/** The outline strokes of the source in the colour, drawn into the destination. */
void drawPencilOutlineSketch (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                              const PencilSketchSettings& settings, std::uint32_t colour, float edgeGain);
