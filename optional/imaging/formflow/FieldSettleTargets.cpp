/*
 * Keeps same-sized textures with framebuffers and draws a chain of full-target passes through
 * them, each reading what the one before wrote. A field's pair must be ensured before drawing to
 * it. Pairs are made on first need, kept while the size stays the same, and deleted together when
 * it changes or a creation fails.
 */
#include "optional/imaging/formflow/FieldSettleTargets.h"

#include "gpu/FramebufferHelpers.h"

#include <GLES2/gl2.h>

#include <algorithm>

bool FieldSettleTargets::ensure (int w, int h, int fieldIndex)
{
    if (w <= 0 || h <= 0 || fieldIndex < 0 || fieldIndex >= fieldCount)
        return false;
    // A new size also discards the settled results of the other fields.
    if (w != width || h != height)
        release();

    for (const int index : { fieldIndex, scratchIndex })
    {
        auto& texture = textures[(size_t) index];
        auto& framebuffer = framebuffers[(size_t) index];
        if (texture != 0 && framebuffer != 0)
            continue;
        if (texture != 0)
            glDeleteTextures (1, &texture);
        if (framebuffer != 0)
            glDeleteFramebuffers (1, &framebuffer);
        texture = framebuffer = 0;
        if (! createFramebufferTexture (framebuffer, texture, w, h))
        {
            // The size drops to 0 with the textures, so a later call starts from nothing.
            release();
            return false;
        }
    }
    width = w;
    height = h;
    return true;
}

void FieldSettleTargets::release()
{
    for (size_t i = 0; i < textures.size(); ++i)
    {
        if (textures[i] != 0)
            glDeleteTextures (1, &textures[i]);
        if (framebuffers[i] != 0)
            glDeleteFramebuffers (1, &framebuffers[i]);
        textures[i] = framebuffers[i] = 0;
    }
    width = height = 0;
}

unsigned int FieldSettleTargets::drawPasses (unsigned int input, int fieldIndex, int passes, int positionAttribute,
                                             int texCoordAttribute)
{
    static const float positions[] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };
    static const float texCoords[] = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f };
    // Corners in triangle strip order, covering clip space from -1 to 1.
    setClientQuadArrays (positionAttribute, positions, texCoordAttribute, texCoords);

    passes = std::max (passes, 1);
    unsigned int current = input;
    for (int j = 0; j < passes; ++j)
    {
        // Counted back from the last pass: 3 passes write field, scratch, field, and 4 write
        // scratch, field, scratch, field.
        const int index = (passes - 1 - j) % 2 == 0 ? fieldIndex : scratchIndex;
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffers[(size_t) index]);
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, current);
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
        current = textures[(size_t) index];
    }
    return current;
}

bool FieldSettleTargets::fitsTexture (int w, int h)
{
    // Stays 0 if the query writes nothing, and then no size fits.
    GLint largest = 0;
    glGetIntegerv (GL_MAX_TEXTURE_SIZE, &largest);
    return w > 0 && h > 0 && w <= largest && h <= largest;
}
