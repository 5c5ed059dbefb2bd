#pragma once

#include "presets/recipes/RecipeEffectFactory.h"
#include "presets/recipes/RecipeKindChoice.h"

#include <array>
#include <cstdint>
#include <vector>

/** Every number the auto-paint planner decides by: the chances its draws are
    compared with, the bands a draw falls into, the candidate lists it draws kinds
    from and the factors and limits of budgets and sizes. The members follow the
    order of the planner's draws; planAutoPaint reads the default table. */
struct AutoPaintTable
{
    using Candidates = std::vector<RecipeKindCandidate>;

    //==============================================================================
    // The finish sub-layer

    /** A band of the finish draw: the first band whose bound lies above the draw
        decides; a draw above every band takes neither. */
    struct FinishBand
    {
        float below;          ///< the band's upper bound
        int finishKind;       ///< RecipeFinishKind of the band
        bool agedPaintFirst;  ///< aged paint leads the finishing layers
    };
    std::array<FinishBand, 4> finishBands { {
        { 1.0f / 60.0f, recipeFinishAgedPaint,     false },
        { 1.0f / 30.0f, recipeFinishNone,          true  },
        { 0.22083333f,  recipeFinishGlaze,         false },
        { 0.40833333f,  recipeFinishTextureRelief, false },
    } };
    /** The painting style that takes no finish and no leading aged paint. */
    int styleWithoutFinish = 4;

    //==============================================================================
    // What the photo's structure gives

    /** The detail strength: subject coverage and weighted edges times their factors
        plus the base, kept inside the category's limits. */
    float detailFromCoverage = 0.2f;
    float detailBase = 0.12f;
    float detailFromEdges = 0.2f;

    /** A detected face counts when its unit box (given this score) is valid, at
        least this wide and of at least this area. */
    struct FaceRule
    {
        float score = 0.8f;
        float minWidth = 0.035f;
        float minArea = 0.0025f;
    };
    FaceRule face;

    /** A classified pet counts when its box scores, spans and covers at least this
        much; every counted box must lie on the subject at least minSubjectCover. */
    struct PetRule
    {
        float minScore = 0.6f;
        float minWidth = 0.055f;
        float minArea = 0.015f;
        float minSubjectCover = 0.35f;
    };
    PetRule pet;

    //==============================================================================
    // The painting style (every style but the standard one)

    /** The limits of the styled stroke scale and detail strength. */
    float minStrokeScale = 0.2f, maxStrokeScale = 0.95f;
    float minStyledDetailStrength = 0.12f, maxStyledDetailStrength = 0.48f;

    /** A style's colour: when setsColour, the colour mode, the saturation target
        base + spread * a draw, and the colour shift target. */
    struct StyleColour
    {
        bool setsColour;
        int colourMode;
        float saturationBase;
        float saturationSpread;
        float colourShift;
    };
    /** Indexed by the painting style 0..6. */
    std::array<StyleColour, 7> styleColours { {
        { false, 0, 0.0f,  0.0f, 0.0f  },
        { true,  2, 0.5f,  0.2f, 0.3f  },
        { true,  2, 0.5f,  0.2f, 0.5f  },
        { false, 0, 0.0f,  0.0f, 0.0f  },
        { true,  0, 0.08f, 0.1f, 0.08f },
        { true,  1, 0.5f,  0.2f, 0.5f  },
        { false, 0, 0.0f,  0.0f, 0.0f  },
    } };

    //==============================================================================
    // The candidate lists (kind, weight), in draw order

    /** The base families 0..4, weighted further by the plan. */
    Candidates listA { { 0, 1.0f }, { 1, 2.0f }, { 3, 2.0f }, { 2, 0.625f }, { 4, 2.0f } };
    Candidates listB { { 1, 2.25f }, { 0, 1.0f }, { 4, 1.0f }, { 3, 0.6f } };
    Candidates listC { { 0, 2.0f }, { 4, 1.75f }, { 3, 1.25f }, { 1, 1.5f } };
    Candidates listD { { 7, 1.5f }, { 8, 1.5f }, { 9, 1.5f }, { 10, 1.5f }, { 6, 0.5625f }, { 11, 0.1f } };
    Candidates listE { { 7, 1.0f }, { 8, 1.0f }, { 9, 1.0f }, { 10, 1.0f }, { 6, 0.25f }, { 11, 0.05f }, { 20, 1.0f } };
    /** The fine detail kinds. */
    Candidates listF { { 18, 2.0f }, { 19, 2.0f }, { 20, 2.0f } };
    /** The finishing kinds. */
    Candidates listG { { 13, 1.5f }, { 16, 0.4f }, { 17, 4.8f }, { 14, 0.05f }, { 15, 0.5f } };
    /** The kind list E leaves out over a subject or faces. */
    std::int32_t kindNotOverSubjects = 6;

    /** The base kind of each base family 0..4; families 0 and 4 draw theirs. */
    std::array<int, 5> familyKinds { 4, 1, 2, 5, 4 };

    //==============================================================================
    // Blocking layers

    /** The chance of a blocking layer by detail level 0, 1, 2 (any other level: 1's);
        a photo with faces always blocks. */
    std::array<float, 3> blockingChances { 0.25f, 0.75f, 0.9f };
    /** The chance that the first detail layer draws a variant kind. */
    float quickDetailChance = 0.3f;
    /** With a quick detail and a blocking layer: the chance the blocking kind is mixed. */
    float mixedBlockingChance = 0.7f;
    /** With valid region maps: the chance of a blocking layer over the quiet areas. */
    float quietAreasChance = 0.35f;

    //==============================================================================
    // Detail layers

    /** A detail layer's share of the detail strength and the coverage the share is
        divided by (its mask's budget, at most 1). */
    struct DetailShare
    {
        float share;
        float coverage;
    };
    DetailShare onlyDetail { 1.0f, 0.62f };
    DetailShare firstOfTwoDetails { 0.8f, 0.62f };
    DetailShare secondOfTwoDetails { 0.2f, 0.35f };
    /** Over a subject or faces: the chance a second detail layer follows the edges. */
    float selectiveEdgesChance = 0.5f;
    /** Without a subject: the chance a fine layer paints the whole image instead of
        a region, at its share of the strength up to the opacity limit. */
    float wholeImageFineChance = 0.35f;
    float wholeImageOpacityLimit = 0.35f;
    /** Kinds that never follow the subject and, as finishing layers, take no mask. */
    std::vector<std::int32_t> unmaskedKinds { 15, 16, 17 };
    /** Kinds that paint the focal detail over a subject or faces. */
    std::vector<std::int32_t> focalKinds { 18, 19 };

    //==============================================================================
    // Finishing layers

    /** With a finish and a blocking layer: the chance the finish goes on the blocking layer. */
    float finishOnBlockingChance = 0.5f;
    /** How many finishing layers: the number of bounds the draw is not below. */
    std::array<float, 2> finishingCountBands { 0.3f, 0.75f };
    /** Without valid region maps: the chance a finishing layer still takes a mask. */
    float finishingMaskChance = 0.5f;

    //==============================================================================
    // Sizes

    /** Over a subject or faces, a blocking layer's size scales by the subject scale, at least this. */
    float minBlockingSubjectScale = 0.65f;
    /** A focal detail layer that follows the subject: its drawn size times the factor, within the limits. */
    float focusSizeFactor = 0.65f, minFocusSize = 0.045f, maxFocusSize = 0.13f;
    /** Any other detail layer that is not focal: its drawn size times the factor, at most the limit. */
    float supportingSizeFactor = 1.35f, maxSupportingSize = 0.4f;
};
