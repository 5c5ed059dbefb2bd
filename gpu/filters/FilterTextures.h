#pragma once

#include "gpu/GPUImageInput.h"

#include <cstdint>

/** GL plumbing the filters share: sampling textures, their uploads and the
    framebuffers around them. All expect the shared GL context to be acquired. */
namespace filtertextures
{
    /** Makes the texture unit active, generates a texture, binds it and sets its
        filtering (LINEAR, or NEAREST when asked) and CLAMP_TO_EDGE wrapping. */
    unsigned int createTexture (int unit, bool nearest = false);

    /** Uploads width x height RGBA bytes (rows top first) into the bound texture;
        null bytes or an empty size upload nothing. */
    void uploadRgba (const void* bytes, int width, int height);

    /** Deletes the texture when there is one and sets the name to 0. */
    void deleteTexture (unsigned int& texture);

    /** Deletes the framebuffer when there is one and sets the name to 0. */
    void deleteFramebuffer (unsigned int& framebuffer);

    /** Generates a framebuffer with the texture allocated at the size as colour
        attachment 0 and leaves it bound; an incomplete framebuffer is reported
        through GpuFailureLog and false is returned. */
    bool createFramebufferForTexture (unsigned int& framebuffer, unsigned int texture, GPUSize size);
}
