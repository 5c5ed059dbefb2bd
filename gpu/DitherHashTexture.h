#pragma once

#include <juce_core/juce_core.h>

class GLProgram;

/** The dither hash of a pass as a texture.

    Shaders that dither take the block "Sprite/DitherHash.glsl": ditherHash() is a value
    in 0..1 from the pixel's position, worked out with a sine, which the GL turns into a
    call into the C library per pixel: a large share of the cost of a dab, paid again
    for every dab over a pixel. This texture holds ditherHash() of every pixel of a pass
    as 32-bit floats, drawn once by the GL from the same block, so a shader built with
    DITHER_HASH_TEXTURE that fetches the pixel's texel gets the same value bit for bit.

    The object owns the texture; GL calls expect the shared context to be acquired. */
class DitherHashTexture
{
public:
    /** The texture unit the texture is bound on (above the renderers' units 0 to 7). */
    static constexpr int unit = 8;

    DitherHashTexture() = default;
    /** Deletes the texture when its context still exists (no GL call otherwise). */
    ~DitherHashTexture();

    /** The texture of a width x height pass in the current context: kept when it has
        that size, drawn otherwise. 0 without a current context, when the GL cannot draw
        into a float texture or has no unit 8, and when drawing failed: the shaders then
        work the hash out themselves. Restores the framebuffer, viewport, program, array
        buffer, texture unit and blend and scissor state it changes. */
    unsigned int ensure (int width, int height);

    /** The texture (0 when none). */
    unsigned int texture() const noexcept           { return name; }

    /** Deletes the texture (when its context still exists). */
    void release();

    /** Binds the texture on its unit and points the program's u_ditherHash and
        u_ditherHashScale at it (the program in use); nothing without a texture. Leaves
        the active unit as it was. */
    void bind (GLProgram& program) const;

    /** "#define DITHER_HASH_TEXTURE\n" when the texture is given (not 0), else empty:
        the line that makes "Sprite/DitherHash.glsl" fetch from it. */
    static juce::String defineFor (unsigned int texture);

    /** The fragment text that draws the hash into the texture. */
    static juce::String drawingShader();

private:
    unsigned int name = 0, generation = 0;
    int width = 0, height = 0;
    bool failed = false;   // drawing failed in this context: not tried again

    JUCE_DECLARE_NON_COPYABLE (DitherHashTexture)
};
