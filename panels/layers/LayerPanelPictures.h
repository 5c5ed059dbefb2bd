#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The layer panel's own pictures (row backgrounds, visibility dots, the panel's
    four button pairs, the lock, the name field, the drag shadow, the sub-layer
    menu's highlight and separator, the crop panel's corner handles and apply
    button, the source-image button), drawn by code at the sizes the panel's
    layouts name and cached for the program's life. An unknown name gives an
    invalid image. Message thread. */
juce::Image getLayerPanelPicture (const juce::String& name);

/** Every name getLayerPanelPicture draws. */
juce::StringArray getLayerPanelPictureNames();
