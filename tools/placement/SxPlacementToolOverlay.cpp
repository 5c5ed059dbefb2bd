// The placement tool's overlay on the canvas view: outlines and handle discs of the
// selected placements, the group frame, the command icons, the hover outline and
// the marquee. Everything is drawn in view coordinates.

#include "tools/placement/SxPlacementTool.h"

#include "app/shell/document/GenericAppDocument.h"

#include <cmath>

namespace
{
    /** The three 46 x 46 command icons, drawn once and kept for the life of the process. */
    struct CommandIcons
    {
        // Drawn at twice the 23 x 23 size at which paintCommandHandles shows them, which keeps
        // detail on high-density displays.
        juce::Image close, edit, duplicate;

        // The images are made at the first call, not at program start.
        static const CommandIcons& get()
        {
            static const CommandIcons icons;
            return icons;
        }

    private:
        CommandIcons()
        {
            close = disc();
            {
                // The inner scope ends this drawing context before the next icon is begun.
                juce::Graphics g (close);
                g.setColour (juce::Colours::white);
                g.drawLine (15.0f, 15.0f, 31.0f, 31.0f, 4.0f);
                g.drawLine (31.0f, 15.0f, 15.0f, 31.0f, 4.0f);
            }
            edit = disc();
            {
                juce::Graphics g (edit);
                g.setColour (juce::Colours::white);
                juce::Path pencil;
                pencil.startNewSubPath (14.0f, 32.0f);
                pencil.lineTo (16.0f, 25.0f);
                pencil.lineTo (28.0f, 13.0f);
                pencil.lineTo (33.0f, 18.0f);
                pencil.lineTo (21.0f, 30.0f);
                pencil.closeSubPath();
                g.fillPath (pencil);
            }
            duplicate = disc();
            {
                juce::Graphics g (duplicate);
                g.setColour (juce::Colours::white);
                g.drawRect (13.0f, 13.0f, 14.0f, 14.0f, 2.5f);
                g.fillRect (19.0f, 19.0f, 14.0f, 14.0f);
            }
        }

        static juce::Image disc()
        {
            // Cleared to transparent, so the corners around the disc show the picture. The disc is
            // 44 wide with a 1 pixel inset, which leaves room for its smoothed edge.
            juce::Image image (juce::Image::ARGB, 46, 46, true);
            juce::Graphics g (image);
            g.setColour (juce::Colour (90, 90, 90));
            g.fillEllipse (1.0f, 1.0f, 44.0f, 44.0f);
            return image;
        }
    };

    /** The four lines along corners 0, 2, 3, 1 and back to 0, in view coordinates. */
    void outline (juce::Graphics& g, const juce::Point<float> (&c)[4], juce::Colour colour, float width)
    {
        // Corners 0 and 3 are opposite, as are 1 and 2. Joining them in the order 0, 1, 2, 3 would
        // draw a diagonal.
        g.setColour (colour);
        g.drawLine ({ c[0], c[2] }, width);
        g.drawLine ({ c[2], c[3] }, width);
        g.drawLine ({ c[3], c[1] }, width);
        g.drawLine ({ c[1], c[0] }, width);
    }
}

void SxPlacementTool::paintHandleDiscs (juce::Graphics& g, const std::vector<juce::Point<float>>& points)
{
    // All grey discs are drawn before any white one, so where handles crowd together no grey rim
    // covers a neighbour's white centre. Diameters 12 and 10 leave a rim of 1 pixel.
    g.setColour (juce::Colour (128, 128, 128));
    for (const auto& p : points)
        g.fillEllipse (p.x - 6.0f, p.y - 6.0f, 12.0f, 12.0f);
    g.setColour (juce::Colour (255, 255, 255));
    for (const auto& p : points)
        g.fillEllipse (p.x - 5.0f, p.y - 5.0f, 10.0f, 10.0f);
}

void SxPlacementTool::paintOverlay (juce::Graphics& g, const PixelRect& imageViewRect)
{
    const auto list = fetchPlacements();
    // With no placements nothing further runs, including the marquee and the callback's own
    // overlay.
    if (list.empty())
        return;
    const auto selected = getSelectedPlacements();

    if (selected.size() <= 1)
    {
        for (SxPlacement* p : list)
            if (p->isSelected)
            {
                paintPlacement (g, imageViewRect, p, true, 1.0f);
                paintCommandHandles (g, imageViewRect, p);
            }
    }
    else
    {
        // Members are drawn fainter and without handles, since the group is handled through its
        // frame.
        if (outlineGroupMembers)
            for (SxPlacement* p : selected)
                paintPlacement (g, imageViewRect, p, false, 0.65f);
        selectionFrame.updateCorners();
        if (groupSideHandles)
        {
            // The frame is not in the owner's list and is not marked by selecting; without this
            // flag paintPlacement would return before drawing it.
            selectionFrame.isSelected = true;
            paintPlacement (g, imageViewRect, &selectionFrame, true, 1.0f);
        }
        else
        {
            const juce::Point<float> c[4] = { toView (selectionFrame.c0), toView (selectionFrame.c1),
                                              toView (selectionFrame.c2), toView (selectionFrame.c3) };
            // A wide dark line under a thin light one keeps the frame visible on both bright and
            // dark pictures.
            outline (g, c, juce::Colour ((juce::uint8) 40, 40, 40, (juce::uint8) 100), 3.0f);
            outline (g, c, juce::Colour ((juce::uint8) 255, 255, 255, (juce::uint8) 225), 1.0f);
            paintHandleDiscs (g, { c[0], c[2], c[1], c[3], toView (selectionFrame.center) });
        }
        // With several placements selected, this call can draw just the close icon.
        paintCommandHandles (g, imageViewRect, &selectionFrame);
    }

    if (hoverOutline)
        for (SxPlacement* p : list)
        {
            p->updateCorners();
            // Selected placements already have an outline. hoveredPlacement is compared and not
            // dereferenced, so if it has left the list it simply matches nothing.
            if (p->isSelected || p != hoveredPlacement)
                continue;
            const juce::Point<float> c[4] = { toView (p->c0), toView (p->c1), toView (p->c2), toView (p->c3) };
            outline (g, c, juce::Colour ((juce::uint8) 255, 255, 255, (juce::uint8) 150), 1.1f);
        }

    if (mode == placementMarquee && getCanvas() != nullptr)
    {
        PixelRect r = getCanvas()->imageToViewRect (marqueeRect());
        // Captures r by reference, so each call draws the rectangle as it stands after the latest
        // growth.
        const auto frame = [&g, &r] (juce::Colour colour) {
            // The extra 1 takes in both end pixels: left 10 and right 20 give a width of 11.
            const float w = (float) (int) (r.right - r.left + 1.0f), h = (float) (int) (r.bottom - r.top + 1.0f);
            g.setColour (colour);
            g.drawRect (r.left, r.top, w, h, 1.0f);
        };
        const float w = (float) (int) (r.right - r.left + 1.0f), h = (float) (int) (r.bottom - r.top + 1.0f);
        g.setColour (juce::Colour ((juce::uint8) 255, 255, 255, (juce::uint8) 85));
        g.fillRect (r.left, r.top, w, h);
        frame (juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) 55));
        if (! r.isUnset())
        {
            // Each ring lies 1 pixel further out, which puts the solid white line between two
            // faint dark ones.
            r = grown (r, 1.0f);
            frame (juce::Colour ((juce::uint8) 255, 255, 255, (juce::uint8) 255));
            r = grown (r, 1.0f);
            frame (juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) 55));
        }
    }

    // Called last, so the owner draws over the tool's own marks. The canvas passed may be null.
    if (callback != nullptr)
        callback->paintOverlay (this, g, getCanvas());
}

void SxPlacementTool::paintPlacement (juce::Graphics& g, const PixelRect&, SxPlacement* placement, bool showHandles, float alpha)
{
    if (placement == nullptr || ! placement->isSelected)
        return;
    placement->updateCorners();
    const juce::Point<float> c[4] = { toView (placement->c0), toView (placement->c1), toView (placement->c2), toView (placement->c3) };
    // Alpha must stay within 0..1, because the product is cast to 8 bits: 0.65 gives 165 for the
    // white line, but 1.1 would give 280 and wrap to 24.
    outline (g, c, juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) (int) (alpha * 100.0f)), 3.0f);
    outline (g, c, juce::Colour ((juce::uint8) 255, 255, 255, (juce::uint8) (int) (alpha * 255.0f)), 2.0f);
    if (! showHandles)
        return;
    paintHandleDiscs (g, { c[0], c[2], c[1], c[3], toView (placement->center) });
    // The view rectangle can be empty because paintSideHandles ignores it.
    paintSideHandles (g, {}, placement);
}

void SxPlacementTool::paintSideHandles (juce::Graphics& g, const PixelRect&, SxPlacement* placement)
{
    // This also applies to the group frame, so its side discs need both groupSideHandles and
    // sideHandles.
    if (! sideHandles || placement == nullptr)
        return;
    paintHandleDiscs (g, { toView (placement->handlePoint (4)), toView (placement->handlePoint (5)),
                           toView (placement->handlePoint (6)), toView (placement->handlePoint (7)) });
}

void SxPlacementTool::paintRotationHandle (juce::Graphics& g, const PixelRect&, SxPlacement* placement)
{
    if (placement == nullptr)
        return;
    placement->updateCorners();
    // The direction is (sin, cos), so orientation 0 points straight down, as y grows downwards in
    // the view.
    const float s = (float) std::sin (placement->orientation), c = (float) std::cos (placement->orientation);
    const float n = std::sqrt (s * s + c * c);
    const juce::Point<float> centre = toView (placement->center);
    // Half the height in view pixels plus 25: at zoom 2 a height of 100 puts the handle 125 from
    // the centre.
    const float reach = canvasZoom() * placement->scale.y / 2.0f + 25.0f;
    const juce::Point<float> handle = centre + juce::Point<float> (s / n, c / n) * reach;
    g.setColour (juce::Colour (255, 255, 255));
    g.drawLine ({ centre, handle }, 2.0f);
    paintHandleDiscs (g, { handle });
}

void SxPlacementTool::paintCommandHandles (juce::Graphics& g, const PixelRect&, SxPlacement* placement)
{
    if (placement == nullptr)
        return;
    // Edit and duplicate apply to one placement, so they disappear for a group, while close stays.
    const bool one = getSelectedPlacements().size() == 1;
    const auto& icons = CommandIcons::get();
    const auto draw = [this, &g, placement] (const juce::Image& icon, int which) {
        const StrokePoint at = commandHandlePosition (placement, which);
        // Image drawing uses the context's current opacity, which the translucent outlines drawn
        // earlier would otherwise lower.
        g.setOpacity (1.0f);
        // An offset of 11 centres the 23 pixel icon on the same point that hitTest and groupPress
        // measure from, so the picture and its hit area agree.
        g.drawImage (icon, (int) (at.x - 11.0f), (int) (at.y - 11.0f), 23, 23, 0, 0, 46, 46);
    };
    if (showCloseHandle)
        draw (icons.close, 0);
    if (showEditHandle && one)
        draw (icons.edit, 1);
    if (showDuplicateHandle && one)
        draw (icons.duplicate, 2);
}
