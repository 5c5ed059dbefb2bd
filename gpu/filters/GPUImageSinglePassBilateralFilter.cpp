/*
 * Smooths the frame with a bilateral kernel, once or in several passes that alternate between two
 * framebuffers. The setters store a value and send it at once if the program is linked; renderQuad
 * sends the stored values again before its loop. Subclasses change the settings of single passes
 * through prepareForPass.
 */
#include "gpu/filters/GPUImageSinglePassBilateralFilter.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/filters/FilterSources.h"

#include <GLES2/gl2.h>

#include <cmath>

void GPUImageSinglePassBilateralFilter::initWithKernel (const char* file)
{
    initWithShadersAndPassCount (filtersources::file ("BilateralPassthrough.vert"),
                                 filtersources::withSwizzle (filtersources::file (file)), 1);
    currentPass = 0;
    setRadius (5.0f);
    setBlurMultiply (1.0f);
}

void GPUImageSinglePassBilateralFilter::init()   { initWithKernel ("Bilateral2D.frag"); }
void GPUImageBilateralEdgeFilter::init()         { initWithKernel ("BilateralEdge.frag"); }

// Without a linked program nothing is sent, but the setters have already stored the value for
// renderQuad.
void GPUImageSinglePassBilateralFilter::sendFloat (const char* uniformName, float value)
{
    GPUImageOpenGLESContext::acquire();
    if (program == nullptr || ! program->isLinked())
        return;
    program->use();
    glUniform1f (program->uniformIndex (uniformName), value);
}

void GPUImageSinglePassBilateralFilter::setRadius (float value)
{
    // The clamp keeps the cast within int: 5.9 becomes 5, and NaN or infinity becomes 0.
    radius = std::isfinite (value) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, value) : 0;
    sendFloat ("radius", (float) radius);
}

void GPUImageSinglePassBilateralFilter::setRangeSigma (float value)
{
    rangeSigma = value;
    // A value of 1 sends 0.095, and 0 still sends 0.005.
    sendFloat ("range_sigma", value * 0.09f + 0.005f);
}

void GPUImageSinglePassBilateralFilter::setBlurMultiply (float value)
{
    blurMultiply = value;
    sendFloat ("blurMultiply", value);
}

void GPUImageSinglePassBilateralFilter::prepareForPass (int pass)
{
    glUniform1i (filterPassUniform, pass);
}

void GPUImageCartoonBilateralFilter::prepareForPass (int pass)
{
    // With a multiplier of 2, passes 0, 1 and 2 use 2, 2.5 and 2.
    glUniform1f (program->uniformIndex ("blurMultiply"), pass % 2 == 1 ? blurMultiply * 1.25f : blurMultiply);
}

void GPUImageVectoonBilateralFilter::prepareForPass (int pass)
{
    glUniform1f (program->uniformIndex ("blurMultiply"), pass % 2 == 1 ? blurMultiply * 1.25f : blurMultiply);
    // With 6 passes, 3 to 5 use the halves. The test for pass 1 keeps a single pass at full
    // strength, where passCount / 2 is 0. The halves last to the final pass, and the next
    // renderQuad restores the full range.
    if (pass >= 1 && pass >= passCount / 2)
    {
        glUniform1f (program->uniformIndex ("blurMultiply"), blurMultiply * 0.5f);
        glUniform1f (program->uniformIndex ("range_sigma"), (rangeSigma * 0.09f + 0.005f) * 0.5f);
    }
}

void GPUImageSinglePassBilateralFilter::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    if (! beginQuadPass())
        return;
    currentPass = 0;
    if (! program->isLinked())
        return;   // reported when the program was built

    // The settings live in the program: send them again in case the program is shared.
    program->use();
    applyUniforms();
    glUniform1f (program->uniformIndex ("radius"), (float) radius);
    glUniform1f (program->uniformIndex ("range_sigma"), rangeSigma * 0.09f + 0.005f);
    glUniform1f (program->uniformIndex ("blurMultiply"), blurMultiply);
    sendTexelSize();

    // A pass count of 0 or less still draws once.
    for (int pass = 0; pass < juce::jmax (passCount, 1); ++pass)
    {
        currentPass = pass;
        unsigned int source = texture;
        const float* coordinates = textureCoordinates;
        if (pass > 0)
        {
            // Three passes go input to first, first to second, second to first; a pass never reads
            // the texture it draws into.
            if (pass % 2 == 1)
            {
                setSecondFilterFBO();
                source = outputTexture;
            }
            else
            {
                GPUImageOpenGLESContext::acquire();
                setFilterFBO();
                source = secondTexture;
            }
            // Pass 0 has already applied the input's rotation, so later passes read unrotated.
            coordinates = textureCoordinatesForRotation (0);
            program->use();
            glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
            glClear (GL_COLOR_BUFFER_BIT);
            sendTexelSize();
        }
        prepareForPass (pass);
        glActiveTexture (GL_TEXTURE2);
        glBindTexture (GL_TEXTURE_2D, source);
        glUniform1i (inputTextureUniform, 2);
        setClientQuadArrays (positionAttribute, vertices, textureCoordinateAttribute, coordinates);
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
        // Waits until the GPU has completed this pass before the next one reads its texture.
        if (pass > 0)
            glFinish();
    }
    currentPass = juce::jmax (passCount, 1);
}
