/*
 * Derives a material's specular terms and scale from its roughness and height field; set roughness
 * before calling bindHeightField.
 */
#include "shading/SxMaterial.h"

#include "imaging/SxImageAlphaFloat.h"

#include <algorithm>

void SxMaterial::bindHeightField (SxImageAlphaFloat* field, bool mode)
{
    heightField = field;
    heightMode = mode;
    const float r = roughness;
    // Roughness 0.75 gives e = 4.125, hence exponent 17.015625.
    const float e = 10.0f * (1.0f - (0.65f * r + 0.2f) + 0.1f);
    specularExponent = e * e;
    specularGain = (1.0f - 0.75f * r) * 2.0f + 1.0f;
    scale = field != nullptr ? (float) std::max (field->width, field->height) * (1.0f / 1024.0f) : 1.0f;
}
