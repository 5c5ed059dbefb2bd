#pragma once

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "presets/analysis/ModelFiles.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

/* The tiny stand-in models of the analysis tests, written once per test run by
   make_test_models.py (python3-onnx) into a temporary folder:
     good/     working stand-ins of all three models
     wrong/    loadable models with outputs of the wrong shape
     damaged/  files of the right names holding no network
     huge/     files of the right names larger than any model may be
     empty/    no model files at all
   Without a model the face detection takes the system's face cascade; a test
   that wants no cascade either points its folder at "empty" (SystemCascadeFolder).
   A test points the program folder (VELMORIA_PROGRAM_DIR) at one of them. */
namespace analysistest
{
    /** The folder with the five sets; fails the test when the models can't be made. */
    const juce::File& modelRoot();

    /** Points the program folder at the named set and forgets every cached model. */
    void useModelSet (const char* name);

    /** Points the system folder of the face cascade elsewhere (a folder without one:
        no cascade at all) while it lives, then back to the system's. */
    struct SystemCascadeFolder
    {
        explicit SystemCascadeFolder (const juce::File& folder) { ModelFiles::setSystemCascadeFolderForTesting (folder); }
        ~SystemCascadeFolder() { ModelFiles::setSystemCascadeFolderForTesting ({}); }
        SystemCascadeFolder (const SystemCascadeFolder&) = delete;
        SystemCascadeFolder& operator= (const SystemCascadeFolder&) = delete;
    };

    /** A blank opaque image of one colour. */
    inline SxRef<SxImageRgbaBytes> makeFilled (int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (width, height));
        const std::uint32_t word = PackedArgb::fromArgb (255, r, g, b);
        for (size_t i = 0; i < (size_t) width * (size_t) height; ++i)
            image->pixels[i] = word;
        return image;
    }

    /** Paints a rectangle [x0, x1) x [y0, y1) of one colour. */
    inline void fillRect (SxImageRgbaBytes& image, int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        const std::uint32_t word = PackedArgb::fromArgb (255, r, g, b);
        for (int y = std::max (y0, 0); y < std::min (y1, image.height); ++y)
            for (int x = std::max (x0, 0); x < std::min (x1, image.width); ++x)
                image.pixels[(size_t) y * (size_t) image.width + (size_t) x] = word;
    }
}
