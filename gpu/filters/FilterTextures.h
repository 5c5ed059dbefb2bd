#pragma once

#include "gpu/GPUImageInput.h"

#include <cstdint>
#include <utility>
#include <vector>

class GLProgram;
class GPUImageOutput;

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

    /** Makes the program current and sets its named uniforms: the integers, the
        floats and the 2-vectors, in that order. */
    void applyUniforms (GLProgram& program, const std::vector<std::pair<juce::String, int>>& integers,
                        const std::vector<std::pair<juce::String, float>>& floats,
                        const std::vector<std::pair<juce::String, GPUSize>>& vec2s);

    /** Stores a named uniform's value in the list: an earlier entry of that name goes,
        and the value is appended (applyUniforms sends the list in order). */
    template <typename Value>
    void setNamed (std::vector<std::pair<juce::String, Value>>& list, const juce::String& name, Value value)
    {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->first == name)
            {
                list.erase (it);
                break;
            }
        list.emplace_back (name, value);
    }

    /** Deletes a node's extra framebuffer (acquiring the shared context; the name only
        forgotten when the node's GL objects are dead), sets it to 0 and clears its
        failure flag. */
    void releaseFramebuffer (const GPUImageOutput& node, unsigned int& framebuffer, bool& failed);

    /** Deletes a node's two textures (acquiring the shared context; the names only
        forgotten when the node's GL objects are dead) and sets them to 0. */
    void releaseTexturePair (const GPUImageOutput& node, unsigned int& first, unsigned int& second);
}
