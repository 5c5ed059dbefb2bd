/*
 * Settles two or three texture fields in one set of draws by giving each a draw buffer of its own.
 * A run's non-zero inputs form a bit mask that picks the slot of its shader program, and their
 * count sizes the targets. The shader defines, the sampler list and the result lookup walk the
 * fields in the same ascending order, and that shared order is what ties a field to its buffer.
 * Once settle has captured the GL state, both ways out put it back.
 */
#include "optional/imaging/adaptiveoil/JointFieldSettle.h"

#include "optional/imaging/formflow/FieldSettlePass.h"
#include "optional/imaging/formflow/FormFlowGLState.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <vector>

namespace
{
    constexpr std::array<const char*, JointFieldSettle::fieldCount> kFieldSamplers { "u_colourField", "u_normalField", "u_heightField" };
    constexpr std::array<const char*, JointFieldSettle::fieldCount> kFieldNames { "COLOUR", "NORMALS", "HEIGHT" };

    // Bit f stands for field f, so colour and height without normals give 1 | 4 = 5. The result
    // stays within 0 .. 7 and indexes the eight slots of programs.
    unsigned int maskOf (const JointFieldSettle::Run& run) noexcept
    {
        unsigned int mask = 0;
        for (int f = 0; f < JointFieldSettle::fieldCount; ++f)
            if (run.inputs[(size_t) f] != 0)
                mask |= 1u << f;
        return mask;
    }
}

JointFieldSettle::JointFieldSettle() = default;
JointFieldSettle::~JointFieldSettle() = default;

int JointFieldSettle::countFields (const Run& run) noexcept
{
    return (int) std::count_if (run.inputs.begin(), run.inputs.end(), [] (unsigned int t) { return t != 0; });
}

// A single field is turned down even where the GL could draw it, so the caller needs its one-field
// route for that case too.
bool JointFieldSettle::canSettleTogether (const Run& run)
{
    const int fields = countFields (run);
    return fields >= 2 && drawBufferCalls (fields) != nullptr;
}

GLProgram* JointFieldSettle::programFor (unsigned int mask)
{
    // The fields present, each with its draw buffer (in field order).
    juce::String defines ("#extension GL_EXT_draw_buffers : require\n");
    // Buffers are numbered without gaps: mask 5 gives OUT_COLOUR 0 and OUT_HEIGHT 1. settle hands
    // out the textures by the same count, so both loops must keep the same order.
    int buffer = 0;
    for (int f = 0; f < fieldCount; ++f)
        if ((mask & (1u << f)) != 0)
            defines << "#define FIELD_" << kFieldNames[(size_t) f] << "\n#define OUT_" << kFieldNames[(size_t) f] << " " << buffer++ << "\n";
    auto& program = programs[(size_t) mask];
    // The defines go in front of the shader text because GLSL wants an #extension line before any
    // line that is not for the preprocessor.
    return ensureSettleProgram (program, defines + optionalFragmentSource ("AdaptiveOilSettleFields.frag")) ? program.get() : nullptr;
}

bool JointFieldSettle::settle (const Run& run, std::array<unsigned int, fieldCount>& results)
{
    results = {};
    const int count = countFields (run);
    // canSettleTogether also guards the dereference of drawBufferCalls further down, which would
    // otherwise meet a null pointer.
    if (run.width <= 0 || run.height <= 0 || ! canSettleTogether (run))
        return false;

    const auto saved = FormFlowGLState::capture();
    GLProgram* program = programFor (maskOf (run));
    glActiveTexture (GL_TEXTURE0);   // the targets are made on the active unit, one the state record keeps
    if (program == nullptr || ! targets.ensure (run.width, run.height, count, *drawBufferCalls (count)))
    {
        saved.restore();
        return false;
    }

    // The fields present in field order, each under its own sampler; the amounts are
    // the colour's and the relief's (normals and height).
    std::vector<JointSettleField> fields;
    for (int f = 0; f < fieldCount; ++f)
        if (run.inputs[(size_t) f] != 0)
        {
            JointSettleField field;
            field.input = run.inputs[(size_t) f];
            field.sampler = kFieldSamplers[(size_t) f];
            fields.push_back (field);
        }
    FieldSettlePass pass;
    pass.paintGuide = run.paintGuide;
    pass.sourceGuide = run.sourceGuide;
    pass.fieldGuide = run.flow;
    pass.fieldGuideName = "u_tensors";
    pass.radius = run.radius;
    pass.protection = run.protection;
    pass.tolerance = run.tolerance;
    pass.passes = run.passes;
    pass.sourcePlace = run.sourcePlace;
    pass.fieldPlace = run.flowPlace;
    drawJointSettlePasses (*program, targets, run.width, run.height, fields, pass, [&] (GLProgram& p)
    {
        glUniform2f (p.uniformIndex ("u_edgeStep"), run.edgeStepX, run.edgeStepY);
        glUniform1f (p.uniformIndex ("u_colourAmount"), run.colourAmount);
        glUniform1f (p.uniformIndex ("u_reliefAmount"), run.reliefAmount);
    });

    // next advances for present fields alone, matching the buffer numbers of programFor: with
    // normals and height set, the results are 0, texture 0 and texture 1. The textures still
    // belong to targets, so they end with release.
    int next = 0;
    for (int f = 0; f < fieldCount; ++f)
        results[(size_t) f] = run.inputs[(size_t) f] != 0 ? targets.texture (0, next++) : 0u;
    saved.restore();
    return true;
}

void JointFieldSettle::release()
{
    targets.release();
    for (auto& program : programs)
        program.reset();
}
