#pragma once

class SxPropertySet;

/** The settings of an abrasion layer. */
struct AbrasionSettings
{
    int combineMode = 0;              ///< stored only
    float threshold = 0.0f;           ///< wear-through: wear amount; relief: amount of the worn patches
    float mVariation = 0.0f;          ///< stored only; the wear seed's default on load
    int wearSeed = 0;                 ///< seed of the wear mask and the worn patches
    float effectiveSoftness = 0.0f;   ///< stored only
    bool selectiveMaskEnabled = false; ///< the selective mask is the base of the abrasion mask
    bool selectiveMaskInverted = false; ///< that base is inverted
    int styleMode = 0;                ///< 0 wear through, 1 texture relief
    int textureStyle = 0;             ///< relief texture 0..5
    float textureScale = 0.45f;       ///< size of the relief texture tiles
    float textureDepth = 0.35f;       ///< relief strength ("Relief")
    float wearDepth = 0.6f;           ///< how far worn patches plane the relief down (0: no wear)
    float textureVariation = 0.0f;    ///< mix of full and shallow relief, 0..1
    int textureReliefSeed = 11;       ///< seed of the relief variation mask
    float rubThrough = 1.0f;          ///< paint loss on worn tips (always 1 after a load)
};

/** Writes "combineMode", "threshold", "mVariation", "wearSeed", "effectiveSoftness",
    "selectiveMaskEnabled", "selectiveMaskInverted", "styleMode", "textureStyle",
    "textureScale", "textureDepth", "wearDepth", "textureVariation",
    "textureReliefSeed" and "rubThrough". */
void saveAbrasionSettings (const AbrasionSettings& settings, SxPropertySet& set);

/** Reads them: missing keys (or values that are no finite numbers) take the load
    defaults (0, the texture scale 0.45, depth 0.35, wear depth 0.6, relief seed 11;
    the wear seed int (mVariation x 1000) of the same set); the texture style is
    clamped to 0..5 and the variation to 0..1; the rub-through becomes 1. */
void loadAbrasionSettings (AbrasionSettings& settings, const SxPropertySet& set);

/** A random look, drawn in this order from the process-wide generator: combine mode,
    threshold, mVariation, wear seed, softness, style, texture, scale, depth, wear
    depth (0 with chance 0.75, else a second draw), variation, relief seed. */
void randomizeAbrasionSettings (AbrasionSettings& settings);
