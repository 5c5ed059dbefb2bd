#pragma once

#include <optional>

/** What makes a brush of the thick-paint family a fine-detail pass over the painting:
    the same stroke generator and renderer held to small strokes. The row gives the
    range of its detail size, the factors on its brush, the rows of its short panel
    page, where a new look's detail size is drawn from, and the look values the pass
    holds (besides the ones every detail pass holds). */
struct FineDetailTraits
{
    float minSize = 0.0f;                  ///< smallest detail size (the stroke size setting)
    float maxSize = 1.0f;                  ///< largest detail size
    /** The factor on the brush's size is sizeScale (sizeTaper - sizeTaperSlope t) (1 + sizeGrowth t),
        t the detail size placed in its range (0..1). */
    float sizeScale = 1.0f;
    float sizeTaper = 1.0f;                ///< see sizeScale
    float sizeTaperSlope = 0.0f;           ///< see sizeScale
    float sizeGrowth = 0.0f;               ///< see sizeScale
    float densityScale = 1.0f;             ///< the factor on the brush's density
    float maxBristleDepth = 1.0f;          ///< largest bristle depth
    bool showsFillStyle = true;            ///< the page offers the fill style and the mask holder
    bool showsBristleDepth = true;         ///< the page offers the bristle depth
    bool usesBristleControls = true;       ///< bristle strength and texture are the user's (else strength 0.35)
    float firstSizeLow = 0.0f;             ///< a new look's detail size is firstSizeLow + firstSizeSpan r
    float firstSizeSpan = 0.0f;            ///< see firstSizeLow
    std::optional<float> heldWetness;      ///< wetness the pass holds
    std::optional<float> heldBlendAcross;  ///< oil blend across the pass holds
    std::optional<float> heldReliefFusion; ///< oil relief fusion the pass holds
    std::optional<int> heldFillStyle;      ///< fill style the pass holds (its strokes then unclipped)
};
