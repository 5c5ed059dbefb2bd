#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class FieldSettleTargets;
class JointSettleTargets;
class GLProgram;

/** A settle amount clamped to 0..1; a non-finite value gives the fallback. */
float settleAmountOr (float value, float fallback) noexcept;

/** True when the program exists in the current context; else builds it from the
    texel pass-through vertex shader and the fragment text, and on a failed link
    leaves it null and gives false. */
bool ensureSettleProgram (std::unique_ptr<GLProgram>& program, const juce::String& fragmentSource);

/** What one run of settle passes over a field reads: the guide textures bound on units
    1 to 3 (the third under its sampler name), the radius and amount, and the settings
    shared by every settle program. */
struct FieldSettlePass
{
    unsigned int paintGuide = 0, sourceGuide = 0, fieldGuide = 0;
    const char* fieldGuideName = "";
    float radius = 1.0f, amount = 0.0f, protection = 1.0f, tolerance = 0.45f;
    int passes = 1;
    /** Set when the program reads the field, the paint guide and the source guide only at
        whole-pixel centres (never between pixels): those of the target's size are then
        sampled NEAREST for the run, which reads the same values as LINEAR filtering at a
        texel centre at a quarter of the fetches. Their filters are put back afterwards. */
    bool wholePixelTaps = false;
    int inputWidth = 0, inputHeight = 0, paintWidth = 0, paintHeight = 0, sourceWidth = 0, sourceHeight = 0;
    /** Where the target's texture coordinates fall in the source guide and in the field
        guide: xy times them plus zw ("u_sourcePlace", "u_fieldPlace"). The guides cover
        the target as they are unless they hold only a part of a larger picture around it. */
    std::array<float, 4> sourcePlace { 1.0f, 1.0f, 0.0f, 0.0f }, fieldPlace { 1.0f, 1.0f, 0.0f, 0.0f };
};

/** Runs the linked program's passes over the w x h input into the field's targets
    (ensure must have succeeded): blending, scissor, dither, depth, culling and stencil
    off, every channel written, the guides and uniforms set (moreUniforms, when given,
    sets the program's own with the program in use), then FieldSettleTargets::drawPasses.
    The two attribute arrays are put back; the rest of the GL state is the caller's to
    restore. Returns the texture holding the settled field. */
unsigned int drawFieldSettlePasses (GLProgram& program, FieldSettleTargets& targets, int width, int height,
                                    unsigned int input, int field, const FieldSettlePass& pass,
                                    const std::function<void (GLProgram&)>& moreUniforms = {});

/** One field of a walk over several fields at once: its input texture, that texture's
    size (read whole pixels NEAREST, as drawFieldSettlePasses does, when it is the
    target's), its amount and the name of its sampler (null: "u_field" and its index). */
struct JointSettleField
{
    unsigned int input = 0;
    int inputWidth = 0, inputHeight = 0;
    float amount = 0.0f;
    const char* sampler = nullptr;
};

/** Runs the linked joint program's passes over two or three w x h fields at once into
    the targets (ensure must have succeeded for that many fields): the set-up, guides
    and shared uniforms of drawFieldSettlePasses (the pass's amount and input sizes are
    not read), the fields' inputs on units 0, 4 and 5 under their samplers and their
    amounts as "u_amounts", moreUniforms when given (with the program in use), then
    JointSettleTargets::drawPasses. The settled fields are set 0 of the targets, in the
    order given. The two attribute arrays and the bindings of units 4 and 5 are put
    back; the rest of the GL state is the caller's to restore. */
void drawJointSettlePasses (GLProgram& program, JointSettleTargets& targets, int width, int height,
                            const std::vector<JointSettleField>& fields, const FieldSettlePass& pass,
                            const std::function<void (GLProgram&)>& moreUniforms = {});
