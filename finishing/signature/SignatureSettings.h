#pragma once

#include "core/geometry/StrokePoint.h"
#include "core/geometry/SxPlacement.h"
#include "finishing/signature/SignatureFontChoice.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class SxPropertySet;

/** The stored look of the signature layer. Field defaults are the construction
    values before the random look is drawn. */
struct SignatureSettings
{
    /** How the signature is made (sigStyle). */
    enum Style { typed = 0, drawn = 1 };

    /** The reference frame of the drawn strokes. */
    static constexpr float kDrawFrameWidth = 700.0f;
    /** The reference frame of the drawn strokes. */
    static constexpr float kDrawFrameHeight = 250.0f;

    int sigStyle = typed;                              ///< 0 Type, 1 Paint
    int alignmentMode = 0;                             ///< 0 left, 1 centre, 2 right
    juce::String text { "Signature" };                 ///< the typed signature
    SignatureFontChoice currentSelectedFont;           ///< font item ID: installed font ID - 1; 0 = default font
    int textSpacingMode = 0;                           ///< 0 single, 1 double line spacing
    float mBrushSize = 0.25f;                          ///< dab size 0..1
    float brushThickness = 0.5f;                       ///< dab density 0..1
    float overlayStrength = 0.5f;                      ///< stored, not applied by the render
    juce::String overlayTextureFileName { "Artistic_01" }; ///< stored, not applied by the render
    std::uint32_t sigColor = 0xffffffffu;              ///< paint colour (opaque white)
    float sigColorStrength = 0.9f;                     ///< paint opacity 0..1
    SxPlacement edgePlacement;                         ///< where the signature sits on the image
    std::vector<std::vector<StrokePoint>> drawLists;   ///< drawn strokes in the 700 x 250 frame
    float seed = 0.0f;                                 ///< seed of the dab pattern 0..100
    float sizeVariation = 0.4f;                        ///< dab size jitter
};

/** The key of drawn list i: "signatureDrawList:" without its first i characters for
    i below 18; later lists are keyed "signatureDrawList" + i. */
juce::String signatureDrawListKey (int index);

/** Places the signature at the centre of an image of the size, 700 x 250, orientation 0. */
void placeSignatureDefault (SxPlacement& placement, const StrokePoint& imageSize);

/** Places the signature at the lower right of an image of the size, as an artist signs:
    a box 0.38 x 0.1 of the image's shorter side, that side's 0.04 from the right edge and
    0.03 from the bottom, orientation 0. */
void placeSignatureLowerRight (SxPlacement& placement, const StrokePoint& imageSize);

/** Writes the signature keys in their stored order; the placement in image pixels of
    imageSize. */
void saveSignatureSettings (SxPropertySet& set, const SignatureSettings& settings, const StrokePoint& imageSize);

/** Reads the signature keys: the placement first (centred 700 x 250 when missing),
    then the others with their load defaults (missing colour keys give a fully
    transparent colour; an overlay name loses a ".jpg" or ".png" ending), then the
    drawn lists ("numOfDrawLists" read up to 4096; missing lists load empty). */
void loadSignatureSettings (const SxPropertySet& set, SignatureSettings& settings, const StrokePoint& imageSize);

/** The look as its saved form gives it back: every value the settings keep as a
    float (the real keys, the placement's centre, size and orientation) rounded to
    that float. A render paints this look, so a layer loaded from the saved settings
    paints the same bytes as the layer that saved them. */
SignatureSettings storedSignatureLook (const SignatureSettings& settings);
