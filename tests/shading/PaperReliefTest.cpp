/*
 * Runs the paper, gouache and realism reliefs, the canvas displacement and the fibre texture
 * against a small content bundle built in memory. Helpers encode formula-made grey images as PNG
 * entries, and each test puts the finished bundle in place before calling a filter. The filters
 * receive only group and entry names, so the bundle object has to stay in scope while they run.
 * Results are compared as whole pixel arrays with an untouched picture or a second run.
 */
#include "content/ContentBundleWriter.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/filters/AlphaTextureFilters.h"
#include "imaging/filters/DisplacementFilters.h"
#include "shading/pencil/PaperRelief.h"
#include "tests/core/BundleInMemory.h"

#include <gtest/gtest.h>

#include <functional>

using PackedArgb::fromArgb;

namespace
{
    // Each value is cut to a byte, so the callback has to stay within 0..255. PNG is lossless, so
    // the filters can read back the exact greys that the formulas produce.
    juce::MemoryBlock greyPng (int w, int h, const std::function<int (int, int)>& value)
    {
        juce::Image image (juce::Image::RGB, w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto v = (juce::uint8) value (x, y);
                image.setPixelAt (x, y, juce::Colour (v, v, v));
            }
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    /** A bundle of ridged papers, canvases and fibres, kept small. */
    juce::MemoryBlock paperBundle()
    {
        ContentBundleWriter writer;
        for (int n = 1; n <= 4; ++n)
        {
            // The factor n changes the slant of the ridges, so the four papers of a family differ
            // from each other. The values run from 0 to 210: x = 3, y = 1, n = 2 gives 5 * 30 =
            // 150.
            auto ridges = greyPng (32, 32, [n] (int x, int y) { return ((x + y * n) % 8) * 30; });
            writer.addEntry ("Papers", "Paper" + juce::String (n), ridges);
            writer.addEntry ("Papers", "Gouche" + juce::String (n), ridges);
            writer.addEntry ("Papers", "Realism-" + juce::String (n), ridges);
        }
        // Column 0 is exactly 0 here, and the fibre test below depends on that to darken its first
        // value fully.
        writer.addEntry ("Papers", "Fibers", greyPng (16, 16, [] (int x, int) { return x * 16; }));
        writer.addEntry ("Oil_Effect_General", "Canvas", greyPng (16, 16, [] (int x, int y) { return ((x / 2 + y / 2) % 2) * 200; }));
        juce::MemoryOutputStream out;
        writer.writeTo (out, false);
        return out.getMemoryBlock();
    }

    // Red follows x and green follows y, so no two pixels are equal and a filter that merely moves
    // pixels still shows up in a comparison.
    SxRef<SxImageRgbaBytes> picture()
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (48, 40));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x)
                image->setPixel (fromArgb (255, (std::uint8_t) (100 + x), (std::uint8_t) (80 + y), 120), x, y);
        return image;
    }

    std::vector<std::uint32_t> wordsOf (const SxImageRgbaBytes& image)
    {
        return { image.pixels, image.pixels + image.getPixelCount() };
    }
}

TEST (PaperRelief, ReliefsLightThePictureFromBundlePapers)
{
    const coretest::BundleInMemory bundle (paperBundle());
    const auto original = picture();

    using Relief = std::function<void (SxImageRgbaBytes&, int)>;
    // The wrappers give the three reliefs one signature, so a single loop can hold them to the
    // same rules.
    const Relief reliefs[] = {
        [] (SxImageRgbaBytes& image, int seed) { applyPaperRelief (image, seed, 1.0f, "Papers", "Paper", 1.0f); },
        [] (SxImageRgbaBytes& image, int seed) { applyGouacheRelief (image, seed, 1.0f, 1.0f, "Papers", true, 0.5f); },
        [] (SxImageRgbaBytes& image, int seed) { applyRealismRelief (image, seed, 1.0f, 1.0f, "Papers"); },
    };
    int index = 0;
    for (const auto& relief : reliefs)
    {
        // The reliefs write into the image they are given, so each run needs its own copy.
        auto a = picture(), b = picture(), c = picture();
        relief (*a, 4);
        relief (*b, 4);
        relief (*c, 77);
        EXPECT_NE (wordsOf (*a), wordsOf (*original)) << index;
        EXPECT_EQ (wordsOf (*a), wordsOf (*b)) << index;   // the seed picks the papers and their mix
        for (std::size_t i = 0; i < a->getPixelCount(); ++i)
            ASSERT_EQ (PackedArgb::getAlpha (a->pixels[i]), 255);
        ++index;
    }

    // Missing papers leave the picture unchanged.
    auto kept = picture();
    // The three calls share one picture, so a change made by any of them would reach the
    // comparison.
    applyPaperRelief (*kept, 1, 1.0f, "Papers", "NoSuchPaper", 1.0f);
    applyRealismRelief (*kept, 1, 1.0f, 1.0f, "NoSuchGroup");
    applyGouacheRelief (*kept, 1, 1.0f, 1.0f, "NoSuchGroup", false, 1.0f);
    EXPECT_EQ (wordsOf (*kept), wordsOf (*original));
}

TEST (PaperRelief, BundleTexturesOfTheImageFilters)
{
    const coretest::BundleInMemory bundle (paperBundle());

    // Canvas displacement moves pixels and smooths them with a median.
    const auto source = picture();
    auto displaced = sxAdopt (SxImageRgbaBytes::createBlank (48, 40));
    canvasTextureDisplace (*source, *displaced, 4.0f);
    EXPECT_NE (wordsOf (*displaced), wordsOf (*source));

    // Fibres: dark values multiplied by the fibre, 128 kept, the strength scales.
    auto values = sxAdopt (SxImageAlphaByte::createBlank (16, 1));
    // The row is 16 wide like the fibre texture. In column 5 that texture holds 5 * 16 = 80, yet
    // the value there has to stay at 128.
    for (int x = 0; x < 16; ++x)
        values->pixels[x] = 60;   // dark-peak curve gives 128
    values->pixels[0] = 10;       // gives 96
    applyFibreTexture (*values, "Papers", 1.0f);
    EXPECT_EQ (values->pixels[5], 128);
    EXPECT_EQ (values->pixels[0], 0);   // fibre 0 at the left edge darkens fully
}
