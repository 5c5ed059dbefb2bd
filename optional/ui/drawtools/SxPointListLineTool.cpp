/*
 * Collects a pointer stroke as points about one image pixel apart and hands the owner either the
 * clicked point or the line resampled to a wider spacing. The press starts a fresh list, the drag
 * fills in the points between events, and the release adds the last point and calls back. With
 * renderLive the touched area is sent to be rendered; otherwise paintOverlay draws the growing
 * line itself. A second pointer turns the gesture into a pinch, and nothing is reported then.
 */
#include "optional/ui/drawtools/SxPointListLineTool.h"

#include "app/shell/document/GenericAppDocument.h"
#include "core/geometry/PlaneGeometry.h"

#include <cmath>

namespace
{
    constexpr float kLineResampleSpacing = 10.0f;
    // View pixels, added after the conversion from the image, so zoom does not shrink them. The
    // end rings reach 5 + 1.5 = 6.5 pixels from their point and so fit inside.
    constexpr float kLineRepaintMargin = 10.0f;
    const juce::Colour lineGrey (128, 128, 128);

    juce::PathStrokeType lineOutline (float width)
    {
        return juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    }
}

SxPointListLineTool::SxPointListLineTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                          const juce::Image& down, std::uint8_t tagToReport)
    : SxTool (name, normal, over, down), tag (tagToReport)
{
}

void SxPointListLineTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    updateCursor();
}

StrokePoint SxPointListLineTool::imagePointOf (const juce::MouseEvent& e) const
{
    return viewToImage (eventPoint (e));
}

//==============================================================================
void SxPointListLineTool::pointerDown (const juce::MouseEvent& e)
{
    const auto pointers = activePointers().size();
    if (pointers == 1 && ! pinching)
    {
        strokeInProgress = true;
        greyOutline.clear();
        whiteOutline.clear();
        // Has to be reset together with the two outlines, or paintOverlay would take the new
        // points for ones already outlined.
        outlinedCount = 0;
        const StrokePoint p = imagePointOf (e);
        lastPoint = p;
        points.clear();
        points.push_back (p);
        dirtyRect = { p.x, p.y, p.x, p.y };
        if (renderLive)
            renderRegion (dirtyRect, true);
        else
            repaintCanvas();
    }
    else if (pointers == 2)
    {
        pinching = true;
        SxTool::pointerDown (e);
    }
}

void SxPointListLineTool::pointerDrag (const juce::MouseEvent& e)
{
    const auto pointers = activePointers().size();
    if (pointers == 2)
        return SxTool::pointerDrag (e);
    if (pointers != 1 || pinching)
        return;

    const StrokePoint p = imagePointOf (e);
    const PixelRect step { std::trunc (std::min (p.x, lastPoint.x)), std::trunc (std::min (p.y, lastPoint.y)),
                           std::trunc (std::max (p.x, lastPoint.x)), std::trunc (std::max (p.y, lastPoint.y)) };

    const float dx = p.x - lastPoint.x, dy = p.y - lastPoint.y;
    const float d = std::sqrt (dx * dx + dy * dy);
    // Shorter moves add no point and leave lastPoint, so they accumulate until a whole pixel is
    // covered.
    if (d >= 1.0f)
    {
        const int n = (int) d;
        for (int k = 1; k <= n; ++k)
        {
            StrokePoint q = lastPoint;
            // One point per pixel of distance: with d 3.5, n is 3 and the points lie 1, 2 and 3
            // pixels along. Each is reckoned from lastPoint, which may therefore change only after
            // the loop.
            q.x = lastPoint.x + dx * (float) k / d;
            q.y = lastPoint.y + dy * (float) k / d;
            points.push_back (q);
        }
        lastPoint = p;
        dirtyRect.unionWith (step);
    }

    if (renderLive)
        return renderRegion (step, true);

    if (auto* canvas = getCanvas())
    {
        PixelRect r = canvas->imageToViewRect (step);
        if (! r.isUnset())
            r = { r.left - kLineRepaintMargin, r.top - kLineRepaintMargin, r.right + kLineRepaintMargin, r.bottom + kLineRepaintMargin };
        canvas->repaint ((int) r.left, (int) r.top, (int) r.getWidth(), (int) r.getHeight());
    }
}

void SxPointListLineTool::pointerUp (const juce::MouseEvent& e)
{
    const auto pointers = activePointers().size();
    if (pointers > 0 || pinching)
    {
        if (pointers == 1)
            SxTool::pointerUp (e);
    }
    else
    {
        // Cleared before the callback, so an overlay painted from then on leaves the stroke out.
        strokeInProgress = false;
        const StrokePoint p = imagePointOf (e);
        // Added even when it equals the last point, so a plain click holds two points.
        points.push_back (p);
        lastPoint = p;
        dirtyRect.unionWith ({ p.x, p.y, p.x, p.y });

        std::vector<StrokePoint> thinned = points, resampled;
        resamplePolyline (thinned, resampled, kLineResampleSpacing);
        if (! renderLive)
            repaintCanvas();

        if (callback != nullptr)
        {
            if (e.mouseWasClicked())
                callback->pointClicked (p, tag);
            else
                callback->lineFinished (resampled, tag);
        }
    }

    // Only the last lift ends the pinch; until then a leftover finger neither draws nor reports.
    if (pointers == 0)
        pinching = false;
    strokeInProgress = false;
}

//==============================================================================
void SxPointListLineTool::paintOverlay (juce::Graphics& g, const PixelRect&)
{
    auto* canvas = getCanvas();
    if (canvas == nullptr || canvas->getDisplayedImage() == nullptr || renderLive || ! strokeInProgress || pinching
        || points.empty())
        return;

    // Rings at both ends.
    juce::Path rings;
    for (const auto* end : { &points.front(), &points.back() })
    {
        const StrokePoint v = imageToView (*end);
        rings.addEllipse (v.x - 5.0f, v.y - 5.0f, 10.0f, 10.0f);
    }
    // White 2 wide over grey 3 wide leaves half a pixel of grey on each side.
    g.setColour (lineGrey);
    g.strokePath (rings, lineOutline (3.0f));
    g.setColour (juce::Colours::white);
    g.strokePath (rings, lineOutline (2.0f));

    // Only the pieces added since the last repaint are outlined anew.
    if (outlinedCount < points.size())
    {
        juce::Path piece;
        // Starts at the last point already outlined, so the new piece joins on: with 5 done out of
        // 8, it runs from index 4 to 7.
        const size_t first = outlinedCount > 0 ? outlinedCount - 1 : 0;
        const StrokePoint start = imageToView (points[first]);
        piece.startNewSubPath (start.x, start.y);
        for (size_t i = first + 1; i < points.size(); ++i)
        {
            const StrokePoint v = imageToView (points[i]);
            piece.lineTo (v.x, v.y);
        }
        outlinedCount = points.size();

        juce::Path grey3, white2;
        lineOutline (3.0f).createStrokedPath (grey3, piece);
        lineOutline (2.0f).createStrokedPath (white2, piece);
        greyOutline.addPath (grey3);
        whiteOutline.addPath (white2);
    }

    // These are the shapes of lines already stroked, so they are filled, not stroked again.
    g.setColour (lineGrey);
    g.fillPath (greyOutline);
    g.setColour (juce::Colours::white);
    g.fillPath (whiteOutline);
}
