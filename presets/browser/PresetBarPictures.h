#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset browser's pictures (thumbnail shadow, delete and star buttons, the
    layer-preset badge, the style-bar segments and tab bar, the save, delete and
    randomize tools, the hide and show arrows, the category tile's shadow and
    frame), drawn by code at twice the size they are shown at and cached for the
    program's life. A name this set does not draw comes from the widget toolkit's
    picture table; an unknown name gives an invalid image. Message thread. */
juce::Image getPresetBarPicture (const juce::String& name);

/** Every name getPresetBarPicture draws itself. */
juce::StringArray getPresetBarPictureNames();
