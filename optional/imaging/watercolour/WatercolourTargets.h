#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

class GLProgram;

/** The pair of framebuffers a watercolour tile is painted through: each pass reads
    one texture and draws into the other framebuffer. Owns its GL objects (made at
    construction, deleted at destruction, both under the shared context). */
class WatercolourTargets
{
public:
    /** Two width x height framebuffers with their textures, cleared to the colour
        (the bytes as stored: A, R, G, B of an image word in r, g, b, a). */
    WatercolourTargets (int width, int height, std::array<float, 4> clearColour);
    ~WatercolourTargets();

    int getWidth() const noexcept                    { return width; }
    int getHeight() const noexcept                   { return height; }
    unsigned int framebuffer (int index) const       { return framebuffers[(size_t) index]; }
    unsigned int texture (int index) const           { return textures[(size_t) index]; }

    /** Reads framebuffer index into a buffer of width x height words (rows top first). */
    void readInto (int index, std::uint32_t* buffer) const;

private:
    int width = 0, height = 0;
    std::array<unsigned int, 2> framebuffers {}, textures {};

    JUCE_DECLARE_NON_COPYABLE (WatercolourTargets)
};

/** A watercolour program kept for the life of the GL context it was made in (built
    again for a new context): the common vertex stage and the fragment text, with
    "position" on attribute 0 and "inputTextureCoordinate" on 1. */
GLProgram& watercolourProgram (std::unique_ptr<GLProgram>& slot, unsigned int& generation, const juce::String& fragmentSource);

/** Draws the whole of the framebuffer with the program in use (viewport, standard
    quad), then waits for the GPU. */
void drawWatercolourPass (unsigned int framebuffer, int width, int height);

/** Binds the texture to the unit and points the program's sampler uniform at it. */
void bindWatercolourTexture (GLProgram& program, const char* sampler, int unit, unsigned int texture);
