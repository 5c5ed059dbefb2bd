#pragma once

#include "tests/support/PictureFiles.h"

#include "core/formats/ImageFileLoading.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cstdio>

/* What the sample tools of the optional imaging share: `tool [photo] [output folder]`,
   the photo scaled down to a working size, full-size crops and PNG files. */
namespace sampletool
{
    /** The photo named by the first argument, else one of the nature backgrounds
        installed with the desktop. */
    inline juce::File photoFile (int argc, char** argv)
    {
        return juce::File (argc > 1 ? juce::String::fromUTF8 (argv[1]) : juce::String ("/usr/share/backgrounds/mate/nature/Garden.jpg"));
    }

    /** The folder named by the second argument, else the default name, under the
        working directory; made if missing. */
    inline juce::File outputFolder (int argc, char** argv, const char* defaultName)
    {
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 2 ? juce::String::fromUTF8 (argv[2])
                                                                                             : juce::String (defaultName));
        folder.createDirectory();
        return folder;
    }

    /** The photo scaled so its longer side is at most the edge (never enlarged), drawn
        at the given resampling quality; null after a message naming the program when
        the file can't be read. */
    inline SxRef<SxImageRgbaBytes> loadScaledPhoto (const juce::File& file, int edge, const char* program, int quality = 3)
    {
        auto full = sxAdopt (loadImageFile (file));
        if (full == nullptr)
        {
            std::fprintf (stderr, "%s: cannot read %s\n", program, file.getFullPathName().toRawUTF8());
            return {};
        }
        const float factor = std::min (1.0f, (float) edge / (float) std::max (full->width, full->height));
        const int w = std::max ((int) ((float) full->width * factor), 1), h = std::max ((int) ((float) full->height * factor), 1);
        auto scaled = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        scaled->drawScaled (*full, full->getPixelRect(), scaled->getPixelRect(), quality);
        return scaled;
    }

    /** The w x h part of the image at (x, y), at full size; past the image's edge its
        last row and column repeat. */
    inline SxRef<SxImageRgbaBytes> crop (const SxImageRgbaBytes& image, int x, int y, int w, int h)
    {
        auto part = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                part->setPixel (image.getPixel (std::min (x + i, image.width - 1), std::min (y + j, image.height - 1)), i, j);
        return part;
    }

    inline bool write (const SxImageRgbaBytes& image, const juce::File& folder, const juce::String& name)
    {
        return writePngFile (toJuceImage (image), folder.getChildFile (name));
    }
}
