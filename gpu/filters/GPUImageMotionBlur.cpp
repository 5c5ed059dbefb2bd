/*
 * Blurs along a line with the same fragment text in both stages; length and mode are fixed in that
 * text, while the angle travels as uniforms. A new length or mode needs initWithLength again,
 * which also resets angle and repeat count, so setAngle and setPasses come after it.
 */
#include "gpu/filters/GPUImageMotionBlur.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderText.h"
#include "gpu/filters/FilterSources.h"

#include <GLES2/gl2.h>

#include <cmath>

juce::String GPUImageMotionBlur::fragmentTextFor (float length, int mode)
{
    const char* file = mode == 1 ? "MotionBlurTrailing.frag"
                     : mode == 2 ? "MotionBlurLeading.frag"
                     : mode == 3 ? "MotionBlurTapered.frag"
                                 : "MotionBlur.frag";
    // Loops of GLSL ES need a constant bound: the length is baked in (at most 256 texels).
    const float bounded = std::isfinite (length) ? juce::jlimit (0.0f, 256.0f, length) : 0.0f;
    // A length of 300 is written as 256, and a negative or non-finite one as 0.
    const juce::String body = filtersources::file (file).replace ("HARD_CODED_LENGTH", filtersources::twoDecimalsText (bounded));
    return filtersources::withColourSpace (body);
}

void GPUImageMotionBlur::initWithLength (float length, int newMode)
{
    mode = newMode;
    const juce::String fragment = fragmentTextFor (length, mode);
    initWithTwoStageShaders (gpuImageVertexShaderText(), fragment, gpuImageVertexShaderText(), fragment);
    setAngle (0.0f);
    setPasses (1);
}

void GPUImageMotionBlur::setAngle (float radians)
{
    angle = radians;
    for (int stage = 0; stage < 2; ++stage)
    {
        auto set = [this, stage] (float value, const char* uniformName)
        {
            if (stage == 0)
                setFloat (value, uniformName);
            else
                setSecondFloat (value, uniformName);
        };
        // The kernel gets the negated angle: for a quarter turn cosa is about 0 and sina is -1.
        set (std::cos (-radians), "cosa");
        set (std::sin (-radians), "sina");
        set (-radians, "angle");
    }
}

void GPUImageMotionBlur::setupFilterForSize (GPUSize size)
{
    // An empty size would divide by zero, so the earlier offsets stay.
    if (size.isEmpty())
        return;
    setFloatInBothPrograms ("texelWidthOffset", 1.0f / size.width);
    setFloatInBothPrograms ("texelHeightOffset", 1.0f / size.height);
}

void GPUImageMotionBlur::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    renderRepeated (vertices, textureCoordinates, texture, passes, true);
}
