/*
 * Draws the shader passes that settle one field or several together, with guide textures read
 * beside them. Both kinds of run go the same way: shared GL state and uniforms, the run's own
 * uniforms, optional NEAREST filtering, then the passes, which the targets object draws into its
 * own textures. The program must be linked and the targets prepared beforehand. Texture filters,
 * the two attribute arrays and, for several fields, the bindings of units 4 and 5 are put back at
 * the end; the viewport and the switched-off tests are not.
 */
#include "optional/imaging/formflow/FieldSettlePass.h"

#include "optional/imaging/formflow/FieldSettleTargets.h"
#include "optional/imaging/formflow/JointSettleTargets.h"
#include "optional/imaging/formflow/FormFlowGLState.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include "gpu/GLProgram.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

float settleAmountOr (float value, float fallback) noexcept
{
    // The finite test comes first because std::clamp would hand NaN through. Infinity takes the
    // fallback too, not the nearer bound: +infinity with fallback 0.45 gives 0.45, not 1. The
    // fallback itself is also clamped.
    return std::clamp (std::isfinite (value) ? value : fallback, 0.0f, 1.0f);
}

bool ensureSettleProgram (std::unique_ptr<GLProgram>& program, const juce::String& fragmentSource)
{
    // A program's GL id has no meaning in an unrelated context, so a program made in another one
    // is rebuilt below.
    if (program != nullptr && program->belongsToCurrentContext())
        return true;
    program = std::make_unique<GLProgram> (optionalShaderFile ("TexelPassThrough.vert"), fragmentSource);
    program->addAttribute ("position");
    program->addAttribute ("inputTextureCoordinate");
    if (program->link())
        return true;
    // Back to null, so that the next call tries the build again; a kept program that failed to
    // link would pass the test at the top.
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

        // Filters belong to the texture and not to the unit, so a change made through the active
        // unit also holds where another unit samples the texture.
        void add (unsigned int texture)
        {
            // A second add of the same texture would record NEAREST as its filter to restore, and
            // the restore loop would then leave it NEAREST. Id 0 is how callers leave a texture
            // out.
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
            // Restoring binds each texture, so it is done on unit 0 to leave the other units'
            // bindings alone. Unit 0 stays active afterwards.
            glActiveTexture (GL_TEXTURE0);
            for (const auto& s : saved)
            {
                glBindTexture (GL_TEXTURE_2D, s.texture);
                glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, s.minFilter);
                glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s.magFilter);
            }
        }
    };

    /** The set-up every settle run shares: blending, scissor, dither, depth, culling and
        stencil off, every channel written, the viewport, the program in use, the guides
        on units 1 to 3 and the uniforms of the guides, the reach and the settings. */
    void setUpSettleRun (GLProgram& p, int width, int height, const FieldSettlePass& pass)
    {
        // Each pass has to replace every pixel of its target with the shader's own output:
        // blending would mix in old contents, and a leftover scissor or colour mask would leave
        // parts unwritten.
        glDisable (GL_BLEND);
        glDisable (GL_SCISSOR_TEST);
        glDisable (GL_DITHER);
        glDisable (GL_DEPTH_TEST);
        glDisable (GL_CULL_FACE);
        glDisable (GL_STENCIL_TEST);
        glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glViewport (0, 0, width, height);

        // glUniform calls act on the program in use, so this precedes all of them, the caller's
        // moreUniforms included.
        p.use();
        glActiveTexture (GL_TEXTURE1);
        glBindTexture (GL_TEXTURE_2D, pass.paintGuide);
        glActiveTexture (GL_TEXTURE2);
        glBindTexture (GL_TEXTURE_2D, pass.sourceGuide);
        glActiveTexture (GL_TEXTURE3);
        glBindTexture (GL_TEXTURE_2D, pass.fieldGuide);
        glUniform1i (p.uniformIndex ("u_paintGuide"), 1);
        glUniform1i (p.uniformIndex ("u_sourceGuide"), 2);
        glUniform1i (p.uniformIndex (pass.fieldGuideName), 3);
        // One target pixel in texture coordinates: a 200 x 100 target gives 0.005 and 0.01.
        glUniform2f (p.uniformIndex ("u_texel"), 1.0f / (float) width, 1.0f / (float) height);
        glUniform1f (p.uniformIndex ("u_radius"), pass.radius);
        glUniform1f (p.uniformIndex ("u_protection"), pass.protection);
        glUniform1f (p.uniformIndex ("u_tolerance"), pass.tolerance);
        glUniform4f (p.uniformIndex ("u_sourcePlace"), pass.sourcePlace[0], pass.sourcePlace[1], pass.sourcePlace[2], pass.sourcePlace[3]);
        glUniform4f (p.uniformIndex ("u_fieldPlace"), pass.fieldPlace[0], pass.fieldPlace[1], pass.fieldPlace[2], pass.fieldPlace[3]);
    }

    /** The guides of the target's size switched to NEAREST (with the textures given),
        the guides bound again on units 1 and 2 afterwards. */
    void sampleWholePixels (NearestSampling& nearest, int width, int height, const FieldSettlePass& pass,
                            std::initializer_list<unsigned int> textures)
    {
        // Adding a texture binds it, so unit 0 is made active first to keep the guides on their
        // own units.
        glActiveTexture (GL_TEXTURE0);
        for (const unsigned int texture : textures)
            nearest.add (texture);
        // A guide of another size is not sampled at its texel centres, so it keeps its filter: a
        // 512-wide guide for a 1024-wide target is left as it was.
        if (pass.paintWidth == width && pass.paintHeight == height)
            nearest.add (pass.paintGuide);
        if (pass.sourceWidth == width && pass.sourceHeight == height)
            nearest.add (pass.sourceGuide);
        glActiveTexture (GL_TEXTURE1);
        glBindTexture (GL_TEXTURE_2D, pass.paintGuide);
        glActiveTexture (GL_TEXTURE2);
        glBindTexture (GL_TEXTURE_2D, pass.sourceGuide);
    }
}

unsigned int drawFieldSettlePasses (GLProgram& p, FieldSettleTargets& targets, int width, int height,
                                    unsigned int input, int field, const FieldSettlePass& pass,
                                    const std::function<void (GLProgram&)>& moreUniforms)
{
    setUpSettleRun (p, width, height, pass);
    const int position = p.attributeIndex ("position");
    const int texCoord = p.attributeIndex ("inputTextureCoordinate");
    // Captured before the passes point both attributes at their own quad.
    const auto positionState = GLAttributeState::capture ((uint32_t) position);
    const auto texCoordState = GLAttributeState::capture ((uint32_t) texCoord);

    glUniform1i (p.uniformIndex ("u_color"), 0);
    glUniform1f (p.uniformIndex ("u_amount"), pass.amount);
    glUniform1f (p.uniformIndex ("u_fieldMode"), (float) field);
    if (moreUniforms)
        moreUniforms (p);

    // Its destructor puts the filters back on return, after the passes are drawn, so the caller
    // gets the result texture with its earlier filters.
    std::optional<NearestSampling> nearest;
    if (pass.wholePixelTaps)
    {
        nearest.emplace();
        const bool inputFits = pass.inputWidth == width && pass.inputHeight == height;
        // From the second pass on, the input is one of the run's own two textures, so both are
        // switched as well as the first input. An input of another size is passed as 0 and
        // skipped.
        sampleWholePixels (*nearest, width, height, pass,
                           { inputFits ? input : 0u, targets.texture (field), targets.texture (FieldSettleTargets::scratchIndex) });
    }

    const unsigned int result = targets.drawPasses (input, field, pass.passes, position, texCoord);
    (void) glGetError();
    positionState.restore();
    texCoordState.restore();
    return result;
}

void drawJointSettlePasses (GLProgram& p, JointSettleTargets& targets, int width, int height,
                            const std::vector<JointSettleField>& fields, const FieldSettlePass& pass,
                            const std::function<void (GLProgram&)>& moreUniforms)
{
    // The fields' inputs go on units 0, 4 and 5 (1 to 3 hold the guides); the bindings
    // of 4 and 5 are the caller's and are put back.
    constexpr std::array<int, JointSettleTargets::maxFields> units { 0, 4, 5 };
    // Index i + 1 passes over unit 0, whose binding is not kept.
    std::array<GLint, 2> outerBindings {};
    for (size_t i = 0; i < outerBindings.size(); ++i)
    {
        glActiveTexture ((GLenum) (GL_TEXTURE0 + units[i + 1]));
        glGetIntegerv (GL_TEXTURE_BINDING_2D, &outerBindings[i]);
    }

    setUpSettleRun (p, width, height, pass);
    const int position = p.attributeIndex ("position");
    const int texCoord = p.attributeIndex ("inputTextureCoordinate");
    const auto positionState = GLAttributeState::capture ((uint32_t) position);
    const auto texCoordState = GLAttributeState::capture ((uint32_t) texCoord);

    // Entries past the count stay 0, so with two fields the third amount reaches the shader as 0.
    std::array<unsigned int, JointSettleTargets::maxFields> inputs {};
    std::array<float, JointSettleTargets::maxFields> amounts {};
    // Fields beyond the number the targets hold are ignored.
    const size_t count = std::min (fields.size(), (size_t) targets.getFieldCount());
    for (size_t i = 0; i < count; ++i)
    {
        inputs[i] = fields[i].input;
        amounts[i] = fields[i].amount;
        // With a null sampler the second field is looked up as "u_field1".
        const std::string sampler = fields[i].sampler != nullptr ? fields[i].sampler : "u_field" + std::to_string (i);
        glUniform1i (p.uniformIndex (sampler.c_str()), units[i]);
    }
    glUniform3f (p.uniformIndex ("u_amounts"), amounts[0], amounts[1], amounts[2]);
    if (moreUniforms)
        moreUniforms (p);

    std::optional<NearestSampling> nearest;
    if (pass.wholePixelTaps)
    {
        nearest.emplace();
        for (size_t i = 0; i < count; ++i)
        {
            // Each field is judged by its own size, so one may be read NEAREST while another keeps
            // its filter. The guides come round again with every field and are skipped as already
            // added.
            const bool inputFits = fields[i].inputWidth == width && fields[i].inputHeight == height;
            sampleWholePixels (*nearest, width, height, pass,
                               { inputFits ? fields[i].input : 0u, targets.texture (0, (int) i), targets.texture (1, (int) i) });
        }
    }

    targets.drawPasses (inputs, units, pass.passes, position, texCoord);
    (void) glGetError();
    positionState.restore();
    texCoordState.restore();
    // Ended early so that its rebinding on unit 0 is over before the outer bindings return; unit 5
    // is then the active one on exit.
    nearest.reset();
    for (size_t i = 0; i < outerBindings.size(); ++i)
    {
        glActiveTexture ((GLenum) (GL_TEXTURE0 + units[i + 1]));
        glBindTexture (GL_TEXTURE_2D, (GLuint) outerBindings[i]);
    }
}
