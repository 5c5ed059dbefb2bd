#include "layers/effect/pipeline/StrokeScale.h"

#include "layers/LayerHost.h"

#include <algorithm>
#include <cmath>

float paintingStrokeScale (float renderScale)
{
    // The render scale is the long side over 1024; the working image's long side is the
    // reference bound's span (a 4000 x 3000 photo in the 1500 bound is 1501 wide).
    const auto bounds = getBrushReferenceBounds();
    const float reference = (std::max (bounds.right - bounds.left, bounds.bottom - bounds.top) + 1.0f) * 0.0009765625f;
    if (! (reference > 0.0f) || ! (renderScale > reference))
        return renderScale;
    return reference * std::sqrt (renderScale / reference);
}
