#pragma once

#include <juce_graphics/juce_graphics.h>

#include <iostream>

/* Writing the pictures that tests and look-at programs make as PNG files. */

/** Writes the image as a PNG file, replacing the file there; false when it can't. */
inline bool savePngFile (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

/** savePngFile, saying what it did: "wrote <path>" on stdout, or "could not write
    <path>" on stderr. */
inline bool writePngFile (const juce::Image& image, const juce::File& file)
{
    const bool ok = savePngFile (image, file);
    if (ok)
        std::cout << "wrote " << file.getFullPathName() << std::endl;
    else
        std::cerr << "could not write " << file.getFullPathName() << std::endl;
    return ok;
}
