#pragma once

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Random scatter of pixels. All draw from the image library's shared generator
   seeded with the given seed, so the same image, distance and seed give the same
   scatter every time. */

/** Moves pixels in place: every pixel, in row order, is copied (as it reads at that
    moment) to a random position up to the distance away along a direction in the
    lower half-turn; three draws per pixel, also where nothing moves. */
void scatterPixelsRgba (SxImageRgbaBytes& image, float distance, int seed);

/** The same for a one-channel image, with directions over the whole turn. */
void scatterPixels (SxImageAlphaByte& image, float distance, int seed);

/** The target becomes a copy of the source (when they differ and have one size),
    then every source pixel (j, i) is written at (trunc(u r + j - r / 2),
    trunc(v r + i - r / 2)) when that lies inside, u and v two draws per pixel. */
void scatterPixelsRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius, int seed);

/** The same for one-channel images. */
void scatterPixelsAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius, int seed);
