#include "optional/imaging/adaptiveoil/JointFieldSettle.h"

#include "optional/imaging/formflow/FieldSettlePass.h"
#include "optional/imaging/formflow/FormFlowGLState.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <bitset>

namespace
{
    /** The texture unit each field's input is bound on (units 1 to 3 hold the guides). */
    constexpr std::array<int, JointFieldSettle::fieldCount> kFieldUnits { 0, 4, 5 };
    constexpr std::array<const char*, JointFieldSettle::fieldCount> kFieldSamplers { "u_colourField", "u_normalField", "u_heightField" };
    constexpr std::array<const char*, JointFieldSettle::fieldCount> kFieldNames { "COLOUR", "NORMALS", "HEIGHT" };

    unsigned int maskOf (const JointFieldSettle::Run& run) noexcept
    {
        unsigned int mask = 0;
        for (int f = 0; f < JointFieldSettle::fieldCount; ++f)
            if (run.inputs[(size_t) f] != 0)
                mask |= 1u << f;
        return mask;
    }

    /** The 2-D textures bound on the units the fields use beyond 0 to 3 (which the GL
        state record keeps), to be put back after a run. */
    struct ExtraUnitBindings
    {
        std::array<GLint, 2> textures {};

        ExtraUnitBindings()
        {
            GLint active = 0;
            glGetIntegerv (GL_ACTIVE_TEXTURE, &active);
            for (size_t i = 0; i < textures.size(); ++i)
            {
                glActiveTexture ((GLenum) (GL_TEXTURE0 + kFieldUnits[i + 1]));
                glGetIntegerv (GL_TEXTURE_BINDING_2D, &textures[i]);
            }
            glActiveTexture ((GLenum) active);
        }

        /** Binds them again, leaving unit 0 active (the GL state record restores the unit after). */
        void restore() const
        {
            for (size_t i = 0; i < textures.size(); ++i)
            {
                glActiveTexture ((GLenum) (GL_TEXTURE0 + kFieldUnits[i + 1]));
                glBindTexture (GL_TEXTURE_2D, (GLuint) textures[i]);
            }
            glActiveTexture (GL_TEXTURE0);
        }
    };
}

JointFieldSettle::JointFieldSettle() = default;
JointFieldSettle::~JointFieldSettle() = default;

int JointFieldSettle::countFields (const Run& run) noexcept
{
    return (int) std::count_if (run.inputs.begin(), run.inputs.end(), [] (unsigned int t) { return t != 0; });
}

bool JointFieldSettle::canSettleTogether (const Run& run)
{
    const int fields = countFields (run);
    return fields >= 2 && drawBufferCalls (fields) != nullptr;
}

GLProgram* JointFieldSettle::programFor (unsigned int mask)
{
    // The fields present, each with its draw buffer (in field order).
    juce::String defines ("#extension GL_EXT_draw_buffers : require\n");
    int buffer = 0;
    for (int f = 0; f < fieldCount; ++f)
        if ((mask & (1u << f)) != 0)
            defines << "#define FIELD_" << kFieldNames[(size_t) f] << "\n#define OUT_" << kFieldNames[(size_t) f] << " " << buffer++ << "\n";
    auto& program = programs[(size_t) mask];
    return ensureSettleProgram (program, defines + optionalFragmentSource ("AdaptiveOilSettleFields.frag")) ? program.get() : nullptr;
}

bool JointFieldSettle::ensureTargets (int w, int h, unsigned int mask)
{
    if (framebuffers[0] != 0 && w == width && h == height && mask == targetMask)
        return true;
    releaseTargets();
    const DrawBufferCalls* calls = drawBufferCalls ((int) std::bitset<fieldCount> (mask).count());
    if (calls == nullptr)
        return false;

    glActiveTexture (GL_TEXTURE0);
    for (auto& side : textures)
        for (int f = 0; f < fieldCount; ++f)
        {
            if ((mask & (1u << f)) == 0)
                continue;
            GLuint texture = 0;
            glGenTextures (1, &texture);
            side[(size_t) f] = texture;
            glBindTexture (GL_TEXTURE_2D, texture);
            setLinearClampSampling();
            glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
    for (size_t s = 0; s < framebuffers.size(); ++s)
    {
        GLuint framebuffer = 0;
        glGenFramebuffers (1, &framebuffer);
        framebuffers[s] = framebuffer;
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        std::array<GLenum, fieldCount> attachments {};
        int buffers = 0;
        for (int f = 0; f < fieldCount; ++f)
            if ((mask & (1u << f)) != 0)
            {
                attachments[(size_t) buffers] = (GLenum) (GL_COLOR_ATTACHMENT0 + buffers);
                glFramebufferTexture2D (GL_FRAMEBUFFER, attachments[(size_t) buffers], GL_TEXTURE_2D, textures[s][(size_t) f], 0);
                ++buffers;
            }
        calls->drawBuffers (buffers, attachments.data());
        if (framebuffer == 0 || glCheckFramebufferStatus (GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            releaseTargets();
            return false;
        }
    }
    width = w;
    height = h;
    targetMask = mask;
    return true;
}

bool JointFieldSettle::settle (const Run& run, std::array<unsigned int, fieldCount>& results)
{
    results = {};
    const unsigned int mask = maskOf (run);
    if (run.width <= 0 || run.height <= 0 || ! canSettleTogether (run))
        return false;

    const auto saved = FormFlowGLState::capture();
    const ExtraUnitBindings extraUnits;
    GLProgram* program = programFor (mask);
    if (program == nullptr || ! ensureTargets (run.width, run.height, mask))
    {
        extraUnits.restore();
        saved.restore();
        return false;
    }

    glDisable (GL_BLEND);
    glDisable (GL_SCISSOR_TEST);
    glDisable (GL_DITHER);
    glDisable (GL_DEPTH_TEST);
    glDisable (GL_CULL_FACE);
    glDisable (GL_STENCIL_TEST);
    glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport (0, 0, run.width, run.height);

    GLProgram& p = *program;
    p.use();
    const int position = p.attributeIndex ("position");
    const int texCoord = p.attributeIndex ("inputTextureCoordinate");
    const auto positionState = GLAttributeState::capture ((uint32_t) position);
    const auto texCoordState = GLAttributeState::capture ((uint32_t) texCoord);

    // The uniforms of the one-field passes, with the amounts of both kinds of field.
    const std::pair<const char*, unsigned int> guides[] { { "u_paintGuide", run.paintGuide }, { "u_sourceGuide", run.sourceGuide },
                                                          { "u_tensors", run.flow } };
    for (int unit = 1; unit <= 3; ++unit)
    {
        glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
        glBindTexture (GL_TEXTURE_2D, guides[unit - 1].second);
        glUniform1i (p.uniformIndex (guides[unit - 1].first), unit);
    }
    for (int f = 0; f < fieldCount; ++f)
        if (run.inputs[(size_t) f] != 0)
            glUniform1i (p.uniformIndex (kFieldSamplers[(size_t) f]), kFieldUnits[(size_t) f]);
    glUniform2f (p.uniformIndex ("u_texel"), 1.0f / (float) run.width, 1.0f / (float) run.height);
    glUniform2f (p.uniformIndex ("u_edgeStep"), run.edgeStepX, run.edgeStepY);
    glUniform1f (p.uniformIndex ("u_radius"), run.radius);
    glUniform1f (p.uniformIndex ("u_colourAmount"), run.colourAmount);
    glUniform1f (p.uniformIndex ("u_reliefAmount"), run.reliefAmount);
    glUniform1f (p.uniformIndex ("u_protection"), run.protection);
    glUniform1f (p.uniformIndex ("u_tolerance"), run.tolerance);

    static const float positions[] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };
    static const float texCoords[] = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f };
    setClientQuadArrays (position, positions, texCoord, texCoords);

    // As the one-field passes: pass j writes the own textures when passes - 1 - j is
    // even, else the scratch ones, so the last pass ends in the own textures.
    const int passes = std::max (run.passes, 1);
    std::array<unsigned int, fieldCount> current = run.inputs;
    for (int j = 0; j < passes; ++j)
    {
        const size_t side = (passes - 1 - j) % 2 == 0 ? 0 : 1;
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffers[side]);
        for (int f = 0; f < fieldCount; ++f)
            if (current[(size_t) f] != 0)
            {
                glActiveTexture ((GLenum) (GL_TEXTURE0 + kFieldUnits[(size_t) f]));
                glBindTexture (GL_TEXTURE_2D, current[(size_t) f]);
            }
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
        for (int f = 0; f < fieldCount; ++f)
            if (current[(size_t) f] != 0)
                current[(size_t) f] = textures[side][(size_t) f];
    }
    results = current;   // 0 for every field not settled

    (void) glGetError();
    positionState.restore();
    texCoordState.restore();
    extraUnits.restore();
    saved.restore();
    return true;
}

void JointFieldSettle::releaseTargets()
{
    for (auto& side : textures)
        for (auto& texture : side)
            if (texture != 0)
            {
                glDeleteTextures (1, &texture);
                texture = 0;
            }
    for (auto& framebuffer : framebuffers)
        if (framebuffer != 0)
        {
            glDeleteFramebuffers (1, &framebuffer);
            framebuffer = 0;
        }
    width = height = 0;
    targetMask = 0;
}

void JointFieldSettle::release()
{
    releaseTargets();
    for (auto& program : programs)
        program.reset();
}
