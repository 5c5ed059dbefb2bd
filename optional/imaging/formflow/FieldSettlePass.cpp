#include "optional/imaging/formflow/FieldSettlePass.h"

#include "optional/imaging/formflow/FieldSettleTargets.h"
#include "optional/imaging/formflow/FormFlowGLState.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include "gpu/GLProgram.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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

namespace
{
    /** Textures switched to NEAREST sampling for one run, with the filters they had. */
    struct NearestSampling
    {
        struct Saved { unsigned int texture; GLint minFilter, magFilter; };
        std::vector<Saved> saved;

        void add (unsigned int texture)
        {
            if (texture == 0 || std::any_of (saved.begin(), saved.end(), [&] (const Saved& s) { return s.texture == texture; }))
                return;
            Saved s { texture, GL_LINEAR, GL_LINEAR };
            glBindTexture (GL_TEXTURE_2D, texture);
            glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &s.minFilter);
            glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &s.magFilter);
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            saved.push_back (s);
        }

        ~NearestSampling()
        {
            glActiveTexture (GL_TEXTURE0);
            for (const auto& s : saved)
            {
                glBindTexture (GL_TEXTURE_2D, s.texture);
                glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, s.minFilter);
                glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s.magFilter);
            }
        }
    };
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

    std::optional<NearestSampling> nearest;
    if (pass.wholePixelTaps)
    {
        nearest.emplace();
        glActiveTexture (GL_TEXTURE0);
        if (pass.inputWidth == width && pass.inputHeight == height)
            nearest->add (input);
        nearest->add (targets.texture (field));
        nearest->add (targets.texture (FieldSettleTargets::scratchIndex));
        if (pass.paintWidth == width && pass.paintHeight == height)
            nearest->add (pass.paintGuide);
        if (pass.sourceWidth == width && pass.sourceHeight == height)
            nearest->add (pass.sourceGuide);
        glActiveTexture (GL_TEXTURE1);
        glBindTexture (GL_TEXTURE_2D, pass.paintGuide);
        glActiveTexture (GL_TEXTURE2);
        glBindTexture (GL_TEXTURE_2D, pass.sourceGuide);
    }

    const unsigned int result = targets.drawPasses (input, field, pass.passes, position, texCoord);
    (void) glGetError();
    positionState.restore();
    texCoordState.restore();
    return result;
}
