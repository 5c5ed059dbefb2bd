#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The main window's own pictures (top-bar icons, panel arrows, the splitter, the
    top bar's shadow, the canvas view's drop hint and the product picture), drawn
    by code at twice the size they are shown at and cached for the program's life.
    An unknown name gives an invalid image. Message thread. */
juce::Image getShellPicture (const juce::String& name);

/** Every name getShellPicture draws. */
juce::StringArray getShellPictureNames();
