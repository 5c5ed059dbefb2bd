#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws sample dabs of a layer's current brush for the brush widgets of a tool
    strip. The painting effects implement it; the widgets hold it by this interface. */
class BrushPreviewProvider
{
public:
    /** Nothing is owned. */
    virtual ~BrushPreviewProvider() = default;

    /** Fills the image (replaced by a width x height ARGB image) with one dab, or with
        a scatter of multi-brush dabs when multiBrush is set (largeView widens the
        scatter's reference). False when nothing could be drawn. */
    virtual bool renderBrushPreview (juce::Image& out, int width, int height, bool multiBrush, bool largeView) = 0;
};
