#include "optional/imaging/formflow/FieldSettlePass.h"

#include "optional/imaging/formflow/FieldSettleTargets.h"
#include "optional/imaging/formflow/FormFlowGLState.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include "gpu/GLProgram.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

float settleAmountOr (float value, float fallback) noexcept
{
    return std::clamp (std::isfinite (value) ? value : fallback, 0.0f, 1.0f);
}

bool ensureSettleProgram (std::unique_ptr<GLProgram>& program, const juce::String& fragmentSource)
{
    if (program != nullptr && program->belongsToCurrentContext())
        return true;
    program = std::make_unique<GLProgram> (optionalShaderFile ("TexelPassThrough.vert"), fragmentSource);
    program->addAttribute ("position");
    program->addAttribute ("inputTextureCoordinate");
    if (program->link())
        return true;
    program.reset();
    return false;
}

unsigned int drawFieldSettlePasses (GLProgram& p, FieldSettleTargets& targets, int width, int height,
                                    unsigned int input, int field, const FieldSettlePass& pass,
                                    const std::function<void (GLProgram&)>& moreUniforms)
{
    glDisable (GL_BLEND);
    glDisable (GL_SCISSOR_TEST);
    glDisable (GL_DITHER);
    glDisable (GL_DEPTH_TEST);
    glDisable (GL_CULL_FACE);
    glDisable (GL_STENCIL_TEST);
    glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport (0, 0, width, height);

    p.use();
    const int position = p.attributeIndex ("position");
    const int texCoord = p.attributeIndex ("inputTextureCoordinate");
    const auto positionState = GLAttributeState::capture ((uint32_t) position);
    const auto texCoordState = GLAttributeState::capture ((uint32_t) texCoord);

    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, pass.paintGuide);
    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, pass.sourceGuide);
    glActiveTexture (GL_TEXTURE3);
    glBindTexture (GL_TEXTURE_2D, pass.fieldGuide);
    glUniform1i (p.uniformIndex ("u_color"), 0);
    glUniform1i (p.uniformIndex ("u_paintGuide"), 1);
    glUniform1i (p.uniformIndex ("u_sourceGuide"), 2);
    glUniform1i (p.uniformIndex (pass.fieldGuideName), 3);
    glUniform2f (p.uniformIndex ("u_texel"), 1.0f / (float) width, 1.0f / (float) height);
    glUniform1f (p.uniformIndex ("u_radius"), pass.radius);
    glUniform1f (p.uniformIndex ("u_amount"), pass.amount);
    glUniform1f (p.uniformIndex ("u_fieldMode"), (float) field);
    glUniform1f (p.uniformIndex ("u_protection"), pass.protection);
    glUniform1f (p.uniformIndex ("u_tolerance"), pass.tolerance);
    if (moreUniforms)
        moreUniforms (p);

    const unsigned int result = targets.drawPasses (input, field, pass.passes, position, texCoord);
    (void) glGetError();
    positionState.restore();
    texCoordState.restore();
    return result;
}
