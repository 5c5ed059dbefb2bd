// bevel_stroke_samples: cuts a photo to an oval with each bevel style (torn with
// relief, straight, torn, cut-out) and scatters tapered strokes over it, for a
// person to look at.
//
//   bevel_stroke_samples [photo] [output folder]
//
// Writes bevel-torn-relief.png, bevel-straight.png, bevel-torn.png, bevel-cut-out.png,
// strokes-colour.png and strokes-ink.png at 1200 pixels, and for each a "-crop"
// image of a 400 x 300 part at full size. Run with VELMORIA_PROGRAM_DIR naming the
// folder of the content bundle so the relief gets its newsprint texture.

#include "optional/imaging/bevel/MaskBevel.h"
#include "optional/imaging/strokes/TaperedStrokes.h"
#include "tests/optional/imaging/tool/SampleTool.h"

#include "core/raster/JuceImageBridge.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaFloat.h"
#include "shading/SxShading.h"

#include <algorithm>
#include <cstdio>

namespace
{
    /** The image and a 400 x 300 part of it at (x, y), the part at full size. */
    bool write (const SxImageRgbaBytes& image, const juce::File& folder, const juce::String& name, int x, int y)
    {
        return sampletool::write (image, folder, name + ".png")
               && sampletool::write (*sampletool::crop (image, x, y, 400, 300), folder, name + "-crop.png");
    }

    /** 255 inside an oval inset by an eighth of the image, 0 outside. */
    SxRef<SxImageAlphaByte> ovalMask (int w, int h)
    {
        SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (w, h));
        const float cx = (float) w / 2.0f, cy = (float) h / 2.0f, rx = (float) w * 0.375f, ry = (float) h * 0.375f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float u = ((float) x - cx) / rx, v = ((float) y - cy) / ry;
                mask->pixels[(std::size_t) y * (std::size_t) w + (std::size_t) x] = u * u + v * v < 1.0f ? 255 : 0;
            }
        return mask;
    }
}

int main (int argc, char** argv)
{
    const juce::File folder = sampletool::outputFolder (argc, argv, "bevel-stroke-samples");
    const auto photo = sampletool::loadScaledPhoto (sampletool::photoFile (argc, argv), 1200, "bevel_stroke_samples");
    if (photo == nullptr)
        return 1;
    const int W = photo->width, H = photo->height;
    const float scale = (float) std::max (W, H) / 1024.0f;
    const std::uint32_t paper = PackedArgb::fromArgb (255, 236, 232, 222);
    bool ok = true;

    const struct { MaskBevelStyle style; const char* name; } styles[] = {
        { MaskBevelStyle::tornWithRelief, "bevel-torn-relief" }, { MaskBevelStyle::straight, "bevel-straight" },
        { MaskBevelStyle::torn, "bevel-torn" }, { MaskBevelStyle::cutOut, "bevel-cut-out" },
    };
    for (const auto& s : styles)
    {
        SxRef<SxImageRgbaBytes> destination (SxImageRgbaBytes::createBlank (W, H));
        destination->fill (paper);
        auto mask = ovalMask (W, H);
        SxImageAlphaFloat field (W, H);
        SxRef<SxImageAlphaByte> band (SxImageAlphaByte::createBlank (W, H));
        SxShading shading;
        MaskBevelSpec spec;
        spec.style = s.style;
        spec.size = 0.5f;
        spec.roughness = 0.5f;
        spec.bandColour = PackedArgb::fromArgb (255, 250, 248, 240);
        spec.seed = 3;
        spec.relief = 1.0f;
        spec.scale = scale;
        spec.textureStrength = 1.0f;
        applyMaskBevel (*destination, *photo, *mask, spec, &field, band.get(), &shading);
        ok = write (*destination, folder, s.name, W / 8 - 60, H / 2 - 150) && ok;
    }

    // Strokes: density from the darkness of the photo, colours from it, on paper; then ink only.
    SxRef<SxImageAlphaByte> density (SxImageAlphaByte::createBlank (W, H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const auto p = photo->getPixel (x, y);
            const int grey = (PackedArgb::getRed (p) * 3 + PackedArgb::getGreen (p) * 6 + PackedArgb::getBlue (p)) / 10;
            density->pixels[(std::size_t) y * (std::size_t) W + (std::size_t) x] = (std::uint8_t) (255 - grey);
        }
    TaperedScatterSpec strokes;
    strokes.spacing = 2.5f;
    strokes.length = 14.0f;
    strokes.radius = 1.6f;
    strokes.scale = scale;
    strokes.colourFromSource = true;
    SxRef<SxImageRgbaBytes> coloured (SxImageRgbaBytes::createBlank (W, H));
    coloured->fill (paper);
    scatterTaperedStrokes (*coloured, photo.get(), *density, strokes);
    ok = write (*coloured, folder, "strokes-colour", W / 2 - 200, H / 2 - 150) && ok;

    strokes.colourFromSource = false;
    strokes.colour = PackedArgb::fromArgb (150, 25, 25, 40);
    strokes.spacing = 4.0f;
    strokes.radius = 1.0f;
    SxRef<SxImageRgbaBytes> ink (SxImageRgbaBytes::createBlank (W, H));
    ink->fill (paper);
    scatterTaperedStrokes (*ink, nullptr, *density, strokes);
    ok = write (*ink, folder, "strokes-ink", W / 2 - 200, H / 2 - 150) && ok;
    return ok ? 0 : 1;
}
