#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The scrollers' slim scroll bars: no arrow buttons, no track, a rounded thumb
    with a faint shade on its inner half and a thin dark outline. */
class SxScrollerLookAndFeel : public juce::LookAndFeel_V2
{
public:
    /** Draws nothing. */
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool) override {}

    /** The background, then the thumb (when it has a size). */
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    /** Twice the smaller of the bar's width and height. */
    int getMinimumScrollbarThumbSize (juce::ScrollBar& bar) override;

    /** 0: the owners choose the thickness. */
    int getDefaultScrollbarWidth() override                    { return 0; }

    /** The bar's thickness plus 2. */
    int getScrollbarButtonSize (juce::ScrollBar& bar) override;
};
