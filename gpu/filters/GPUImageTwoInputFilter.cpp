/*
 * Draws one quad that samples two textures, each with its own rotation. Index 0 means the first
 * input and any other index the second; both are stored as they arrive and combined in renderQuad.
 * Only the first input decides the size.
 */
#include "gpu/filters/GPUImageTwoInputFilter.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderFiles.h"

#include <GLES2/gl2.h>

void GPUImageTwoInputFilter::initWithFragmentShader (const juce::String& fragmentSource)
{
    initWithShaders (shaderFileText ("TwoInput.vert"), fragmentSource);
}

void GPUImageTwoInputFilter::initWithShaders (const juce::String& vertexSource, const juce::String& fragmentSource)
{
    GPUImageFilter::initWithShaders (vertexSource, fragmentSource);
    // Set-up resets this, so the second input's rotation has to be set afterwards.
    secondRotationMode = 0;
    secondTextureCoordinateAttribute = program->attributeIndex ("inputTextureCoordinate2");
    secondInputTextureUniform = program->uniformIndex ("inputImageTexture2");
    hasFirstTexture = false;
}

void GPUImageTwoInputFilter::bindAttributes()
{
    GPUImageFilter::bindAttributes();
    // Adds to the base's attributes the one whose index initWithShaders looks up by name.
    program->addAttribute ("inputTextureCoordinate2");
}

void GPUImageTwoInputFilter::setInputTexture (unsigned int texture, int inputIndex)
{
    if (inputIndex == 0)
    {
        sourceTexture = texture;
        hasFirstTexture = true;
    }
    else
    {
        secondTexture = texture;
    }
}

void GPUImageTwoInputFilter::setInputSize (GPUSize size, int inputIndex)
{
    // The second texture's size is ignored: its coordinates span the same quad whatever its
    // dimensions.
    if (inputIndex != 0)
        return;
    GPUImageFilter::setInputSize (size, inputIndex);
    // An empty size marks the first input as gone until setInputTexture delivers a new one.
    if (size == GPUSize())
        hasFirstTexture = false;
}

void GPUImageTwoInputFilter::setInputRotation (int mode, int inputIndex)
{
    if (inputIndex == 0)
        rotationMode = mode;
    else
        secondRotationMode = mode;
}

GPUSize GPUImageTwoInputFilter::rotatedSize (GPUSize size, int inputIndex)
{
    const int mode = inputIndex == 0 ? rotationMode : secondRotationMode;
    // These modes swap the sides: 640 x 480 becomes 480 x 640.
    if (mode == 1 || mode == 2 || mode == 5)
        return { size.height, size.width };
    return size;
}

void GPUImageTwoInputFilter::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    if (! beginQuadPass())
        return;
    if (! program->isLinked())
        return;   // reported when the program was built

    useProgramWithInput (texture);
    glActiveTexture (GL_TEXTURE3);
    glBindTexture (GL_TEXTURE_2D, secondTexture);
    glUniform1i (secondInputTextureUniform, 3);

    setClientQuadArrays (positionAttribute, vertices, textureCoordinateAttribute, textureCoordinates);
    // A negative index means the shader has no such attribute; cast to GLuint it would be an
    // invalid index.
    if (secondTextureCoordinateAttribute >= 0)
    {
        glEnableVertexAttribArray ((GLuint) secondTextureCoordinateAttribute);
        // With no buffer bound, GL reads this client memory at the draw call, so the coordinates
        // must stay valid until then.
        glVertexAttribPointer ((GLuint) secondTextureCoordinateAttribute, 2, GL_FLOAT, GL_FALSE, 0,
                               textureCoordinatesForRotation (secondRotationMode));
    }
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    // The enabled state belongs to the context, not the program; left on, later draws by other
    // filters could still read this array.
    if (secondTextureCoordinateAttribute >= 0)
        glDisableVertexAttribArray ((GLuint) secondTextureCoordinateAttribute);
}
