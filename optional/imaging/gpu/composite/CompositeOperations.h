#pragma once

class SxImageRgbaBytes;

/* Blends a source image into a target image on the GPU, by a strength, through the
   composite filters of gpu/ (target = base B, source = overlay S, both read in
   logical r, g, b, a). The target changes in place, the source is only read. A source
   of another size is stretched over the target; when the target needs several tiles
   it is first resampled (bilinear) to the target's size so that every tile lines
   up. Tiles need no margin: every result pixel comes from the two pixels under it.
   All run on the rendering thread under the render lock and end with one release of
   the shared context; a target or source without pixels leaves the target as it is. */

/** Overlay, then multiplied by the source, mixed in by the strength; tiles of
    max(texture limit, 2048). */
void gpuOverlayMultiplyComposite (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float strength);

/** The lighter of the base and source x strength, mixed towards the source by its
    transparency (the result's alpha is the source's); tiles of rule t1. */
void gpuLightenComposite (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float strength);

/** Vivid light, then colour burn by the source, mixed in by the strength; tiles of
    2000 with one processor, else 4000. */
void gpuVividLightColorBurnComposite (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float strength);

/** Colorize (variant 0, the only one defined; others leave the target): the base's
    brightness runs from black through the source colour to white, laid over the base
    by the source's alpha x strength; alpha becomes B.a + 1 - S.a. Tiles of rule t1. */
void gpuColorizeComposite (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, int variant, float strength);
