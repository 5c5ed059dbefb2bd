#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

class SxPropertySet;

/** How an automatically built selective mask was made, so that it can be rebuilt
    for another photo. Stored under a key prefix P as P + "Mode", "UseCanny",
    "Invert", "BaseThreshold", "BandCount", "BandSpread", "Intersect",
    "SourceStamp", "RegionalRole" (integers; the flags 0 or 1) and
    "RegionalBudget" (float). */
struct SelectMaskRecipe
{
    /** 0 made by hand, 1 random edge or detail mask, 2 subject mask; higher values
        belong to the recipe engine. */
    std::int32_t mode = 0;
    /** Mode 1: an edge mask (true) or a detail mask (false). */
    bool useCanny = true;
    /** The generated mask is inverted. */
    bool invert = false;
    /** Carried for the recipe engine. */
    std::int32_t baseThreshold = 130;
    /** Carried for the recipe engine; a subject mask sets 1. */
    std::int32_t bandCount = 3;
    /** Carried for the recipe engine. */
    std::int32_t bandSpread = 25;
    /** Carried for the recipe engine. */
    std::int32_t intersect = 0;
    /** Image stamp of the photo the mask was generated from (0 = none). */
    std::int32_t sourceStamp = 0;
    /** Carried for the recipe engine; 0..7. */
    std::int32_t regionalRole = 0;
    /** Carried for the recipe engine; 0..1. */
    float regionalBudget = 1.0f;
};

/** Sets every field to its default. */
void resetSelectMaskRecipe (SelectMaskRecipe& recipe);

/** Writes all ten keys under the prefix. */
void saveSelectMaskRecipe (const SelectMaskRecipe& recipe, SxPropertySet& set, const juce::String& prefix);

/** Resets the recipe, then reads the keys only when prefix + "Mode" is present;
    integers other than 0 are true, regionalRole is kept to 0..7 and
    regionalBudget to 0..1 (a budget that is not a number reads as 1). */
void loadSelectMaskRecipe (SelectMaskRecipe& recipe, const SxPropertySet& set, const juce::String& prefix);
