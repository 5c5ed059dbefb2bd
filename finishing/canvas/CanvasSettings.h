#pragma once

#include "core/geometry/SxPlacement.h"
#include "core/raster/PackedArgb.h"

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;
class SxPropertySet;

/** The stored look of the canvas layer: canvas colour and texture, the painted
    edge and the underpainting. Field defaults are the construction values. */
struct CanvasSettings
{
    float edgeStrokeSize = 0.75f;        ///< size of the edge strokes 0..1
    float edgeBlend = 0.75f;             ///< how strongly the edge strokes take the canvas texture
    int edgeStyle = 3;                   ///< 0 None, 1 Square Edge, 3 Oil Study
    std::uint32_t underpaintColor = PackedArgb::fromArgb (255, 176, 116, 64); ///< underpainting pigment
    float underpaintStrength = 0.55f;    ///< how much underpainting shows; 0 = plain canvas
    int underpaintStyle = 5;             ///< Underpainting Style item 1..10
    float edgeVariation = 0.0f;          ///< seed of the edge (x 100000)
    SxPlacement edgePlacement;           ///< where the edge frame lies on the image
    std::uint32_t canvasColor = PackedArgb::fromArgb (255, 255, 255, 255); ///< flat canvas colour
    float canvasColorStrength = 1.0f;    ///< opacity of the canvas colour
    bool canvasColorFromImage = false;   ///< the canvas colour is picked from the photo
    int canvasColorChoice = 0;           ///< which picked colour is used, 0..2
    float canvasDepth = 0.5f;            ///< strength of the canvas texture lighting
    float canvasScale = 0.5f;            ///< scale of the canvas texture 0..1
    int canvasStyle = 0;                 ///< 0 Canvas, 1 Linen
    float artisticEdge = 0.75f;          ///< stored and mirrored into the document set only

    /** The edge seed: int(edgeVariation x 100000). */
    std::int32_t edgeSeed() const noexcept     { return (std::int32_t) (edgeVariation * 100000.0f); }
};

/** Writes the canvas keys in their stored order; the edge placement is stored for an
    image of imageSize (mode 1). */
void saveCanvasSettings (SxPropertySet& set, const CanvasSettings& settings, const StrokePoint& imageSize);

/** Reads the canvas keys with their load defaults and repairs (edge style 2 or above 3
    becomes 3, a negative one 0; an underpainting style outside 1..10 becomes 5;
    strengths and the colour choice are clamped). The two edge-stroke values keep
    their current values when absent. Without a stored placement the edge placement
    covers the whole image when imageSize is positive. */
void loadCanvasSettings (const SxPropertySet& set, CanvasSettings& settings, const StrokePoint& imageSize);

/** Writes the document-wide canvas keys ("velmoriaCanvasStyle", "velmoriaCanvasScale"
    and, with withArtisticEdge, "artisticEdge") into the document set. */
void writeDocumentCanvasKeys (SxPropertySet& documentSet, const CanvasSettings& settings, bool withArtisticEdge);

/** Up to three distinct dominant colours of the image (alpha 255), from 512 colour
    bins over a grid of at most 64 x 64 samples with alpha of at least 128; bins
    darker than brightness 48 are passed over when at least 5 % of the samples are
    brighter. Empty for an image without pixels or without opaque samples. */
std::vector<std::uint32_t> pickDominantColours (const SxImageRgbaBytes& image);

/** The edge placement over the whole image: centre (w/2, h/2), size (w, h), orientation 0. */
void placeOverImage (SxPlacement& placement, int width, int height);
