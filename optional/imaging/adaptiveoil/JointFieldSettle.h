#pragma once

#include "optional/imaging/formflow/JointSettleTargets.h"

#include <array>
#include <memory>

class GLProgram;

/** Settles two or three fields of an adaptive-oil render (0 colour, 1 normals, 2 height)
    in one run of passes: the walk of the adaptive program depends on the guides alone,
    so each pass walks once per pixel and writes every field into a draw buffer of its
    own, where the one-field passes walk once per field. The bytes are those of the
    one-field passes run field by field (see AdaptiveOilSettleFields.frag).

    The targets and the passes are the joint settle walk's (JointSettleTargets,
    drawJointSettlePasses), with the settled fields in field order. Every call needs the
    shared context current; the owner calls release with it current before the object
    goes. */
class JointFieldSettle
{
public:
    static constexpr int fieldCount = 3;

    /** What one run reads and settles. A field whose input is 0 is not settled. */
    struct Run
    {
        std::array<unsigned int, fieldCount> inputs {};    ///< each field's texture, 0: not settled
        unsigned int paintGuide = 0, sourceGuide = 0, flow = 0;
        int width = 0, height = 0;
        float radius = 1.0f, colourAmount = 0.0f, reliefAmount = 0.0f;
        float protection = 1.0f, tolerance = 0.45f;
        float edgeStepX = 0.0f, edgeStepY = 0.0f;           ///< the source edge's step, in texture coordinates
        int passes = 1;
        std::array<float, 4> sourcePlace { 1.0f, 1.0f, 0.0f, 0.0f };   ///< see FieldSettlePass::sourcePlace
        std::array<float, 4> flowPlace { 1.0f, 1.0f, 0.0f, 0.0f };     ///< see FieldSettlePass::fieldPlace
    };

    JointFieldSettle();
    ~JointFieldSettle();

    /** True when the GL can draw the run's fields together: two fields or more, and
        as many draw buffers. */
    static bool canSettleTogether (const Run& run);

    /** Runs the passes and gives each settled field's texture in results (0 for a field
        not settled). False, with every result 0 and nothing drawn that anything reads,
        when the GL cannot: too few draw buffers, a program that does not link, a target
        that cannot be made; the caller then settles field by field. The GL state it
        touches is put back. */
    bool settle (const Run& run, std::array<unsigned int, fieldCount>& results);

    /** Deletes the targets and programs. */
    void release();

    /** The draw buffers a run asks for (the settled fields in field order). */
    static int countFields (const Run& run) noexcept;

private:
    GLProgram* programFor (unsigned int fieldMask);

    std::array<std::unique_ptr<GLProgram>, 8> programs;          ///< by field mask
    JointSettleTargets targets;
};
