#pragma once

#include <juce_graphics/juce_graphics.h>

/** The folder the named-image loaders of SxImageComponent and SxImageButton read
    from; the working folder until the application sets another. */
juce::File& namedImageFolder();

/** The picture file of that name inside the named-image folder, decoded; an invalid
    image when it does not load or when the name would leave the folder. */
juce::Image loadNamedImage (const juce::String& name);
