#pragma once

#include "layers/LayerControls.h"

class VelmoriaEffect;

/** The painting effects' pages and the rows their "Adjust" pages share, bound to an
    effect's look: the fill style, the selective mask holder with Clip to Mask, the
    stroke, brush, colour and bristle sliders and the artistic finish. The effect owns
    one (`controlRows`); a page builder adds the rows it wants in the order it wants
    them, and the effect hears their changes. */
class PaintingControlRows
{
public:
    /** Rows of the effect (not owned; outlives this). */
    explicit PaintingControlRows (VelmoriaEffect& effect) noexcept : effect (effect) {}

    /** The effect's first tab page, or null while it has no controls. */
    LayerTabPage* firstPage() const;
    /** Titles the first page "Adjust" and returns it, or null. */
    LayerTabPage* beginAdjustPage() const;
    /** A control of the effect's pages, of its panel or of a tool's option strip by
        its ID, or null. */
    juce::Component* findControl (const juce::String& id) const;

    /** The "Fill Style" segment row with the three titles. */
    LayerControlRow fillStyleRow (const juce::StringArray& titles) const;
    /** The "maskHolder" row of the height with the "Selective Mask" button. */
    static LayerControlRow selectiveMaskRow (int height);
    /** Adds the "Clip to Mask" check box to the mask holder row (not with the compact
        mask bar) and sizes the holder for it. */
    void addClipToMask (LayerControlRow& holder) const;

    /** The first rows of a stroke effect's "Adjust" page: the fill style (Full, Brush,
        Selective Mask), the selective mask row with Clip to Mask, and the Stroke Size
        and Stroke Volume sliders. */
    void addStrokeOpeningRows (LayerTabPage& page) const;
    /** The Brush Style chooser and Canvas Strength rows, then addColourAndBristleRows. */
    void addBrushLookRows (LayerTabPage& page) const;
    /** The Color Enhance and Color Variation pair and the Bristle Strength and Bristle
        Depth pair. */
    void addColourAndBristleRows (LayerTabPage& page) const;
    /** The Artistic Finish row: its strength slider and its picture chooser. */
    void addArtisticFinishRow (LayerTabPage& page) const;

private:
    VelmoriaEffect& effect;
};
