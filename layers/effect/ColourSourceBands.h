#pragma once

class SxImageRgbaBytes;

/** adjustSaturation over bands of rows on several threads (joined before it
    returns). The change is per pixel, so the result equals one pass over the
    whole image. */
void adjustSaturationInBands (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float amount);
