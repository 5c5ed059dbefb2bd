/*
 * Paints a scroll bar in layers: background, rounded thumb, a faint shade over half of the thumb,
 * then a thin outline. One path serves fill, shade and outline, so they share the same edge.
 */
#include "widgets/scroll/SxScrollerLookAndFeel.h"

void SxScrollerLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                           bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    g.setColour (bar.findColour (juce::ScrollBar::backgroundColourId));
    g.fillRect (x, y, width, height);

    // Without a thumb only the background is drawn.
    if (thumbSize <= 0)
        return;

    // Bars at least 16 px thick get a wider margin. At 12 px the margin is 1, the thumb 10 px
    // thick and its radius 5; at 16 px they are 2, 12 and 6.
    const int indent = juce::jmin (width, height) >= 16 ? 1 : 0;
    const float t = (float) (indent + 1);
    juce::Path thumb;
    if (vertical)
        thumb.addRoundedRectangle ((float) x + t, (float) thumbStart + t, (float) width - 2 * t, (float) thumbSize - 2 * t,
                                   ((float) width - 2 * t) / 2.0f);
    else
        thumb.addRoundedRectangle ((float) thumbStart + t, (float) y + t, (float) thumbSize - 2 * t, (float) height - 2 * t,
                                   ((float) height - 2 * t) / 2.0f);

    g.setColour (bar.findColour (juce::ScrollBar::thumbColourId));
    g.fillPath (thumb);

    {
        // The saved state confines the clip to the shade; otherwise it would also cut the outline
        // in half.
        juce::Graphics::ScopedSaveState state (g);
        if (vertical)
        {
            // Subtracting the halved width keeps odd sizes covered: 11 px gives a clip 6 px wide
            // starting at 5.
            g.reduceClipRegion (x + width / 2, y, width - width / 2, height);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x10000000), (float) x + (float) width * 0.6f, 0.0f,
                                                     juce::Colours::transparentBlack, (float) (x + width), 0.0f, false));
        }
        else
        {
            g.reduceClipRegion (x, y + height / 2, width, height - height / 2);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x10000000), 0.0f, (float) y + (float) height * 0.6f,
                                                     juce::Colours::transparentBlack, 0.0f, (float) (y + height), false));
        }
        g.fillPath (thumb);
    }

    g.setColour (juce::Colour (0x4c000000));
    g.strokePath (thumb, juce::PathStrokeType (0.4f));
}

int SxScrollerLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& bar)
{
    // A bar 12 px thick keeps its thumb at least 24 px long, so it stays longer than it is wide.
    return 2 * juce::jmin (bar.getWidth(), bar.getHeight());
}

int SxScrollerLookAndFeel::getScrollbarButtonSize (juce::ScrollBar& bar)
{
    // The buttons draw nothing but still take up room, which keeps the thumb clear of the bar's
    // ends: 14 px at each end for a 12 px bar.
    return (bar.isVertical() ? bar.getWidth() : bar.getHeight()) + 2;
}
