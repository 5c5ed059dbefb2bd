/*
 * Paints a square landscape in three passes over one ARGB image: drawForms lays down gradients and
 * flat shapes, addGrain reads each pixel back and works noise into it, and drawFlowers puts dots
 * on top. The order matters, because addGrain tells grass and water apart by the colours the forms
 * left behind, and the flowers must stay free of grain. Positions are fractions of the side, so
 * the composition scales with it. Noise and flower positions come from offsets of one seed.
 */
#include "content/PresetSamplePicture.h"

#include "content/ProceduralNoise.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace PresetSamplePicture
{
namespace
{
    using ProceduralNoise::clampf;
    using ProceduralNoise::smoothstep;
    using ProceduralNoise::tiledFbm;
    using ProceduralNoise::tiledFbm2;

    // The passes add 0 to 5 to this, one offset per layer, so that clouds, grain, grass, ripples
    // and flowers do not share a pattern. Changing it moves those layers but leaves the forms
    // alone.
    constexpr std::uint32_t kSeed = 75001;

    /** The flat forms: sky, sun, hills, meadow, lake, house, tree. */
    void drawForms (juce::Graphics& g, float s)
    {
        // The forms go from back to front. The sky's lower edge at 0.55 is hidden by the hills,
        // whose outline stays above 0.5.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3f78c4), 0, 0, juce::Colour (0xfff0cf9c), 0, s * 0.5f, false));
        g.fillRect (0.0f, 0.0f, s, s * 0.55f);
        g.setColour (juce::Colour (0xfffff1b8));
        g.fillEllipse (s * 0.68f, s * 0.12f, s * 0.13f, s * 0.13f);

        juce::Path far;
        far.startNewSubPath (0, s * 0.5f);
        far.quadraticTo (s * 0.2f, s * 0.3f, s * 0.45f, s * 0.45f);
        far.quadraticTo (s * 0.7f, s * 0.28f, s, s * 0.46f);
        // The hills reach down to 0.6, below the meadow's upper edge, so the meadow painted next
        // hides their straight base and no gap shows between them.
        far.lineTo (s, s * 0.6f);
        far.lineTo (0, s * 0.6f);
        far.closeSubPath();
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8a7fa8), s * 0.8f, s * 0.3f, juce::Colour (0xff40577a), s * 0.3f, s * 0.6f, false));
        g.fillPath (far);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffa8c054), 0, s * 0.52f, juce::Colour (0xff2f5a1d), 0, s, false));
        juce::Path meadow;
        meadow.startNewSubPath (0, s * 0.58f);
        meadow.quadraticTo (s * 0.5f, s * 0.5f, s, s * 0.6f);
        meadow.lineTo (s, s);
        meadow.lineTo (0, s);
        meadow.closeSubPath();
        g.fillPath (meadow);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a9cc8), s * 0.35f, s * 0.8f, juce::Colour (0xff1f3c62), s * 0.35f, s * 0.97f, false));
        g.fillEllipse (s * 0.05f, s * 0.78f, s * 0.6f, s * 0.17f);

        // The house: a lit front, a wall in shade, a roof, a door and a window.
        g.setColour (juce::Colour (0xfff1e4cc));
        g.fillRect (s * 0.58f, s * 0.56f, s * 0.12f, s * 0.11f);
        g.setColour (juce::Colour (0xffa89a88));
        g.fillRect (s * 0.70f, s * 0.56f, s * 0.05f, s * 0.11f);
        juce::Path roof;
        // The roof's base lies at 0.565, slightly below the wall tops at 0.56, and overhangs the
        // walls on both sides, so no sky shows through the joint.
        roof.addTriangle (s * 0.56f, s * 0.565f, s * 0.66f, s * 0.48f, s * 0.77f, s * 0.565f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd2583a), s * 0.6f, s * 0.5f, juce::Colour (0xff7a2a1c), s * 0.74f, s * 0.56f, false));
        g.fillPath (roof);
        g.setColour (juce::Colour (0xff3a3a48));
        g.fillRect (s * 0.64f, s * 0.61f, s * 0.03f, s * 0.06f);
        g.setColour (juce::Colour (0xff2d4668));
        g.fillRect (s * 0.595f, s * 0.585f, s * 0.03f, s * 0.03f);

        // The tree: a trunk and a crown lit from the upper right.
        g.setColour (juce::Colour (0xff5a3b22));
        g.fillRect (s * 0.2f, s * 0.5f, s * 0.035f, s * 0.2f);
        // A radial gradient centred at the crown's upper right. The three ellipses share it, so
        // they shade as one mass and not as three separate balls.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7fae3a), s * 0.3f, s * 0.33f, juce::Colour (0xff17361a), s * 0.12f, s * 0.56f, true));
        g.fillEllipse (s * 0.1f, s * 0.32f, s * 0.25f, s * 0.24f);
        g.fillEllipse (s * 0.06f, s * 0.4f, s * 0.14f, s * 0.13f);
        g.fillEllipse (s * 0.25f, s * 0.38f, s * 0.13f, s * 0.14f);
    }

    /** The photo's grain over the forms: clouds in the sky, grass blades in the
        meadow, ripples on the lake, clumps of leaves, and a fine overall texture. */
    void addGrain (juce::Image& image, float s)
    {
        juce::Image::BitmapData bits (image, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const float u = (float) x / s, v = (float) y / s;
                juce::Colour c = bits.getPixelColour (x, y);
                float r = c.getFloatRed(), gr = c.getFloatGreen(), b = c.getFloatBlue();

                // Full strength down to 0.28 of the height and gone at 0.5; halfway, at 0.39, it
                // is 0.5. Clouds therefore thin out towards the hills.
                const float sky = 1.0f - smoothstep (0.28f, 0.5f, v);
                if (sky > 0.0f)
                {
                    // Three cells across against eight down give clouds wider than they are tall.
                    // Noise below 0.5 leaves clear sky and above 0.72 gives full cloud.
                    const float cloud = smoothstep (0.5f, 0.72f, tiledFbm2 (u, v, 3, 8, 5, 0.55f, kSeed)) * sky;
                    const float shade = 0.82f + 0.18f * tiledFbm (u, v, 12, 3, 0.5f, kSeed + 1);
                    r += (0.97f * shade - r) * cloud;
                    gr += (0.95f * shade - gr) * cloud;
                    b += (0.96f * shade - b) * cloud;
                }

                const bool green = gr > r * 1.15f && gr > b * 1.05f;
                // The sky's upper blue would pass the two colour tests as well; the limit on v
                // keeps ripples to the lake, which starts at 0.78.
                const bool blue = b > r * 1.3f && b > gr * 1.05f && v > 0.75f;
                // The factor runs from 0.84 to 1.16, so on average the brightness hardly moves.
                // Grass and water multiply their own factor into it.
                float grain = 0.84f + 0.32f * tiledFbm (u, v, 24, 4, 0.55f, kSeed + 2);
                if (green)
                    grain *= 0.72f + 0.56f * tiledFbm2 (u, v, 90, 14, 3, 0.5f, kSeed + 3);
                if (blue)
                    grain *= 0.8f + 0.45f * smoothstep (0.45f, 0.8f, tiledFbm2 (u, v, 5, 70, 3, 0.5f, kSeed + 4));
                // Grass can reach 1.16 * 1.28, about 1.48 times its colour, so bright pixels need
                // the limit.
                r = clampf (r * grain, 0.0f, 1.0f);
                gr = clampf (gr * grain, 0.0f, 1.0f);
                b = clampf (b * grain, 0.0f, 1.0f);
                bits.setPixelColour (x, y, juce::Colour::fromFloatRGBA (r, gr, b, 1.0f));
            }
    }

    /** Flowers along the front: small bright touches. */
    void drawFlowers (juce::Graphics& g, float s)
    {
        ProceduralNoise::Random random (kSeed + 5);
        // Below a side of about 182 the dots stop shrinking and stay 2 pixels wide, so they remain
        // visible.
        const float dot = juce::jmax (2.0f, s * 0.011f);
        for (int i = 0; i < 140; ++i)
        {
            const float x = random.next() * s, y = s * (0.86f + 0.13f * random.next());
            g.setColour (i % 3 == 0 ? juce::Colour (0xfff4d23d) : (i % 3 == 1 ? juce::Colour (0xffd8406a) : juce::Colour (0xfff7f3ea)));
            g.fillEllipse (x, y, dot, dot);
        }
    }
}

SxRef<SxImageRgbaBytes> draw (int side)
{
    if (side < 16)
        return {};
    const float s = (float) side;
    juce::Image image (juce::Image::ARGB, side, side, true);
    {
        // The block ends this Graphics before addGrain opens the pixels, so the forms are complete
        // in the image when they are read.
        juce::Graphics g (image);
        drawForms (g, s);
    }
    addGrain (image, s);
    {
        juce::Graphics g (image);
        drawFlowers (g, s);
    }
    return sxAdopt (SxImageRgbaBytes::createFromJuceImage (image));
}
}
