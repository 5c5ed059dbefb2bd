#pragma once

#include "core/system/SxSmartPtr.h"

#include <cstdint>
#include <memory>

class SpriteSheet;
class SxImageAlphaByte;

/** The relief of a painting: a jittered grid of grey depth dabs of the brush style's
    depth sheet, drawn with the brush sheet as a height field and shaded by the bristle
    depth into the bristle shade. The depth sheet gives the dabs only their frames and
    sizes; it is loaded once per style and size class and kept. A pass whose dabs, sheet,
    size and depth are those of the pass before keeps the shade it drew. */
class DepthReliefPass
{
public:
    /** The depth brush of a brush style: sheet and atlas entries of "Brushes_02",
        strength, count and size factors. No sheet: the style has no depth dabs. */
    struct DepthBrush
    {
        const char* sheet = nullptr;
        const char* atlas = nullptr;
        float strength = 1.0f, count = 1.0f, size = 1.0f;
    };

    /** The depth brush of the brush style. */
    static DepthBrush depthBrushFor (int brushStyle);

    /** The look values the relief reads. */
    struct Look
    {
        int brushStyle = 0;        ///< picks the depth brush
        float brushSize = 0.25f;   ///< stroke size 0..1
        float variation = 0.125f;  ///< dab size variation
        float bristleDepth = 0.35f; ///< depth of the relief
    };

    DepthReliefPass();
    ~DepthReliefPass();
    DepthReliefPass (const DepthReliefPass&) = delete;
    DepthReliefPass& operator= (const DepthReliefPass&) = delete;

    /** Lays the depth dabs over a width x height picture (drawing from the shared
        generator whatever it keeps) and shades them into shade, or keeps the shade when
        it is the one this pass drew from the same. strokeScale sizes the dabs with the
        strokes they lie under. */
    void paint (int width, int height, SpriteSheet& brushSheet, const Look& look, float strokeScale, bool thumbnail,
                SxRef<SxImageAlphaByte>& shade);

    /** How many passes drew and shaded their depth dabs (one that kept its shade does not count). */
    int shadesDrawn() const noexcept              { return reliefShadesDrawn; }

    /** Forgets the kept depth sheet. */
    void forgetSheet();

private:
    std::unique_ptr<SpriteSheet> reliefSheet;    ///< the depth sheet (frames and sizes)
    int keptSheetKey = -1;                       ///< the style and size class reliefSheet holds
    unsigned int keptSheetGeneration = 0;        ///< the picture cache's generation of reliefSheet
    const SxImageAlphaByte* keptShade = nullptr; ///< the shade this pass drew itself
    std::uint64_t keptShadeKey = 0;              ///< the fingerprint of its dabs, sheet, size and depth
    int reliefShadesDrawn = 0;
};
