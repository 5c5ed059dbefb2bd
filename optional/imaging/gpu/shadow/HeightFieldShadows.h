#pragma once

#include <cstdint>

class SxImageAlphaFloat;
class SxImageRgbaBytes;
class SxShading;

/* Shadows a float height field casts onto an image for the lights of a shading. The
   shade is rendered on the GPU as a mask of the field's size (tiles of rule t1 with
   a margin that covers the shadow's reach and its blur; the field is quantised by its
   whole range, so the tiling does not show), softened (all but the two-map shadow),
   brought to the destination's size and laid on the destination on the CPU with
   8-bit straight alpha in the light's shadow colour. All run on the rendering thread under the render lock and end with
   one release of the shared context. */

/** The rounded 8-bit product: t = x y, (t + 128 + ((t + 128) >> 8)) >> 8. */
constexpr int mul255 (int x, int y) noexcept
{
    return (x * y + 128 + ((x * y + 128) >> 8)) >> 8;
}

/** The shadow one light (the index is clamped to the last light) casts from the
    height map, displaced by the field's range x 0.1 x displacementScale, blurred by
    the light's shadow radius x 0.25 x the map's document scale, laid over the
    destination in the shadow colour at the light's shadow strength. A shading
    without lights leaves the destination. */
void gpuRenderPaperShadow (SxImageRgbaBytes& destination, const SxImageAlphaFloat& heightMap, const SxShading& shading,
                           int lightIndex, float displacementScale);

/** The shadow a casting relief (map A) throws onto a receiving one (map B, read at
    A's columns and rows, 0 where it is smaller) for one light, unblurred: both are
    measured in steps of 1 / 255 of A's range, and the ray towards the light rises one
    step for every displacement of A's range x 5.5 / 255 x displacementScale x A's
    document scale, so a point of full height throws its shadow 255 of them. Laid over
    the destination as the one-map shadow is. With B equal to A it is much that
    shadow, unblurred, at displacementScale x 5.5 x document scale / 0.1. Where A
    stands above B, B lies under it and is in its shade; a flat A or no displacement
    leaves the destination. */
void gpuRenderPaperShadowDualDepth (SxImageRgbaBytes& destination, const SxImageAlphaFloat& heightMapA,
                                    const SxImageAlphaFloat& heightMapB, const SxShading& shading, int lightIndex,
                                    float displacementScale);

/** The drop shadow of the destination's own opaque pixels, for every light: the
    height map is raised under them (alpha x (shadow height / 15 x 3.5) + alpha x
    height + (1 - alpha) x lowest), the ground around takes the shade (blurred by
    (shadow radius x 0.85 + 3) x documentScale), and the destination is laid over the
    shadows of all lights. Opaque pixels never change; transparent ones become the
    shadow colour at the shadow's opacity. The destination is read at the map's
    coordinates (scaled when the sizes differ). */
void gpuRenderDropShadow (SxImageRgbaBytes& destination, const SxImageAlphaFloat& heightMap, const SxShading& shading,
                          float displacementScale, float documentScale);

/** Lays the shadow colour (its alpha byte replaced by the strength byte s) over the
    destination through the mask (byte R of the mask image, destination's size):
    coverage a = (int)(mask / 255 x s). */
void layPaperShadow (SxImageRgbaBytes& destination, const SxImageRgbaBytes& mask, std::uint32_t shadowColour);

/** Lays the target over the shadow colour through the mask: coverage a = mul255(mask,
    alpha of the shadow colour); opaque target pixels stay, transparent ones become the
    shadow colour at coverage a. */
void layUnderShadow (SxImageRgbaBytes& target, const SxImageRgbaBytes& mask, std::uint32_t shadowColour);
