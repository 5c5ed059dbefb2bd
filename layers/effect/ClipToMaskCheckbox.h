#pragma once

#include <juce_graphics/juce_graphics.h>

/** The 32 x 32 check-box picture of the "Clip to Mask" row of the painting effects'
    panel: a rounded square, cyan with a dark tick when checked, near black when not,
    with a white outline. */
juce::Image makeClipToMaskCheckboxImage (bool checked);
