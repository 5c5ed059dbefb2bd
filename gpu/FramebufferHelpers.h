#pragma once

#include "core/geometry/PixelRect.h"

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;

/** GL plumbing of the sprite-renderer passes: off-screen framebuffers with their
    colour texture, drawing a starting image into a framebuffer (premultiplied
    R, G, B, A) and reading a texture back into an image (A, R, G, B bytes). All
    expect the shared GL context to be acquired. Framebuffers that are not complete
    are reported through GpuFailureLog. */

/** Sets the texture bound to GL_TEXTURE_2D to LINEAR filtering both ways and
    CLAMP_TO_EDGE wrapping on both axes. */
void setLinearClampSampling();

/** Unbinds GL_ARRAY_BUFFER, then enables the two attributes and points them at the
    client arrays (two floats a vertex, tightly packed); an attribute below 0 is skipped. */
void setClientQuadArrays (int positionAttribute, const float* positions, int texCoordAttribute, const float* texCoords);

/** Draws the whole of a width x height target with the program in use: the standard
    quad on attributes 0 (position) and 1 (texture coordinate), which it disables after. */
void drawFullTargetQuad (int width, int height);

/** Before a width x height texture without pixels is made: in a one-photo run the
    memory it will take is faulted in over all processors (see HeapWarmth), for a
    texture of a megapixel or more. */
void warmForTexture (int width, int height, int bytesPerPixel = 4);

/** Creates a framebuffer with a width x height RGBA texture (LINEAR, CLAMP_TO_EDGE)
    as colour attachment 0 and leaves it bound. Both outputs start at 0 and stay 0
    when GL hands out no name. Returns true when the framebuffer is complete. */
bool createFramebufferTexture (unsigned int& framebuffer, unsigned int& texture, int width, int height);

/** True when the current context names the extension (a whole name of its list). */
bool currentContextHasExtension (const char* name);

/** The GL calls that draw one pass into several colour attachments of a framebuffer,
    each attachment with its own blend function (GL_EXT_draw_buffers with
    GL_EXT_draw_buffers_indexed or GL_OES_draw_buffers_indexed). */
struct DrawBufferCalls
{
    /** glDrawBuffersEXT: the attachments the fragment outputs 0, 1, ... go to. */
    void (*drawBuffers) (int count, const unsigned int* attachments) = nullptr;
    /** glBlendFuncSeparateiEXT: the blend factors of one draw buffer. */
    void (*blendFuncSeparatei) (unsigned int buffer, unsigned int sourceColour, unsigned int destinationColour,
                                unsigned int sourceAlpha, unsigned int destinationAlpha) = nullptr;
};

/** The calls of the current context when it can draw into at least `targets` colour
    attachments at once with a blend function each; null otherwise. */
const DrawBufferCalls* drawBufferCalls (int targets);

/** A new framebuffer, left bound, with the textures at colour attachments 0, 1, ... and
    the fragment outputs 0, 1, ... drawing into them; 0 (nothing kept) when the GL cannot
    complete it. */
unsigned int makeDrawBuffersFramebuffer (const DrawBufferCalls& calls, const unsigned int* textures, int count);

/** Uploads the image (bytes A, R, G, B) into a temporary texture on unit 1 and draws
    it into the framebuffer, cleared first, with the viewport of the image size; the
    framebuffer then holds premultiplied R, G, B, A. */
void drawImageIntoFramebuffer (unsigned int framebuffer, const SxImageRgbaBytes& image);

/** As drawImageIntoFramebuffer for a rectangle of the image (clipped to it); the
    viewport has the rectangle's size. */
void drawImageRectIntoFramebuffer (unsigned int framebuffer, const SxImageRgbaBytes& image, const PixelRect& rect);

/** Draws the texture (premultiplied R, G, B, A) over the image-sized viewport of the
    framebuffer, dividing the colour by alpha and writing A, R, G, B bytes, then
    reads the image's width x height pixels into it. Alpha 0 gives 0 in all four bytes. */
void drawTextureAndReadBack (unsigned int texture, SxImageRgbaBytes& image, unsigned int framebuffer);

/** The GPU read-back of the renderers: the texture drawn through a temporary
    framebuffer of the image size with division by alpha, into the image. The
    framebuffer argument is not used. */
void readTextureIntoImage (unsigned int framebuffer, unsigned int texture, SxImageRgbaBytes& image);

/** Reads the framebuffer's width x height pixels (premultiplied R, G, B, A) into the
    top-left of the image with the bytes readTextureIntoImage gives for its texture:
    the pixels are read as they are and divided on the processors through a table the
    dividing program itself filled (every colour byte over every alpha byte), without a
    temporary framebuffer or a full-size pass. With a rectangle only the pixels inside
    it (clipped to the width x height) are read; those outside take what a pixel of 0
    in all four bytes gives, as a framebuffer cleared to 0 and not drawn there would.
    False, with nothing written, when the table can't be had. */
bool readFramebufferDividing (unsigned int framebuffer, int width, int height, SxImageRgbaBytes& image,
                              const PixelRect* within = nullptr);

/** As readTextureIntoImage without the division by alpha (bytes reordered only). */
void readTextureIntoImageRaw (unsigned int framebuffer, unsigned int texture, SxImageRgbaBytes& image);

/** The rectangle widened to whole pixels (floor of left and top, ceiling of right and
    bottom) and clipped to a width x height image; the unset rectangle when the
    rectangle is inverted, the image has no pixels or nothing is left. */
PixelRect clipRectToImage (const PixelRect& rect, int width, int height);

/** The width x height block at (left, top) of a picture of 32-bit pixels stored row
    after row, pictureWidth to a row, copied into rows (resized), row after row. The
    block must lie inside the picture. */
void copyPixelBlock (const std::uint32_t* picture, int pictureWidth, int left, int top, int width, int height,
                     std::vector<std::uint32_t>& rows);
