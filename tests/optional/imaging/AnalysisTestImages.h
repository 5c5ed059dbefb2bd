#pragma once

#include "core/formats/ImageFileLoading.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <map>
#include <string>
#include <set>
#include <vector>

/* Small images for the analysis tests: pictures from rows of colour words, and the
   nature photos of mate-backgrounds scaled down. */

namespace analysis_test
{
    inline std::uint32_t rgb (int r, int g, int b, int a = 255)
    {
        return PackedArgb::fromArgb ((std::uint8_t) a, (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b);
    }

    /** An image whose rows are the given rows of colour words. */
    inline SxRef<SxImageRgbaBytes> imageOfRows (const std::vector<std::vector<std::uint32_t>>& rows)
    {
        const int h = (int) rows.size(), w = h > 0 ? (int) rows[0].size() : 0;
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel (rows[(std::size_t) y][(std::size_t) x], x, y);
        return image;
    }

    /** A width x height image of one colour. */
    inline SxRef<SxImageRgbaBytes> filledImage (int w, int h, std::uint32_t colour)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        image->fill (colour);
        return image;
    }

    /** A nature photo, its long side scaled to longSide (area average); null when the
        package is missing. Each photo is decoded once per process. */
    inline SxRef<SxImageRgbaBytes> naturePhoto (const char* name, int longSide)
    {
        static std::map<std::string, SxRef<SxImageRgbaBytes>> decoded;
        auto& photo = decoded[name];
        if (photo == nullptr)
        {
            const juce::File file (juce::String ("/usr/share/backgrounds/mate/nature/") + name);
            photo.reset (file.existsAsFile() ? loadImageFile (file) : nullptr);
        }
        if (photo == nullptr || photo->width < 1 || photo->height < 1)
            return {};
        const float k = (float) longSide / (float) std::max (photo->width, photo->height);
        SxRef<SxImageRgbaBytes> scaled (SxImageRgbaBytes::createBlank (std::max (1, (int) (photo->width * k)),
                                                                       std::max (1, (int) (photo->height * k))));
        scaled->drawScaled (*photo, photo->getPixelRect(), scaled->getPixelRect(), 3);
        return scaled;
    }

    /** The photos the invariants run on. */
    inline std::vector<const char*> samplePhotoNames() { return { "Garden.jpg", "Storm.jpg", "LadyBird.jpg" }; }

    /** The distinct red, green, blue triples of an image (alpha left out). */
    inline std::set<std::uint32_t> distinctColours (const SxImageRgbaBytes& image)
    {
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i < image.getPixelCount(); ++i)
            colours.insert (image.pixels[i] & 0xffffff00u);
        return colours;
    }
}
