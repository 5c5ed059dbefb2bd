/*
 * Extends the composite draw with a mask: the base prepares the draw, then the mask is made grey,
 * uploaded and the quad drawn. The mask is a borrowed pointer, so it must outlive the renders that
 * use it.
 */
#include "gpu/filters/GPUImageMaskBlend.h"

#include "gpu/GLProgram.h"
#include "gpu/GpuFailureLog.h"
#include "gpu/filters/FilterSources.h"
#include "gpu/filters/FilterTextures.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <GLES2/gl2.h>

void GPUImageMaskBlend::init()
{
    initWithShaders (filtersources::file ("Composite.vert"), filtersources::withSwizzle (filtersources::file ("MaskBlend.frag")));
}

void GPUImageMaskBlend::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    if (mask == nullptr || mask->pixels == nullptr || mask->width < 1 || mask->height < 1)
    {
        GpuFailureLog::report ("mask blend was rendered without a mask; its frame stays cleared");
        const SxImageRgbaBytes* keep = sourceImage;
        sourceImage = nullptr;   // clears the frame without drawing
        GPUImageComposite::prepareDraw (vertices, textureCoordinates, texture);
        // Put back so that a later render with a mask still has its source.
        sourceImage = keep;
        return;
    }
    if (! prepareDraw (vertices, textureCoordinates, texture))
        return;

    SxRef<SxImageRgbaBytes> grey (SxImageRgbaBytes::createBlank (mask->width, mask->height));
    grey->setFromAlpha (*mask);
    // The previous render's texture is deleted before its id is overwritten.
    if (glObjectsAreLive())
        filtertextures::deleteTexture (maskTexture);
    maskTexture = filtertextures::createTexture (4);
    // The sampler's value must match the unit given to createTexture.
    glUniform1i (program->uniformIndex ("maskImageTexture"), 4);
    filtertextures::uploadRgba (grey->pixels, grey->width, grey->height);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
}

void GPUImageMaskBlend::deleteOutputTexture()
{
    GPUImageComposite::deleteOutputTexture();
    if (glObjectsAreLive())
        filtertextures::deleteTexture (maskTexture);
    // Cleared so that the next render does not delete an old id.
    maskTexture = 0;
}
