/*
 * Serves the one-call GPU operations on both sides of a pass: it prepares a cleared texture to
 * draw into, and moves read-back rows into colour or alpha images. The whole-image and whole-tile
 * copies hand a full row range or a zero margin to the more general routines.
 * makeFramebufferWithTexture expects a current context, while gpuEnsureContext and
 * gpuSupportsTextureSize take the shared one and give it back themselves.
 */
#include "optional/imaging/gpu/GpuOperationHelpers.h"

#include "gpu/GPUImageOpenGLESContext.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

void gpuEnsureContext()
{
    GPUImageOpenGLESContext::acquire();
    GPUImageOpenGLESContext::release();
}

void makeFramebufferWithTexture (unsigned int& framebufferOut, unsigned int& textureOut, float width, float height)
{
    GLuint framebuffer = 0, texture = 0;
    glGenFramebuffers (1, &framebuffer);
    framebufferOut = framebuffer;
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);

    glGenTextures (1, &texture);
    textureOut = texture;
    glBindTexture (GL_TEXTURE_2D, texture);
    glGetError();
    // OpenGL ES 2 starts a texture with a mipmapping minification filter, and with the single
    // level made here it would then be incomplete and sample as black. CLAMP_TO_EDGE is what ES 2
    // asks for when a side is not a power of two.
    glTexParameterf (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (GLfloat) GL_LINEAR);
    glTexParameterf (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (GLfloat) GL_LINEAR);
    glTexParameterf (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (GLfloat) GL_CLAMP_TO_EDGE);
    glTexParameterf (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (GLfloat) GL_CLAMP_TO_EDGE);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, (GLsizei) width, (GLsizei) height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glGetError();
    // Storage allocated from a null pointer has undefined contents; the clear makes them zero.
    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT);
    glCheckFramebufferStatus (GL_FRAMEBUFFER);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

void copyRowsFromBuffer (SxImageRgbaBytes& image, const std::uint8_t* buffer, int rowStride)
{
    copyBufferRowsIntoImage (image, buffer, rowStride, 0, image.height - 1);
}

void copyBufferRowsIntoImage (SxImageRgbaBytes& image, const std::uint8_t* buffer, int rowStride, int firstRow, int lastRow)
{
    if (image.pixels == nullptr || buffer == nullptr)
        return;
    // Clamping does not shift the source: row y still comes from buffer row y, so a firstRow of -3
    // starts at row 0 of both.
    firstRow = std::max (firstRow, 0);
    lastRow = std::min (lastRow, image.height - 1);
    for (int y = firstRow; y <= lastRow; ++y)
        std::memcpy (getImageRow (image, y), buffer + (std::size_t) y * (std::size_t) rowStride, (std::size_t) image.width * 4);
}

void copyTileInteriorRedToAlpha (SxImageAlphaByte& alpha, const std::uint8_t* buffer, int rowBytes,
                                 const PixelRect& tile, const PixelRect& margins)
{
    // A tile from 100 to 199 with 8 left out on both sides gives x 108 to 191, and x 108 reads
    // byte (108 - 100) x 4 + 1 = 33 of its row.
    const int left = (int) tile.left, top = (int) tile.top;
    const int x0 = left + (int) margins.left, x1 = (int) tile.right - (int) margins.right;
    const int y0 = top + (int) margins.top, y1 = (int) tile.bottom - (int) margins.bottom;
    for (int y = y0; y <= y1; ++y)
    {
        const std::uint8_t* row = buffer + (std::size_t) (y - top) * (std::size_t) rowBytes;
        std::uint8_t* out = alpha.pixels + (std::size_t) y * (std::size_t) alpha.width;
        for (int x = x0; x <= x1; ++x)
            out[x] = row[(std::size_t) (x - left) * 4 + 1];
    }
}

void copyTileRedToAlpha (SxImageAlphaByte& alpha, const std::uint8_t* buffer, int rowBytes, const PixelRect& rect)
{
    copyTileInteriorRedToAlpha (alpha, buffer, rowBytes, rect, PixelRect (0.0f, 0.0f, 0.0f, 0.0f));
}

bool gpuSupportsTextureSize (int edge)
{
    int limit = 0;
    {
        const ScopedGLContext gl;
        limit = queryGlMaxTextureSize();
    }
    // Even with a reported limit of 0, an edge of 2048 passes and 2049 fails.
    return std::max (limit, 2048) >= edge;
}

void runOnGreyCopy (SxImageAlphaByte& image, const std::function<void (SxImageRgbaBytes&)>& operation)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return;
    SxRef<SxImageRgbaBytes> grey (SxImageRgbaBytes::createBlank (image.width, image.height));
    grey->setFromAlpha (image);
    operation (*grey);
    image.assignFromRgbaImage (*grey);
}
