#pragma once

#include "layers/SettingKeyTable.h"

#include <juce_core/juce_core.h>

class SxPropertySet;

/** The saved look of a painting effect: what its stroke, canvas, colour and relief
    controls set, with a new layer's values. The effect holds it as a value; a render
    paints from a copy of it taken as the render starts, so a control moved while a
    picture is painted changes the next picture, never half of this one.

    keys() is the one table of keys that saves, loads and resets it (the keys from
    "seed" to "spill", in the order they are written). The recipe blend and the
    detail size are stored by the effect at their own places among its other keys. */
struct PaintingLook
{
    float specialRecipeBlend = 0.0f;      ///< 0 < value < 1 switches to the recipe-blend composite
    float detailBrushSize = 0.15f;        ///< dab size inside the focus ellipses
    bool initialFill = true;              ///< manual-edit fill flag
    int autoBrushSize = 0;                ///< stored; read by subclasses
    int strokeFillStyle = 0;              ///< 0 full, 1 brush, 2 selective mask
    bool conformToMask = false;           ///< clip strokes to the selective mask
    float mBrushSize = 0.25f;             ///< stroke size 0..1
    float brushThickness = 0.75f;         ///< stroke density 0..1
    int brushStyle = 1;                   ///< index into the brush-style table
    float mVariation = 0.125f;            ///< dab size variation
    float seed = 0.0f;                    ///< stroke seed 0..100 (rounded when used)
    float canvasDepth = 0.25f;            ///< canvas relief 0..1
    float overlayStrength = 0.0f;         ///< artistic finish strength 0..1
    juce::String overlayTextureFileName { "Artistic_01" }; ///< artistic finish entry
    float saturation = 0.0f;              ///< colour enhance 0..1
    float strokeColorShift = 0.0f;        ///< colour variation of the multi-brush dabs
    float hueShift = 0.0f;                ///< stored; read by subclasses
    float bristleStrength = 0.35f;        ///< canvas strength of the dabs
    float bristleDepth = 0.35f;           ///< depth of the bristle relief
    float spill = 0.0f;                   ///< paint spill of the sprite renderer

    /** The keys from "seed" to "spill" with their load defaults and the reset values
        every effect of the family shares. The process-wide manual-brush values are
        saved and loaded among them (a reset leaves them, the fill flag, the automatic
        size and the bristle strength alone). */
    static const SettingKeyTable<PaintingLook>& keys();

    /** Holds the numbers as a snapshot or a file keeps them (clamped to their ranges,
        through the same keys and conversions a save and a load go through), so that
        the picture painted now is the one an undo, a redo or a reopened file gives
        back. Called where a look is drawn or changed by a control. */
    void keepAsStored();

    /** The stored recipe blend, held to 0..1 (0 when missing or no finite number). */
    static float readRecipeBlend (const SxPropertySet& set);
    /** The stored detail size (0.15 when missing or no finite number). */
    static float readDetailBrushSize (const SxPropertySet& set);
};
