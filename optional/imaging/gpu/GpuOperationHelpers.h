#pragma once

#include "core/geometry/PixelRect.h"

#include <cstdint>
#include <functional>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Small GPU helpers of the one-call operations: a framebuffer with a fresh texture,
   row copies from read-back buffers, copies of a tile's red bytes into an alpha
   image, the context's creation and the texture-size test. Read-back buffers hold
   rows of four bytes a pixel (A, R, G, B of an image's words, as uploaded). */

/** Creates the shared GL context on first use: an acquire followed at once by a
    release, leaving the context made and not current. */
void gpuEnsureContext();

/** Generates a framebuffer and a texture of (int) width x (int) height (RGBA, LINEAR,
    CLAMP_TO_EDGE, no pixels), attaches the texture as colour attachment 0 and clears
    it to transparent black. GL errors and the framebuffer status are read and
    dropped. Leaves framebuffer 0 bound and the new texture bound to GL_TEXTURE_2D.
    Needs the shared context current on this thread. */
void makeFramebufferWithTexture (unsigned int& framebufferOut, unsigned int& textureOut, float width, float height);

/** Copies every row y of the image from buffer + y x rowStride (width x 4 bytes). */
void copyRowsFromBuffer (SxImageRgbaBytes& image, const std::uint8_t* buffer, int rowStride);

/** Copies rows firstRow .. lastRow (inclusive, kept inside the image) of a buffer that
    covers the whole image: row y from buffer + y x rowStride. Nothing for
    firstRow > lastRow. */
void copyBufferRowsIntoImage (SxImageRgbaBytes& image, const std::uint8_t* buffer, int rowStride, int firstRow, int lastRow);

/** alpha(x, y) = red byte (byte 1) of buffer pixel (x - left) in row (y - top), for
    every pixel of the rectangle (truncated, inclusive). The rectangle must lie inside
    the alpha image and the buffer hold its rows; an empty rectangle copies nothing. */
void copyTileRedToAlpha (SxImageAlphaByte& alpha, const std::uint8_t* buffer, int rowBytes, const PixelRect& rect);

/** The same for a tile's interior: the margin rectangle gives the widths left out on
    the left, top, right and bottom; buffer pixel (x - tile.left) in row (y - tile.top). */
void copyTileInteriorRedToAlpha (SxImageAlphaByte& alpha, const std::uint8_t* buffer, int rowBytes,
                                 const PixelRect& tile, const PixelRect& margins);

/** True when a texture of the edge fits the GPU: GL_MAX_TEXTURE_SIZE, raised to at
    least 2048, is at least the edge. */
bool gpuSupportsTextureSize (int edge);

/** The alpha form of a one-call operation: runs the RGBA operation on an opaque grey
    copy of the alpha image (A 255, R = G = B = the byte) and writes the integer mean
    of red, green and blue back. An image without pixels is left as it is. */
void runOnGreyCopy (SxImageAlphaByte& image, const std::function<void (SxImageRgbaBytes&)>& operation);
