#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"

#include <optional>
#include <vector>

class SxBrush;
class SxImageRgbaBytes;

/** One stroke of the warp brush. */
struct WarpStroke
{
    std::vector<StrokePoint> points;  /**< The stroke's path. */
    float size = 0.0f;                /**< Brush diameter in pixels. */
    int mode = 0;                     /**< 0 restore, 1 push, 2 pinch, 3 bloat, 4 and 5 twirl either way. */
    float strength = 0.0f;            /**< Used as the brush's opacity. */
};

/** The warp brush's displacement field: a pair (dx, dy) per pixel, meaning that when
    the field is applied with strength s the pixel takes the colour found at
    (x + s dx, y + s dy). Strokes stamp round dabs into it; each dab moves the stored
    displacements toward the mode's target by the dab's coverage. */
class DisplacementField
{
public:
    /** An all-zero field of width x height (empty for sizes below 1). */
    DisplacementField (int width, int height);

    /** The pairs dx, dy per pixel, row-major. */
    std::vector<float> data;
    /** Width in pixels. */
    int width = 0;
    /** Height in pixels. */
    int height = 0;

    /** applyStroke for each stroke in order. */
    void applyStrokes (const std::vector<WarpStroke>& strokes);

    /** Stamps the stroke's dabs: a soft round brush of the truncated size and the
        stroke's strength as opacity, one dab for a single point, otherwise dabs at
        points resampled every dab width / 5 along the path. */
    void applyStroke (const WarpStroke& stroke);

    /** One dab of the brush centred on current, with previous the point before it,
        strength s and the mode (modes outside 0..5 change nothing). */
    void applyDab (const StrokePoint& current, const StrokePoint& previous, float strength, SxBrush& brush, int mode);

    /** The displacement at (x, y); (0, 0) outside the field. */
    void getDisplacement (int x, int y, float& dx, float& dy) const noexcept;
};

/** Every pixel (x, y) of the rectangle (none or unset: the whole image; otherwise
    clipped to it) of the image becomes the source sampled bilinearly at (x + s dx,
    y + s dy) when that lies inside the image, else the source's pixel at (x, y).
    The source may be the image itself. */
void warpByField (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, const DisplacementField& field, float strength,
                  std::optional<PixelRect> rect = std::nullopt);
