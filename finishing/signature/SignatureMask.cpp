#include "finishing/signature/SignatureMask.h"

#include "core/geometry/PlaneGeometry.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "shading/DabPainting.h"

#include <algorithm>
#include <atomic>
#include <vector>
#include <cmath>

namespace
{
    constexpr float kStartHeight = 3550.0f;
    constexpr float kMinimumHeight = 7.0f;
    /** The smallest height the ink of a text too long for its box is set at. */
    constexpr float kSmallestInkHeight = 1.0f;
    /** How far the ink of a typed text keeps from the mask's edges. */
    constexpr float kInkMargin = 1.0f;
    constexpr float kFill = 0.95f;
    constexpr long long kMaxMaskPixels = 64LL << 20;

    juce::StringArray splitLines (const juce::String& text)
    {
        juce::StringArray lines;
        const auto normalised = text.replace ("\r\n", "\n").replace ("\r", "\n");
        lines.addTokens (normalised, "\n", {});
        if (lines.isEmpty())
            lines.add ({});
        return lines;
    }

    /** Each line wrapped at the width (greedily by words; a single word wider than the
        width stays on its own line). */
    juce::StringArray wrapLines (const juce::Font& font, const juce::StringArray& lines, float width)
    {
        juce::StringArray wrapped;
        for (const auto& line : lines)
        {
            juce::StringArray words;
            words.addTokens (line, " ", {});
            juce::String current;
            for (const auto& word : words)
            {
                const auto candidate = current.isEmpty() ? word : current + " " + word;
                if (current.isNotEmpty() && font.getStringWidthFloat (candidate) > width)
                {
                    wrapped.add (current);
                    current = word;
                }
                else
                    current = candidate;
            }
            wrapped.add (current);
        }
        return wrapped;
    }

    /** The lines set in the font: wrapped at the width w, each aligned inside it, line
        after line from the top. */
    juce::GlyphArrangement layOutLines (const juce::Font& font, const juce::StringArray& lines, float lineFactor, int w,
                                        int alignmentMode)
    {
        juce::GlyphArrangement glyphs;
        const auto wrapped = wrapLines (font, lines, (float) w);
        const float pitch = lineFactor * font.getHeight();
        for (int i = 0; i < wrapped.size(); ++i)
        {
            const float lineWidth = font.getStringWidthFloat (wrapped[i]);
            float x = 0.0f;
            if (alignmentMode == 1 || alignmentMode < 0 || alignmentMode > 2)
                x = ((float) w - lineWidth) / 2.0f;
            else if (alignmentMode == 2)
                x = (float) w - lineWidth;
            glyphs.addLineOfText (font, wrapped[i], x, (float) i * pitch + font.getAscent());
        }
        return glyphs;
    }

    /** Where the glyphs put ink: the bounds of their outlines, not of their advances. */
    juce::Rectangle<float> inkBounds (const juce::GlyphArrangement& glyphs)
    {
        juce::Path outlines;
        glyphs.createPath (outlines);
        return outlines.getBounds();
    }

    /** The shift that brings [from, to] inside [low, high] (when it fits). */
    float shiftInside (float from, float to, float low, float high)
    {
        if (from < low)
            return low - from;
        if (to > high)
            return high - to;
        return 0.0f;
    }

    /** The lines set in the font, made smaller (from its height, by the fitting's steps,
        down to the smallest ink height) and moved until the outlines of their glyphs lie
        inside w x h with a pixel to spare on every side: the advances fit, but a glyph may
        put ink past its own (a "j" starting a line, a flourish ending it, an accent over
        the ascent), and a text too long for the smallest fitted height runs on. */
    juce::GlyphArrangement fitGlyphs (juce::Font& font, const juce::StringArray& lines, float lineFactor, int w, int h,
                                      int alignmentMode)
    {
        juce::GlyphArrangement glyphs = layOutLines (font, lines, lineFactor, w, alignmentMode);
        auto ink = inkBounds (glyphs);
        const float roomX = (float) w - 2.0f * kInkMargin, roomY = (float) h - 2.0f * kInkMargin;
        while ((ink.getWidth() > roomX || ink.getHeight() > roomY) && kFill * font.getHeight() >= kSmallestInkHeight)
        {
            font.setHeight (kFill * font.getHeight());
            glyphs = layOutLines (font, lines, lineFactor, w, alignmentMode);
            ink = inkBounds (glyphs);
        }
        const float dx = shiftInside (ink.getX(), ink.getRight(), kInkMargin, (float) w - kInkMargin);
        const float dy = shiftInside (ink.getY(), ink.getBottom(), kInkMargin, (float) h - kInkMargin);
        if (dx != 0.0f || dy != 0.0f)
            glyphs.moveRangeOfGlyphs (0, -1, dx, dy);
        return glyphs;
    }

    juce::Image drawGlyphs (const juce::GlyphArrangement& glyphs, int w, int h)
    {
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setColour (juce::Colour ((juce::uint8) 0, (juce::uint8) 255, (juce::uint8) 255));
        glyphs.draw (g);
        return image;
    }

    /** Which of the image's outermost columns and rows hold ink. */
    struct EdgeInk
    {
        bool left = false, top = false, right = false, bottom = false;
        bool any() const noexcept { return left || top || right || bottom; }
    };

    EdgeInk edgeInk (const juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        const auto inked = [&data] (int x, int y)
        {
            return reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getAlpha() != 0;
        };
        const int w = image.getWidth(), h = image.getHeight();
        EdgeInk edges;
        for (int x = 0; x < w; ++x)
        {
            edges.top = edges.top || inked (x, 0);
            edges.bottom = edges.bottom || inked (x, h - 1);
        }
        for (int y = 0; y < h; ++y)
        {
            edges.left = edges.left || inked (0, y);
            edges.right = edges.right || inked (w - 1, y);
        }
        return edges;
    }

    SxRef<SxImageAlphaByte> typedMask (const SignatureSettings& s, int w, int h, juce::String* message)
    {
        const float factor = s.textSpacingMode == 1 ? 1.2f : 0.65f;
        juce::Font font = signatureFontForItem (s.currentSelectedFont.itemId(), kStartHeight, message);
        const auto lines = splitLines (s.text);
        font.setHeight (fitSignatureFontHeight (font, lines, factor, w, h));
        juce::GlyphArrangement glyphs = fitGlyphs (font, lines, factor, w, h, s.alignmentMode);
        juce::Image image = drawGlyphs (glyphs, w, h);

        // Small text is drawn hinted, its rows snapped to whole pixels, which can put ink
        // a pixel past its outline onto the mask's edge, where the rest would be cut:
        // such text moves a pixel in, or is set a step smaller when it meets both
        // opposite edges.
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            const EdgeInk edges = edgeInk (image);
            if (! edges.any())
                break;
            if ((edges.left && edges.right) || (edges.top && edges.bottom))
            {
                if (kFill * font.getHeight() < kSmallestInkHeight)
                    break;
                font.setHeight (kFill * font.getHeight());
                glyphs = fitGlyphs (font, lines, factor, w, h, s.alignmentMode);
            }
            else
            {
                glyphs.moveRangeOfGlyphs (0, -1, edges.left ? 1.0f : (edges.right ? -1.0f : 0.0f),
                                          edges.top ? 1.0f : (edges.bottom ? -1.0f : 0.0f));
            }
            image = drawGlyphs (glyphs, w, h);
        }

        SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::tryCreateBlank (w, h));
        if (mask == nullptr)
            return {};
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
                mask->pixels[(size_t) y * (size_t) w + (size_t) x]
                    = p->getAlpha() == 0 ? 0 : (std::uint8_t) ((p->getRed() + p->getGreen() + p->getBlue()) / 3);
            }
        return mask;
    }

    SxRef<SxImageAlphaByte> drawnMask (const SignatureSettings& s, int w, int h)
    {
        SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::tryCreateBlank (w, h));
        if (mask == nullptr)
            return {};
        SxBrush brush ((float) (int) ((float) std::max (w, h) / 1024.0f * 20.0f), 1.0f, 1.0f);
        brush.buildImage();
        const StrokePoint frame { SignatureSettings::kDrawFrameWidth, SignatureSettings::kDrawFrameHeight };
        const StrokePoint size { (float) w, (float) h };
        for (const auto& list : s.drawLists)
        {
            auto points = list;
            for (auto& p : points)
                scaleBetweenSizes (p, size, frame, 1);
            smoothPolyline (points, 1.0f);
            for (const auto& p : points)
                addBrushDab (*mask, nullptr, p, 255, brush, 1.0f);
        }
        return mask;
    }
}

const juce::StringArray& installedSignatureFonts()
{
    static const juce::StringArray names = []
    {
        auto all = juce::Font::findAllTypefaceNames();
        all.removeDuplicates (false);
        all.sort (true);
        return all;
    }();
    return names;
}

namespace
{
    std::atomic<int> fontSurveys { 0 };
}

int signatureFontSurveyCount()
{
    return fontSurveys.load();
}

int startingSignatureFontItemId (float r)
{
    static const std::vector<int> itemIds = []
    {
        ++fontSurveys;
        std::vector<int> ids { 0 };
        const auto& fonts = installedSignatureFonts();
        for (int i = 0; i < fonts.size(); ++i)
        {
            // Letters a symbol font has no glyphs for come out empty; one that maps
            // them to its own signs draws those in place of "H" and "e" alike.
            const juce::Font font (fonts[i], 40.0f, juce::Font::plain);
            juce::GlyphArrangement capital, small;
            capital.addLineOfText (font, "H", 0.0f, 0.0f);
            small.addLineOfText (font, "o", 0.0f, 0.0f);
            const auto h = inkBounds (capital), o = inkBounds (small);
            if (! h.isEmpty() && ! o.isEmpty() && h.getHeight() > o.getHeight() * 1.1f)
                ids.push_back (i + 1);
        }
        return ids;
    }();
    const int n = (int) itemIds.size();
    return itemIds[(size_t) juce::jlimit (0, n - 1, (int) (r * (float) n))];
}

int signatureFontItemId (const juce::String& fontName)
{
    const int index = installedSignatureFonts().indexOf (fontName);
    return index < 0 ? 0 : index + 1;
}

juce::Font signatureFontForItem (int itemId, float height, juce::String* message)
{
    const auto& fonts = installedSignatureFonts();
    if (itemId >= 1 && itemId <= fonts.size())
        return juce::Font (fonts[itemId - 1], height, juce::Font::plain);

    juce::String note;
    if (itemId != 0)
        note = "The signature font " + juce::String (itemId) + " is not installed; " + kDefaultSignatureFont + " is used.";
    if (fonts.contains (kDefaultSignatureFont))
    {
        if (message != nullptr)
            *message = note;
        return juce::Font (kDefaultSignatureFont, height, juce::Font::plain);
    }
    if (message != nullptr)
        *message = "The signature font " + juce::String (kDefaultSignatureFont)
                 + " is not installed; the system's sans-serif font is used.";
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
}

float fitSignatureFontHeight (const juce::Font& fontIn, const juce::StringArray& lines, float lineFactor, int width, int height)
{
    juce::Font font (fontIn);
    float fontHeight = kStartHeight;
    for (;;)
    {
        font.setHeight (fontHeight);
        float blockWidth = 0.0f;
        for (const auto& line : lines)
            blockWidth = std::max (blockWidth, font.getStringWidthFloat (line));
        const float blockHeight = fontHeight + (float) std::max (0, lines.size() - 1) * lineFactor * fontHeight;
        if (blockWidth < kFill * (float) width && blockHeight < kFill * (float) height)
            return fontHeight;
        if (! (kFill * fontHeight > kMinimumHeight))
            return fontHeight;
        fontHeight *= kFill;
    }
}

SxRef<SxImageAlphaByte> makeSignatureMask (const SignatureSettings& settings, int width, int height, juce::String* fontMessage)
{
    if (width < 1 || height < 1 || (long long) width * (long long) height > kMaxMaskPixels)
        return {};
    if (settings.sigStyle == SignatureSettings::drawn)
        return drawnMask (settings, width, height);
    return typedMask (settings, width, height, fontMessage);
}
