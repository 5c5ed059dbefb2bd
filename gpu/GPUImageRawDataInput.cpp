/*
 * Uploads CPU pixels into the node's texture, then pushes their size and a frame call to each
 * target in connection order.
 */
#include "gpu/GPUImageRawDataInput.h"

#include "gpu/GPUImageOpenGLESContext.h"

#include <GLES2/gl2.h>

void GPUImageRawDataInput::uploadBytes (const uint8_t* bytes, GPUSize size)
{
    if (outputTexture == 0)
        createOutputTexture();
    updateBytes (bytes, size);
}

void GPUImageRawDataInput::updateBytes (const uint8_t* bytes, GPUSize size)
{
    // Stored ahead of the checks, so processData() passes this size on even when nothing was
    // uploaded.
    uploadSize = size;
    GPUImageOpenGLESContext::acquire();
    if (bytes == nullptr || size.isEmpty() || outputTexture == 0)
        return;

    glBindTexture (GL_TEXTURE_2D, outputTexture);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, size.pixelWidth(), size.pixelHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
}

void GPUImageRawDataInput::processData()
{
    for (size_t i = 0; i < targets.size(); ++i)
    {
        // The size goes first, so the target has it when it processes the frame.
        targets[i]->setInputSize (uploadSize, targetIndices[i]);
        targets[i]->processFrame();
    }
}

void GPUImageRawDataInput::releaseResources()
{
    removeAllTargets();
    deleteOutputTexture();
}
