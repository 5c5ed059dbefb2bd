#pragma once

#include "core/system/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <array>

class SxImageRgbaBytes;

/** One brush sheet of the knife family as the bundle holds it: its colour picture,
    its normal map (same size) and its frame list. */
struct KnifeSheetSource
{
    juce::String name;                          ///< sheet entry name; frames are named name + "_" + k
    const SxImageRgbaBytes* colour = nullptr;   ///< the sheet picture (not owned)
    const SxImageRgbaBytes* normal = nullptr;   ///< its normal map (not owned)
    juce::String atlasText;                     ///< the sheet's frame list
    float strokeWidthScale = 1.0f;              ///< width scale written for every frame of the sheet
};

/** Two knife sheets packed side by side at half size, with one frame list. */
struct CombinedKnifeAtlas
{
    SxRef<SxImageRgbaBytes> colour;   ///< packed colour pictures (transparent black between them)
    SxRef<SxImageRgbaBytes> normal;   ///< packed normal maps (flat normal between them)
    juce::String atlasText;           ///< the combined frame list (one-line XML property list)
    int frameCount = 0;               ///< frames of both sheets
    int secondSheetX = 0;             ///< left edge of the second sheet in the packed pictures

    /** True when the packing succeeded. */
    bool isValid() const noexcept     { return colour != nullptr && normal != nullptr && frameCount > 0; }
};

/** Packs the two sheets into one atlas so that one render can mix their dabs.

    Each sheet is halved (integer halves, at least 1 pixel) with bilinear filtering;
    sheet 0 goes to x = 0 and sheet 1 to x = halfWidth0 + 4, both at y = 0, into
    pictures of width halfWidth0 + halfWidth1 + 4 and the taller half height. The
    frame list numbers the frames of sheet 0 and then sheet 1, with their rectangles
    moved and scaled into the packed picture; for a preview (whose atlas is later
    read at a quarter scale) the rectangles are divided by 0.25 so that they still
    address the packed picture at its full size.

    An invalid result comes back when either picture of a sheet is missing or
    empty, the two pictures of a sheet differ in size, a frame list is empty, no
    XML or declares fewer than one frame, or memory runs out. A declared frame
    count beyond the keys present is cut to the keys present. */
CombinedKnifeAtlas combineKnifeSheets (const std::array<KnifeSheetSource, 2>& sheets, bool isPreview);
