#pragma once

#include <cstdint>

class SxImageAlphaByte;
class SxImageAlphaFloat;
class SxImageRgbaBytes;
class SxShading;

/* A border effect driven by a mask: the picture is cut to the mask's shape with a
   straight, bevelled or torn-paper edge, a coloured band is laid along that edge on
   the destination, and in the torn-with-relief style the band is also raised into a
   height field and, with a shading, lit as a relief on a newsprint-textured paper. */

/** The edge styles of applyMaskBevel. */
enum class MaskBevelStyle : int
{
    tornWithRelief = 0,   ///< torn paper edge whose band is lit as a relief
    straight = 1,         ///< the band is the mask, the picture inset by a hard edge
    torn = 2,             ///< torn paper edge, flat
    cutOut = 3            ///< the picture cut to the mask, no band
};

/** The settings of one bevel. */
struct MaskBevelSpec
{
    MaskBevelStyle style = MaskBevelStyle::straight;
    float size = 0.5f;                ///< 0..1, the bevel width (see applyMaskBevel)
    float roughness = 0.5f;           ///< 0..1, the feature size of the tear
    std::uint32_t bandColour = 0xFFFFFFFFu;  ///< R, G and B are laid along the edge (alpha unused)
    int seed = 0;                     ///< the inner tear's noise seed; the band's uses seed + 2
    float relief = 1.0f;              ///< height of the torn band's relief
    float scale = 1.0f;               ///< s, the document scale of every width and radius
    bool heightMaterialMode = false;  ///< the material mode given to SxMaterial::bindHeightField
    float textureStrength = 1.0f;     ///< the newsprint texture's strength is 0.1 x this
};

/** Applies the bevel. Destination, picture and mask (and the band mask when given)
    must have one size; otherwise nothing is changed. Steps:
    - every mask value m becomes m x A / 255 rounded, A the picture pixel's alpha;
    - a band and an inner shape are cut from the mask by the style, with E the style's
      width: tornWithRelief E = (0.9 size + 0.1) x 30, the mask grown by E s / 2 with a
      hard edge, the band its torn erosion by E s, the inner shape its torn erosion by
      1.5 E s; straight E = (0.8 size + 0.2) x 10 + 4, the band the mask and the inner
      shape the mask shrunk by E s with a hard edge; torn E = (0.8 size + 0.2) x 6 + 2,
      band and inner shape torn erosions of the mask by E s; cutOut band and inner
      shape the mask itself; any other style nothing;
    - per pixel the band colour is laid over the destination with coverage = band,
      then the picture with coverage trunc(inner / 255 x picture alpha) (cutOut: the
      pixel becomes the picture pixel with that alpha);
    - the band mask (optional) receives max(band - inner, 0);
    - tornWithRelief only: the height field (the caller's, else one for the call) gets
      the blurred distance ramp of the band times relief, and with a shading the
      destination is lit from it through the band mask (the shading's depth is set to
      0.2 / s / depthScale);
    - the mask becomes the union with the inner shape, m + (255 - m) x inner div 255. */
void applyMaskBevel (SxImageRgbaBytes& destination, const SxImageRgbaBytes& picture, SxImageAlphaByte& mask,
                     const MaskBevelSpec& spec, SxImageAlphaFloat* heightField = nullptr,
                     SxImageAlphaByte* bandMask = nullptr, SxShading* shading = nullptr);
