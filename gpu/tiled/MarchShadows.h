#pragma once

class SxImageAlphaByte;
class SxImageAlphaFloat;
class SxImageRgbaBytes;
class SxShading;

/** Ray-marched shadows of a relief under every light of the shading, softened on the
    GPU (blur radius shadowRadius / 4 x max side / 1024) and laid in the shadow colour
    over the image through the mask (or fully). A flat field casts nothing. Runs GPU
    work under the caller's render lock. */
void marchShadows (const SxShading& shading, SxImageRgbaBytes& image, const SxImageAlphaByte* mask,
                   const SxImageAlphaFloat& field, float amount);
