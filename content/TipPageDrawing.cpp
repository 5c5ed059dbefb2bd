/*
 * Paints one tip page into a JUCE software image and copies it pixel by pixel into an opaque
 * RgbaPixels. The clamped page number drives both halves of the page: it picks the overlay that
 * drawIllustration lays over the sample photo and the entry of the text table beside it. Positions
 * are mostly fractions of the page or picture size, and one seeded random generator supplies the
 * small variations in the photo. Drawing is serialised by a lock, while the final copy runs
 * outside it.
 */
#include "content/TipPageDrawing.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <mutex>

namespace
{
    const juce::Colour background (40, 41, 44);
    const juce::Colour accent (79, 195, 212);
    // Alpha 115 of 255 is about 45 %, so the photo stays visible under the tint.
    const juce::Colour maskTint = juce::Colour::fromRGBA (0, 0, 255, 115);       // as the wizard tints the mask
    const juce::Colour keepStroke = juce::Colour::fromRGBA (0, 255, 0, 127);     // the keep brush's dabs
    const juce::Colour removeStroke = juce::Colour::fromRGBA (255, 0, 0, 127);   // the remove brush's dabs

    struct PageText
    {
        const char* title;
        // Joined in pairs with a space, 0 with 1 and 2 with 3, so each pair must read as one
        // paragraph.
        std::array<const char*, 4> lines;
    };

    // Indexed by page - 1; the order must match the page branches in drawIllustration.
    const std::array<PageText, 3> texts { {
        { "Paint where the effect goes",
          { "The green Keep brush marks what the effect paints.",
            "The red Remove brush marks what it leaves alone.",
            "A few rough strokes are enough: the mask follows",
            "the edges of the photo by itself." } },
        { "Let the program choose",
          { "Auto Select Subject finds the main subject",
            "of the photo and masks it.",
            "Randomize Mask builds a mask from the edges",
            "or the fine detail of the photo." } },
        { "Finish the mask",
          { "Invert Mask swaps inside and outside.",
            "Reset clears the mask; Brush Size sizes both brushes.",
            "Apply hands the mask to the effect,",
            "which then paints only inside it." } },
    } };

    /** The sample photo: sky, hills and a round flower as the subject. */
    void drawSamplePhoto (juce::Graphics& g, juce::Rectangle<float> r, juce::Random& random)
    {
        // The gradient ends at half height and keeps its last colour below that; the hills cover
        // most of the lower part.
        g.setGradientFill (juce::ColourGradient (juce::Colour (120, 170, 225), r.getX(), r.getY(),
                                                 juce::Colour (220, 235, 245), r.getX(), r.getCentreY(), false));
        g.fillRect (r);
        juce::Path hills;
        hills.startNewSubPath (r.getX(), r.getY() + r.getHeight() * 0.62f);
        // Eight equal steps reach the right edge exactly, each at a random height from 0.55 to
        // just under 0.63 of the picture.
        for (int i = 1; i <= 8; ++i)
            hills.lineTo (r.getX() + r.getWidth() * (float) i / 8.0f,
                          r.getY() + r.getHeight() * (0.55f + 0.08f * random.nextFloat()));
        hills.lineTo (r.getRight(), r.getBottom());
        hills.lineTo (r.getX(), r.getBottom());
        hills.closeSubPath();
        g.setColour (juce::Colour (86, 140, 70));
        g.fillPath (hills);

        // The subject: a flower of petals around a heart, on a stem.
        const auto centre = juce::Point<float> (r.getCentreX(), r.getY() + r.getHeight() * 0.45f);
        // Both the distance of the petals from the heart and the unit of their size.
        // subjectOutline repeats this factor and the centre, so change them together.
        const float petal = r.getWidth() * 0.11f;
        g.setColour (juce::Colour (70, 120, 50));
        // Drawn before the petals and the heart, which then cover its upper end. Its width is a
        // fixed 12 pixels and does not scale with the page.
        g.fillRect (juce::Rectangle<float> (centre.x - 6.0f, centre.y, 12.0f, r.getBottom() - centre.y));
        for (int i = 0; i < 10; ++i)
        {
            const float angle = juce::MathConstants<float>::twoPi * (float) i / 10.0f;
            g.setColour (juce::Colour (220, 60 + (juce::uint8) random.nextInt (40), 40));
            // The ellipses are moved round the circle but not rotated. A sideways petal reaches
            // furthest, 1 + 0.55 = 1.55 petal units from the centre.
            g.fillEllipse (juce::Rectangle<float> (petal * 1.1f, petal * 0.55f)
                               .withCentre (centre + juce::Point<float> (std::cos (angle), std::sin (angle)) * petal));
        }
        g.setColour (juce::Colour (250, 200, 40));
        g.fillEllipse (juce::Rectangle<float> (petal * 1.1f, petal * 1.1f).withCentre (centre));
    }

    // A circle standing in for the subject's mask. Its radius of 1.75 petal units clears the
    // furthest petal tip at 1.55; the stem below it stays outside the mask.
    juce::Path subjectOutline (juce::Rectangle<float> r)
    {
        const auto centre = juce::Point<float> (r.getCentreX(), r.getY() + r.getHeight() * 0.45f);
        const float radius = r.getWidth() * 0.11f * 1.75f;
        juce::Path p;
        p.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
        return p;
    }

    // Needs at least one point, because front() is read unconditionally. The whole line is stroked
    // as one path, so a translucent colour stays even where segments meet.
    void drawStroke (juce::Graphics& g, juce::Colour colour, const std::vector<juce::Point<float>>& points, float width)
    {
        juce::Path p;
        p.startNewSubPath (points.front());
        for (size_t i = 1; i < points.size(); ++i)
            p.lineTo (points[i]);
        g.setColour (colour);
        g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // The photo goes down first and the overlays are placed from the subject's bounds, so they
    // follow the flower at any size. Any page other than 1 or 2 gets the inverted mask.
    void drawIllustration (juce::Graphics& g, juce::Rectangle<float> r, int page, juce::Random& random)
    {
        drawSamplePhoto (g, r, random);
        const juce::Path subject = subjectOutline (r);
        const auto c = subject.getBounds().getCentre();
        const float s = subject.getBounds().getWidth();

        if (page == 1)
        {
            g.setColour (maskTint);
            g.fillPath (subject);
            // The points lie within 0.3 s of the centre and the stroke adds 0.06 s, so it stays
            // inside the circle of radius 0.5 s.
            drawStroke (g, keepStroke, { c + juce::Point<float> (-s * 0.3f, -s * 0.1f), c + juce::Point<float> (0.0f, s * 0.05f),
                                         c + juce::Point<float> (s * 0.3f, -s * 0.05f) }, s * 0.12f);
            drawStroke (g, removeStroke, { { r.getX() + r.getWidth() * 0.1f, r.getY() + r.getHeight() * 0.2f },
                                           { r.getX() + r.getWidth() * 0.3f, r.getY() + r.getHeight() * 0.15f } }, s * 0.12f);
            drawStroke (g, removeStroke, { { r.getX() + r.getWidth() * 0.7f, r.getY() + r.getHeight() * 0.8f },
                                           { r.getX() + r.getWidth() * 0.9f, r.getY() + r.getHeight() * 0.75f } }, s * 0.12f);
        }
        else if (page == 2)
        {
            g.setColour (maskTint);
            g.fillPath (subject);
            g.setColour (juce::Colours::white);
            // A solid white line goes under the dashes, so their gaps show white and the outline
            // reads on any background.
            g.strokePath (subject, juce::PathStrokeType (3.0f));
            // The generated outline, dashed as the program traces it.
            juce::Path dashed;
            const float dashes[] { 14.0f, 10.0f };
            // Dashes of 14 and gaps of 10 pixels. The result is already the outline of the dashes,
            // which is why it is filled below and not stroked.
            juce::PathStrokeType (3.0f).createDashedStroke (dashed, subject, dashes, 2);
            g.setColour (accent);
            g.fillPath (dashed);
        }
        else
        {
            juce::Path outside;
            outside.addRectangle (r);
            outside.addPath (subject);
            // With the even-odd rule the circle, lying inside both shapes, counts twice and stays
            // empty, so only the surroundings are tinted.
            outside.setUsingNonZeroWinding (false);
            g.setColour (maskTint);
            g.fillPath (outside);
        }
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.drawRect (r, 3.0f);
    }
}

namespace TipPageDrawing
{
    RgbaPixels maskTipPage (int width, int height, int page, std::uint32_t seed)
    {
        // Keeps the table index valid: page 0 becomes 1 and page 7 becomes 3.
        page = juce::jlimit (1, 3, page);
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        {
            // The generator draws its pictures on several threads; the framework's
            // glyph cache is shared and not safe for that, so the pages take turns.
            static std::mutex textLock;
            const std::lock_guard<std::mutex> turn (textLock);
            juce::Graphics g (image);
            // Local to the call, so the same seed and size repeat the same photo. Adding or
            // reordering draws from it changes everything drawn after them.
            juce::Random random ((juce::int64) seed);
            g.fillAll (background);

            const float w = (float) width, h = (float) height;
            // At 1360 x 954 this is 680 wide and about 668 high, from x = 68 to 748; the text
            // column starts at about 802.
            const auto picture = juce::Rectangle<float> (w * 0.05f, h * 0.16f, w * 0.5f, h * 0.7f);
            drawIllustration (g, picture, page, random);

            g.setColour (accent);
            g.setFont (juce::Font (h * 0.06f, juce::Font::bold));
            g.drawText ("Selective Mask", juce::Rectangle<float> (w * 0.05f, h * 0.03f, w * 0.6f, h * 0.1f),
                        juce::Justification::centredLeft);
            g.setColour (juce::Colours::white.withAlpha (0.6f));
            g.setFont (juce::Font (h * 0.035f));
            g.drawText (juce::String (page) + " / 3", juce::Rectangle<float> (w * 0.75f, h * 0.03f, w * 0.2f, h * 0.1f),
                        juce::Justification::centredRight);

            const auto& text = texts[(size_t) (page - 1)];
            const float left = w * 0.59f, textWidth = w * 0.37f;
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (h * 0.045f, juce::Font::bold));
            g.drawFittedText (text.title, juce::Rectangle<float> (left, h * 0.18f, textWidth, h * 0.12f).toNearestInt(),
                              juce::Justification::topLeft, 2);
            // The paragraphs start at 0.34 and 0.54 of the height. Each box is 0.18 high, room for
            // four lines of 0.03, and the scale of 1.0 keeps the letters from being squeezed.
            g.setFont (juce::Font (h * 0.03f));
            g.setColour (juce::Colour (215, 215, 215));
            // Two paragraphs of two sentence halves each, wrapped to the column.
            for (size_t i = 0; i < 2; ++i)
                g.drawFittedText (juce::String (text.lines[2 * i]) + " " + text.lines[2 * i + 1],
                                  juce::Rectangle<float> (left, h * (0.34f + 0.2f * (float) i), textWidth, h * 0.18f).toNearestInt(),
                                  juce::Justification::topLeft, 4, 1.0f);
        }

        RgbaPixels out (width, height);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Read as a colour rather than raw bytes, so the image's channel order in memory
                // does not matter.
                const juce::Colour c = data.getPixelColour (x, y);
                auto* p = out.pixel (x, y);
                p[0] = c.getRed();
                p[1] = c.getGreen();
                p[2] = c.getBlue();
                // The background fill covered the whole image, so full alpha loses nothing.
                p[3] = 255;
            }
        return out;
    }
}
