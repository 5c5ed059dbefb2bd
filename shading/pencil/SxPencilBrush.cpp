/*
 * Gives SxBrush a pointed rim through the profile t^4: t = 0.5 yields 0.0625.
 */
#include "shading/pencil/SxPencilBrush.h"

SxPencilBrush::SxPencilBrush (float size, float softness, float opacity) : SxBrush (size, softness, opacity) {}

void SxPencilBrush::buildImage()
{
    buildDabWithProfile ([] (float t) { const float t2 = t * t; return t2 * t2; });
}
