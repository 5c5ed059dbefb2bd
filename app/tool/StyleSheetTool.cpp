// Lays a photo and its paintings out on one sheet for a person to look at:
// every picture fitted into a common tile with its name under it, then the same
// crop of each at 100 % (taken around the photo's most detailed spot).
// Usage: velmoria_style_sheet <sheet.png> <photo> <name>=<painting> ...

#include "core/formats/ImageFileLoading.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    constexpr int kTile = 560;        // the fitted pictures' longer side
    constexpr int kCrop = 400;        // the side of the 100 % crops
    constexpr int kColumns = 3;
    constexpr int kGap = 12;
    // Height reserved under each picture for its name, and also for each of the two headings.
    constexpr int kLabel = 28;

    struct Entry
    {
        juce::String name;
        juce::Image image;
    };

    /** The centre of the window of the crop's size whose luma varies most (a coarse search). */
    juce::Point<int> busiestSpot (const juce::Image& image)
    {
        const int w = image.getWidth(), h = image.getHeight();
        // With a 400 pixel window the step is 100, so neighbouring windows overlap by three
        // quarters and detail on one window's edge falls well inside another.
        const int step = juce::jmax (8, kCrop / 4);
        // The image centre is the answer when a side is shorter than the window, because the loops
        // below then never run.
        juce::Point<int> best { w / 2, h / 2 };
        // Variance is not below zero beyond rounding error, so starting at -1 lets the first
        // window win even in a flat image.
        double bestScore = -1.0;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int cy = kCrop / 2; cy + kCrop / 2 <= h; cy += step)
            for (int cx = kCrop / 2; cx + kCrop / 2 <= w; cx += step)
            {
                double sum = 0.0, sq = 0.0;
                int n = 0;
                // Every fourth pixel each way is enough to rank windows: 100 x 100 samples instead
                // of 160000 pixels.
                for (int y = cy - kCrop / 2; y < cy + kCrop / 2; y += 4)
                    for (int x = cx - kCrop / 2; x < cx + kCrop / 2; x += 4)
                    {
                        const auto c = data.getPixelColour (x, y);
                        const double l = 0.299 * c.getRed() + 0.587 * c.getGreen() + 0.114 * c.getBlue();
                        sum += l;
                        sq += l * l;
                        ++n;
                    }
                // Variance as the mean of squares minus the square of the mean: half the samples
                // at 0 and half at 200 give 20000 - 10000 = 10000.
                const double mean = sum / n, score = sq / n - mean * mean;
                // The strict comparison keeps the first of equal windows, the topmost and then the
                // leftmost, so repeated runs pick the same spot.
                if (score > bestScore)
                {
                    bestScore = score;
                    best = { cx, cy };
                }
            }
        return best;
    }

    void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
    {
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font (18.0f));
        g.drawText (text, area, juce::Justification::centred, true);
    }
}

// Loads every picture before laying out, and touches the target only at the end. Exit codes: 0
// done, 2 usage, 3 unreadable picture, 4 sheet not written.
int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: velmoria_style_sheet <sheet.png> <photo> <name>=<painting> ...\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    std::vector<Entry> entries;
    for (int i = 2; i < argc; ++i)
    {
        juce::String arg { juce::CharPointer_UTF8 (argv[i]) }, name ("photo");
        if (i > 2)
        {
            // Splits at the first "=", so a path may contain one but a name may not: "oil=a=b.png"
            // gives "oil" and "a=b.png".
            name = arg.upToFirstOccurrenceOf ("=", false, false);
            arg = arg.fromFirstOccurrenceOf ("=", false, false);
        }
        SxRef<SxImageRgbaBytes> picture (sxAdopt (loadImageFile (cwd.getChildFile (arg))));
        if (picture == nullptr)
        {
            std::cerr << "velmoria_style_sheet: cannot read " << arg << "\n";
            return 3;
        }
        entries.push_back ({ name, toJuceImage (*picture) });
    }

    // The photo is the first entry and sets the measures for all. The reference stays valid only
    // while nothing more is added to the vector.
    const auto& photo = entries.front().image;
    const int pw = photo.getWidth(), ph = photo.getHeight();
    // A small photo is enlarged as well. One of 4000 x 3000 gives a tile of 560 x 420.
    const double fit = (double) kTile / juce::jmax (pw, ph);
    const int tw = juce::roundToInt (pw * fit), th = juce::roundToInt (ph * fit);
    const int crop = juce::jmin (kCrop, pw, ph);
    const int rows = ((int) entries.size() + kColumns - 1) / kColumns;
    // As many crops as fit in the width of the tile columns: 3 * 572 / 412 gives 4. The minimum of
    // 1 keeps a very narrow photo from causing a division by zero below.
    const int cropColumns = juce::jmax (1, (kColumns * (tw + kGap)) / (crop + kGap));
    const int cropRows = ((int) entries.size() + cropColumns - 1) / cropColumns;
    const int width = juce::jmax (kColumns * (tw + kGap), cropColumns * (crop + kGap)) + kGap;
    const int fittedHeight = rows * (th + kLabel + kGap);
    // Must match the positions used in the drawing loop. Four entries with 560 x 420 tiles need 12
    // + 28 + 920 + 28 + 440 + 12 = 1440.
    const int height = kGap + kLabel + fittedHeight + kLabel + cropRows * (crop + kLabel + kGap) + kGap;

    juce::Image sheet (juce::Image::RGB, width, height, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xffe8e6e1));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    drawLabel (g, "Fitted to " + juce::String (tw) + " x " + juce::String (th), { 0, kGap, width, kLabel });

    const auto spot = busiestSpot (photo);
    // The crop is no larger than either photo side, so the upper limits cannot go negative.
    const juce::Rectangle<int> cropArea (juce::jlimit (0, pw - crop, spot.x - crop / 2), juce::jlimit (0, ph - crop, spot.y - crop / 2),
                                         crop, crop);
    const int cropTop = kGap + kLabel + fittedHeight;
    drawLabel (g, "At 100 %: " + juce::String (crop) + " x " + juce::String (crop) + " from (" + juce::String (cropArea.getX())
                      + ", " + juce::String (cropArea.getY()) + ")", { 0, cropTop, width, kLabel });

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];
        const int column = (int) i % kColumns, row = (int) i / kColumns;
        const juce::Rectangle<int> tile (kGap + column * (tw + kGap), kGap + kLabel + row * (th + kLabel + kGap), tw, th);
        // A painting of another size is drawn at the photo's placement all the same.
        g.drawImage (e.image, tile.toFloat(), juce::RectanglePlacement::stretchToFit);
        drawLabel (g, e.name, { tile.getX(), tile.getBottom(), tw, kLabel });

        const int cc = (int) i % cropColumns, cr = (int) i / cropColumns;
        const juce::Rectangle<int> at (kGap + cc * (crop + kGap), cropTop + kLabel + cr * (crop + kLabel + kGap), crop, crop);
        // Only the crop's position is scaled, not its size, so pixels stay 1:1. In a painting half
        // as wide, x = 3600 becomes 1800.
        const double sx = (double) e.image.getWidth() / pw, sy = (double) e.image.getHeight() / ph;
        const auto from = juce::Rectangle<int> ((int) (cropArea.getX() * sx), (int) (cropArea.getY() * sy), crop, crop)
                              .constrainedWithin (e.image.getBounds());
        g.drawImageAt (e.image.getClippedImage (from), at.getX(), at.getY());
        drawLabel (g, e.name, { at.getX(), at.getBottom(), crop, kLabel });
    }

    const juce::File out = cwd.getChildFile (juce::String (juce::CharPointer_UTF8 (argv[1])));
    // Writing goes to a temporary file first, so a failed run leaves an earlier sheet intact.
    juce::TemporaryFile temporary (out);
    bool written = false;
    {
        // The inner scope closes the stream before the file is moved over the target, as an open
        // file may block that on Windows.
        juce::FileOutputStream stream (temporary.getFile());
        juce::PNGImageFormat png;
        written = stream.openedOk() && png.writeImageToStream (sheet, stream);
        // Flushing pushes out buffered bytes, so that a late failure such as a full disk shows in
        // the status read next.
        stream.flush();
        written = written && stream.getStatus().wasOk();
    }
    if (! written || ! temporary.overwriteTargetFileWithTemporary())
    {
        std::cerr << "velmoria_style_sheet: cannot write " << out.getFullPathName() << "\n";
        return 4;
    }
    std::cout << out.getFullPathName() << "\n";
    return 0;
}
