#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class SxImageRgbaBytes;

/** One entry of the brush-style table: where the style's sheet and atlas text live
    in the content bundle and how the style scales density, size and bristles. */
struct BrushStyleEntry
{
    juce::String group;         ///< bundle group of the sheet and the atlas text
    juce::String sheetEntry;    ///< entry of the sheet picture
    juce::String atlasEntry;    ///< entry of the atlas text
    float density = 1.0f;       ///< factor on the dab grid density
    float size = 1.0f;          ///< factor on the dab size
    float bristle = 1.0f;       ///< factor on the canvas strength of the dabs
};

/** The values the brush sheet of a style brings along with its picture. */
struct StyleBrushSheet
{
    SxImageRgbaBytes* image = nullptr;  ///< the sheet picture (the caller owns one reference); null when missing
    juce::String atlasText;             ///< the frame list
    float density = 1.0f;               ///< the style's density factor
    float size = 1.0f;                  ///< the style's size factor
    float bristle = 1.0f;               ///< the style's bristle factor
};

/** The brush styles of the base painting effect, in the order of its style index. */
std::vector<BrushStyleEntry> allaPrimaBrushStyles();

/** Loads one style of a table: the entry at `index` (clamped into the table), its
    atlas text and, when the atlas text is there, its sheet picture. With
    `useSmallSheets`, sheets of the "Brushes_02" group come from "Brushes_02_Small"
    (previews). The style's size factor is multiplied by `sizeFactor`. An empty
    table gives an empty result. */
StyleBrushSheet loadBrushStyleSheet (const std::vector<BrushStyleEntry>& table, int index,
                                     bool useSmallSheets, float sizeFactor = 1.0f);

/** The text of a content-bundle entry; empty when it is missing. */
juce::String loadBundleText (const juce::String& group, const juce::String& entry);
