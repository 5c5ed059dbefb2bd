/*
 * Works out the pick boxes, repaint areas and overlay drawing for line segments; nothing here
 * keeps state between calls. Segments stay in image coordinates, where pickSegment measures
 * distance, and go through the tool into view coordinates for drawing and repainting, so lines and
 * handles are drawn at the same size at any zoom. Hit testing and button painting share buttonBox,
 * which keeps the clickable area on the picture. repaintBounds gives the area of one state of a
 * segment, and repaintUnion joins two such areas.
 */
#include "optional/ui/drawtools/SegmentEditing.h"

#include "app/shell/document/GenericAppDocument.h"
#include "tools/SxTool.h"
#include "widgets/base/WidgetImages.h"

#include <cmath>

namespace SegmentEditing
{
    PixelRect buttonBox (juce::Point<float> centre) noexcept
    {
        return { centre.x - 11.0f, centre.y - 11.0f, centre.x + 10.0f, centre.y + 10.0f };
    }

    // Around a centre of 100 the box is 89 to 110 and the hit range 86 to 113, both ends included.
    bool hitsButton (juce::Point<float> centre, juce::Point<float> p) noexcept
    {
        const PixelRect box = buttonBox (centre);
        const float m = (float) kButtonHitMargin;
        return p.x >= box.left - m && p.x <= box.right + m && p.y >= box.top - m && p.y <= box.bottom + m;
    }

    PixelRect repaintBounds (const SxTool& tool, const StrokePoint& a, const StrokePoint& b)
    {
        const StrokePoint va = tool.imageToView (a), vb = tool.imageToView (b);
        // View points (10.7, 20.2) and (50.9, 40) give 10, 20, 50, 40, which grows by 22 + 5 = 27
        // to -17, -7, 77, 67. The growth takes in the handle discs that reach past the ends.
        PixelRect r { std::trunc (std::min (va.x, vb.x)), std::trunc (std::min (va.y, vb.y)),
                      std::trunc (std::max (va.x, vb.x)), std::trunc (std::max (va.y, vb.y)) };
        // Growing an unset box would turn it into a real area to repaint.
        if (r.isUnset())
            return r;
        const float grow = (float) (kButtonSize + kRepaintMargin);
        return { r.left - grow, r.top - grow, r.right + grow, r.bottom + grow };
    }

    void repaintUnion (const SxTool& tool, PixelRect before, const PixelRect& after)
    {
        auto* canvas = tool.getCanvas();
        if (canvas == nullptr)
            return;
        before.unionWith (after);
        if (before.isUnset())
            return;
        canvas->repaint ((int) before.left, (int) before.top, (int) before.getWidth(), (int) before.getHeight());
    }

    // List order decides, not nearness: at radius 10, segments 8 and 2 away give the index of the
    // first. The walk stops there, so metrics are refreshed only up to the hit.
    int pickSegment (std::vector<SxSegment>& segments, const StrokePoint& p, float radius)
    {
        for (size_t i = 0; i < segments.size(); ++i)
        {
            segments[i].updateMetrics();
            if (segments[i].distanceTo (p) < radius)
                return (int) i;
        }
        return -1;
    }

    juce::Point<float> viewMidpoint (const SxTool& tool, const SxSegment& s)
    {
        const StrokePoint a = tool.imageToView (s.mPt1), b = tool.imageToView (s.mPt2);
        return { (a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f };
    }

    void paintSegments (juce::Graphics& g, const SxTool& tool, const std::vector<SxSegment>& segments, int selectedIndex)
    {
        const juce::Colour dark (40, 40, 40);
        for (const auto& s : segments)
        {
            const StrokePoint a = tool.imageToView (s.mPt1), b = tool.imageToView (s.mPt2);
            const juce::Line<float> line (a.x, a.y, b.x, b.y);
            g.setColour (dark.withAlpha ((juce::uint8) 100));
            g.drawLine (line, 3.0f);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 155));
            g.drawLine (line, 1.0f);
        }

        if (selectedIndex < 0 || selectedIndex >= (int) segments.size())
            return;

        const SxSegment& s = segments[(size_t) selectedIndex];
        const StrokePoint a = tool.imageToView (s.mPt1), b = tool.imageToView (s.mPt2);
        // The middle disc comes first, so on a short segment the end discs are drawn over it.
        const juce::Point<float> centres[] = { { (a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f }, { a.x, a.y }, { b.x, b.y } };
        for (const auto c : centres)
        {
            const juce::Rectangle<float> disc (c.x - 5.0f, c.y - 5.0f, 10.0f, 10.0f);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 230));
            g.fillEllipse (disc);
            g.setColour (dark.withAlpha ((juce::uint8) 75));
            g.drawEllipse (disc, 2.0f);
        }
    }

    void paintButtonPicture (juce::Graphics& g, const juce::Image& picture, juce::Point<float> centre)
    {
        const PixelRect box = buttonBox (centre);
        // JUCE draws images with the current opacity, which a translucent colour set earlier would
        // otherwise lower.
        g.setOpacity (1.0f);
        g.drawImage (picture, juce::Rectangle<float> (box.left, box.top, (float) kButtonSize, (float) kButtonSize),
                     juce::RectanglePlacement::stretchToFit);
    }

    juce::Image buttonPicture (const juce::String& name)
    {
        juce::Image picture = getWidgetImage (name);
        if (picture.isValid())
            return picture;

        // A dark disc with a white ring and the button's sign.
        picture = juce::Image (juce::Image::ARGB, 44, 44, true);
        // The blank picture is 44 pixels, twice kButtonSize, so paintButtonPicture draws it at
        // half size. It is made anew on each call, not kept here.
        juce::Graphics g (picture);
        g.setColour (juce::Colour (40, 40, 40));
        g.fillEllipse (2.0f, 2.0f, 40.0f, 40.0f);
        g.setColour (juce::Colours::white);
        g.drawEllipse (3.0f, 3.0f, 38.0f, 38.0f, 3.0f);
        if (name == "butn_clone")
        {
            g.drawRect (juce::Rectangle<float> (12.0f, 12.0f, 14.0f, 14.0f), 2.5f);
            g.drawRect (juce::Rectangle<float> (18.0f, 18.0f, 14.0f, 14.0f), 2.5f);
        }
        else if (name == "butn_edit")
        {
            g.drawLine (14.0f, 30.0f, 29.0f, 15.0f, 4.0f);
            g.fillEllipse (11.0f, 29.0f, 5.0f, 5.0f);
        }
        else
        {
            // The cross serves butn_close and any other name for which no picture was found.
            g.drawLine (15.0f, 15.0f, 29.0f, 29.0f, 4.0f);
            g.drawLine (29.0f, 15.0f, 15.0f, 29.0f, 4.0f);
        }
        return picture;
    }
}
