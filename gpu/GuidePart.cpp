/*
 * Works out which texels of a guide image lie under one window of a picture and uploads just those
 * as a texture. under() does the arithmetic without GL; upload() then copies the part from the
 * guide's bytes and needs a current context.
 */
#include "gpu/GuidePart.h"

#include "gpu/FramebufferHelpers.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

GuidePart GuidePart::under (int imageWidth, int imageHeight, int left, int top, int width, int height,
                                        int pictureWidth, int pictureHeight)
{
    GuidePart part;
    if (imageWidth <= 0 || imageHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0
        || left < 0 || top < 0 || left + width > pictureWidth || top + height > pictureHeight)
        return part;
    if (imageWidth == pictureWidth && imageHeight == pictureHeight)
    {
        part.left = left;
        part.top = top;
        part.width = width;
        part.height = height;
        return part;
    }
    const auto axis = [] (int start, int size, int pictureSize, int guideSize, int& first, int& count, float& scale, float& offset)
    {
        // With a 400 wide picture, a 40 wide guide and a window of 100 at 100, from is 10 and to
        // is 20; first becomes 8 and end 22, so count is 14, scale 10/14 and offset 2/14.
        // Coordinate 0 then lands on texel edge 10 and coordinate 1 on edge 20.
        const double from = (double) start * guideSize / pictureSize, to = (double) (start + size) * guideSize / pictureSize;
        first = std::clamp ((int) std::floor (from - 0.5) - 1, 0, guideSize - 1);
        // The lower bound first + 1 keeps count at 1 or more, as it is a divisor below.
        const int end = std::clamp ((int) std::ceil (to + 0.5) + 1, first + 1, guideSize);
        count = end - first;
        scale = (float) ((double) size * guideSize / ((double) pictureSize * count));
        offset = (float) ((from - first) / count);
    };
    axis (left, width, pictureWidth, imageWidth, part.left, part.width, part.place[0], part.place[2]);
    axis (top, height, pictureHeight, imageHeight, part.top, part.height, part.place[1], part.place[3]);
    return part;
}

unsigned int GuidePart::upload (const uint8_t* imageBytes, int imageWidth, int unit) const
{
    // The guide's height is not passed in, so the caller must supply at least top + height rows.
    if (imageBytes == nullptr || width <= 0 || height <= 0 || imageWidth < left + width)
        return 0;
    std::vector<uint8_t> rows ((size_t) width * (size_t) height * 4);
    // OpenGL ES 2.0 itself has no row length setting for uploads, so the part's rows are packed
    // together first.
    for (int y = 0; y < height; ++y)
        std::memcpy (rows.data() + (size_t) y * (size_t) width * 4,
                     imageBytes + ((size_t) (top + y) * (size_t) imageWidth + (size_t) left) * 4, (size_t) width * 4);
    (void) glGetError();
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
    GLuint texture = 0;
    glGenTextures (1, &texture);
    glBindTexture (GL_TEXTURE_2D, texture);
    setLinearClampSampling();
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // Deleting the refused texture also clears its binding on the unit.
    if (texture != 0 && glGetError() != GL_NO_ERROR)
    {
        glDeleteTextures (1, &texture);
        texture = 0;
    }
    return texture;
}
