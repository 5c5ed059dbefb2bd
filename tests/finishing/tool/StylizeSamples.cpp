// stylize_samples: renders a photo in every colour mode of the stylized colour
// renderer, for a person to look at.
//
//   stylize_samples [photo] [output folder]
//
// Writes mode-0-original.png ... mode-6-enhanced-source-variation.png and
// direct-colors.png into the folder (default "stylize-samples"). The photo
// defaults to one of the nature backgrounds installed with the desktop.

#include "finishing/stylize/StylizedRenderer.h"
#include "tests/support/PictureFiles.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>

namespace
{
    // Copies the picture into a matrix whose channels run red, green, blue, alpha, not OpenCV's
    // customary blue-first order. writePng reads them back in the same order, so the two must
    // change together.
    cv::Mat toMat (const juce::Image& source)
    {
        // A single known pixel format whatever the photo was; getPixelColour then undoes JUCE's
        // premultiplied storage, so the matrix holds straight colour values.
        const juce::Image image = source.convertedToFormat (juce::Image::ARGB);
        cv::Mat out (image.getHeight(), image.getWidth(), CV_8UC4);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const juce::Colour c = data.getPixelColour (x, y);
                out.at<cv::Vec4b> (y, x) = { c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha() };
            }
        return out;
    }

    bool writePng (const cv::Mat& rgba, const juce::File& file)
    {
        // The pixels start uncleared, which is fine only because the loops below set each one.
        juce::Image image (juce::Image::ARGB, rgba.cols, rgba.rows, false);
        {
            // The inner block ends the write access before the image is encoded, so the save sees
            // the finished pixels.
            juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < rgba.rows; ++y)
                for (int x = 0; x < rgba.cols; ++x)
                {
                    const cv::Vec4b p = rgba.at<cv::Vec4b> (y, x);
                    data.setPixelColour (x, y, juce::Colour (p[0], p[1], p[2], p[3]));
                }
        }
        return savePngFile (image, file);
    }
}

int main (int argc, char** argv)
{
    const juce::File photoFile (argc > 1 ? juce::String::fromUTF8 (argv[1])
                                         : juce::String ("/usr/share/backgrounds/mate/nature/Garden.jpg"));
    // getChildFile resolves a relative name against the working directory and takes an absolute
    // path as it is.
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 2 ? juce::String::fromUTF8 (argv[2])
                                                                                               : juce::String ("stylize-samples"));
    const juce::Image photo = juce::ImageFileFormat::loadFrom (photoFile);
    if (! photo.isValid())
    {
        std::fprintf (stderr, "stylize_samples: cannot read %s\n", photoFile.getFullPathName().toRawUTF8());
        return 1;
    }
    folder.createDirectory();
    const cv::Mat image = toMat (photo);

    // Indexed by colour mode and used in the file names, so the order has to follow the mode
    // numbers and the length the loop bound of 7.
    const char* const names[] = { "original", "source-variation", "artistic-palette", "saturated-original",
                                  "expressive-original", "color-wash", "enhanced-source-variation" };
    StylizedRenderer::Settings settings;
    settings.variationSeed = 7;
    StylizedRenderer::Output previous;
    for (int mode = 0; mode < 7; ++mode)
    {
        settings.colorMode = mode;
        // Mode 0 has no predecessor and passes null; modes 1 to 6 receive the output of the mode
        // just before, for example mode 3 gets that of mode 2.
        StylizedRenderer::Output out = StylizedRenderer::stylize (image, cv::Mat(), settings, mode == 0 ? nullptr : &previous);
        if (out.image.empty())
        {
            std::fprintf (stderr, "stylize_samples: mode %d failed: %s\n", mode, out.error.c_str());
            return 1;
        }
        const auto file = folder.getChildFile ("mode-" + juce::String (mode) + "-" + names[mode] + ".png");
        if (! writePng (out.image, file))
            return 1;
        std::printf ("%s: %d regions / %d source colors\n", file.getFullPathName().toRawUTF8(), (int) out.regionCount,
                     (int) out.grouping->palette.size());
        // The move comes last because the save and the printed counts above still read from this
        // output.
        previous = std::move (out);
    }

    // The loop leaves the colour mode at 6, so it is set back to 0 here. The variation seed stays
    // at 7, and null is passed so that this render does not build on mode 6.
    settings.simplificationEnabled = false;
    settings.colorMode = 0;
    const auto direct = StylizedRenderer::stylize (image, cv::Mat(), settings, nullptr);
    const auto file = folder.getChildFile ("direct-colors.png");
    if (direct.image.empty() || ! writePng (direct.image, file))
        return 1;
    std::printf ("%s: direct colors / %d source colors\n", file.getFullPathName().toRawUTF8(), (int) direct.grouping->palette.size());
    return 0;
}
