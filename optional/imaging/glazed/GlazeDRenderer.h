#pragma once

#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"

/** The thick-paint renderer as Glaze D draws with it: the height pass alone lays its
    dabs, without a canvas and without wet fusion. Its height pass then leaves out what
    cannot change a pixel (the canvas factor and the wetness, both exactly 1), lets go
    of every fragment whose brush texel is transparent before its normal is fetched
    (such a fragment's alpha is 0, and blending it leaves the buffer exactly as it was),
    and streams each dab's corners without the canvas values and options nothing reads,
    through buffers its owner keeps from one render to the next. Where the normal atlas
    holds the brush's coverage in its alpha, texel for texel, its pass reads the normal
    atlas alone. The bytes are the base's. With a canvas or with fusion it draws the
    base's pass. */
class GlazeDRenderer : public SpriteRendererMultiColorDualPassSurfaceNormalBrush
{
public:
    /** The buffer objects and scratch of the height pass's dab stream, kept by the
        effect from one render to the next (a list of the same length streams into the
        memory the last one used), with the context generation they were made in. */
    struct KeptStream
    {
        DabStreamBuffers buffers;
        unsigned int generation = 0;

        /** Deletes the names (the shared context current) and frees the scratch. */
        void release();
    };

    /** The thick-paint renderer's arguments without a canvas and a fade sheet; the dab
        stream goes through the kept stream (not owned). */
    GlazeDRenderer (const SpriteSheetList& sheets, float scale, SxImageRgbaBytes* colourSource, SpriteSheet* normalSheet,
                    float spill, float lightAzimuth, float lightElevation, float depth, uint32_t lightColour,
                    KeptStream& keptStream);
    /** Deletes its height program under the shared context. */
    ~GlazeDRenderer() override;

    /** True when the reduced height pass draws: no canvas and no fusion. */
    bool drawsReducedHeightPass() const;
    /** True when the normal atlas's alpha is the brush atlas's, texel for texel (one
        atlas of the same size each): the reduced pass then takes the coverage from the
        normal fetch and never reads the brush atlas. Checked once, at construction. */
    bool normalsCarryCoverage() const noexcept { return sharedCoverage; }
    /** The reduced text when drawsReducedHeightPass, else the base's. */
    juce::String heightPassShader() const override;
    /** The reduced pass when drawsReducedHeightPass, else the base's. */
    void renderHeightPass (SxImageRgbaBytes* target, SpriteList* list, StrokePoint tileOffset) override;

private:
    KeptStream& stream;
    std::unique_ptr<GLProgram> reducedHeightProgram;
    bool sharedCoverage = false;

    JUCE_DECLARE_NON_COPYABLE (GlazeDRenderer)
};
