#pragma once

// The pictures of the picture chooser, the colour-history panel, the palette list
// and the brush previews, drawn by the widget picture generator.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** One named picture: its pixel size and how to draw it. */
struct ChooserPicture
{
    const char* name;
    int width, height;
    std::function<void (juce::Graphics&, float w, float h)> draw;
};

/** Every picture of the chooser family, in one palette with the other widgets. */
std::vector<ChooserPicture> chooserPictures();
