/*
 * Works out where a photo and its crop frame lie on screen, draws them and follows drags, as free
 * functions that keep no state between calls. The caller owns the image area, the frame and the
 * last pointer place and passes them in. fitImageArea comes first, since drawing, dragging and
 * fractions all measure against its result. handleAt then turns a press into a handle number,
 * which the caller hands to dragFrame on each move.
 */
#include "panels/crop/CropFrameView.h"

#include "panels/layers/LayerPanelPictures.h"

namespace CropFrameView
{
    int handleAt (const PixelRect& cropRect, juce::Point<int> p)
    {
        const juce::Point<float> corners[] = { { cropRect.left, cropRect.top }, { cropRect.right, cropRect.top },
                                               { cropRect.left, cropRect.bottom }, { cropRect.right, cropRect.bottom } };
        // Corners are tested before the inside, so a press just inside the frame near a corner
        // resizes it instead of moving it. Where two corners are in reach the lower number wins:
        // on a frame 30 pixels wide, a press midway along the top edge gives 1, not 2.
        for (int i = 0; i < 4; ++i)
            if (corners[i].getDistanceFrom (p.toFloat()) <= 20.0f)
                return i + 1;
        if (! cropRect.isUnset() && (float) p.x >= cropRect.left && (float) p.x <= cropRect.right
             && (float) p.y >= cropRect.top && (float) p.y <= cropRect.bottom)
            return 5;
        return 0;
    }

    juce::Rectangle<int> repaintArea (const PixelRect& a, const PixelRect& b)
    {
        PixelRect u = a;
        u.unionWith (b);
        return juce::Rectangle<float> (u.left - 45.0f, u.top - 45.0f, u.getWidth() + 90.0f, u.getHeight() + 90.0f).getSmallestIntegerContainer();
    }

    void paint (juce::Graphics& g, const juce::Image& displayImage, const PixelRect& imageArea, const PixelRect& cropRect)
    {
        if (imageArea.isUnset() || ! displayImage.isValid())
            return;
        const juce::Rectangle<float> area (imageArea.left, imageArea.top, imageArea.getWidth(), imageArea.getHeight());
        const juce::Rectangle<float> frame (cropRect.left, cropRect.top, cropRect.right - cropRect.left, cropRect.bottom - cropRect.top);

        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImage (displayImage, area);
        // Alpha 160 times 0.6 is 96 of 255, so the dark layer covers the photo at about 38 %.
        g.setColour (juce::Colour (15, 15, 15).withAlpha ((juce::uint8) 160).withMultipliedAlpha (0.6f));
        g.fillRect (area);
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (frame.getSmallestIntegerContainer());
            // drawImage uses the opacity of the current fill, which is still the translucent dark
            // colour here; without this line the bright part would come out faint.
            g.setOpacity (1.0f);
            g.drawImage (displayImage, area);
        }
        g.setColour (juce::Colours::white);
        g.drawRect (frame, 3.0f);

        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        const char* names[] = { "crop-circle-u.l", "crop-circle-u.r", "crop-circle-l.l", "crop-circle-l.r" };
        const juce::Point<float> corners[] = { { cropRect.left, cropRect.top }, { cropRect.right, cropRect.top },
                                               { cropRect.left, cropRect.bottom }, { cropRect.right, cropRect.bottom } };
        for (int i = 0; i < 4; ++i)
            g.drawImage (getLayerPanelPicture (names[i]), { corners[i].x - 10.0f, corners[i].y - 10.0f, 20.0f, 20.0f });
    }

    // Both image sizes must be above zero because they are divided by. A fitted size of 400 x 200
    // in a 400 x 300 view gives mx 10, my 5, w1 380 and h1 190; left is then 10 + 10 = 20, top 55
    // + 5 = 60, right 20 + 380 - 1 - 20 = 379 and bottom 60 + 190 - 1 - 10 = 239.
    PixelRect fitImageArea (int imageWidth, int imageHeight, int viewWidth, int viewHeight)
    {
        const float iw = (float) imageWidth, ih = (float) imageHeight;
        const float s = juce::jmin ((float) viewWidth / iw, (float) viewHeight / ih);
        PixelRect fitted = PixelRect::ofSize (imageWidth, imageHeight);
        fitted.fitCenteredInside ({ 0.0f, 0.0f, (float) (int) (iw * s) - 1.0f, (float) (int) (ih * s) - 1.0f });

        const float a = iw / ih;
        const float mx = a >= 1.0f ? 10.0f : 10.0f * a;
        const float my = a >= 1.0f ? 10.0f / a : 10.0f;
        const int W = (int) fitted.getWidth(), H = (int) fitted.getHeight();
        const float w1 = (float) W - 2.0f * mx, h1 = (float) H - 2.0f * my;
        PixelRect area;
        area.left = (float) ((int) ((float) viewWidth - w1) / 2) + mx;
        area.top = (float) ((int) ((float) viewHeight - h1) / 2) + my;
        area.right = area.left + w1 - 1.0f - 2.0f * mx;
        area.bottom = area.top + h1 - 1.0f - 2.0f * my;
        if (area.right < area.left || area.bottom < area.top)
        {
            const float fw = fitted.getWidth() * 0.85f, fh = fitted.getHeight() * 0.85f;
            area.left = ((float) viewWidth - fw) / 2.0f;
            area.top = ((float) viewHeight - fh) / 2.0f;
            area.right = area.left + fw - 1.0f;
            area.bottom = area.top + fh - 1.0f;
        }
        return area;
    }

    PixelRect cropFractions (const PixelRect& imageArea, const PixelRect& cropRect)
    {
        if (imageArea.isUnset())
            return { 0.0f, 0.0f, 1.0f, 1.0f };
        const float W = (float) ((int) imageArea.getWidth() - 1), H = (float) ((int) imageArea.getHeight() - 1);
        if (W <= 0.0f || H <= 0.0f)
            return { 0.0f, 0.0f, 1.0f, 1.0f };
        // Right and bottom are measured back from the far edges, so a frame that fills the area
        // gives exactly 1 there, whatever W and H are.
        return { (cropRect.left - imageArea.left) / W, (cropRect.top - imageArea.top) / H,
                 1.0f - (imageArea.right - cropRect.right) / W, 1.0f - (imageArea.bottom - cropRect.bottom) / H };
    }

    bool dragFrame (PixelRect& cropRect, int handle, const PixelRect& imageArea, juce::Point<int> p,
                    juce::Point<int>& lastMouse, const CornerSize& cornerSize)
    {
        auto clampX = [&imageArea] (float v) { return juce::jlimit (imageArea.left, imageArea.right, v); };
        auto clampY = [&imageArea] (float v) { return juce::jlimit (imageArea.top, imageArea.bottom, v); };
        float x = (float) (int) clampX ((float) p.x), y = (float) (int) clampY ((float) p.y);
        auto& c = cropRect;

        switch (handle)
        {
            case 1:
            {
                // The 20 pixel minimum is applied first and the area limit second, so the area
                // wins where both cannot hold. The other corners follow the same pattern with
                // other sides moving.
                x = clampX (juce::jmin (x, c.right - 20.0f)); y = clampY (juce::jmin (y, c.bottom - 20.0f));
                const auto s = cornerSize (c.right - x, c.bottom - y, c.right - imageArea.left, c.bottom - imageArea.top);
                c.left = c.right - s.x; c.top = c.bottom - s.y;
                break;
            }
            case 2:
            {
                x = clampX (juce::jmax (x, c.left + 20.0f)); y = clampY (juce::jmin (y, c.bottom - 20.0f));
                const auto s = cornerSize (x - c.left, c.bottom - y, imageArea.right - c.left, c.bottom - imageArea.top);
                c.right = c.left + s.x; c.top = c.bottom - s.y;
                break;
            }
            case 3:
            {
                x = clampX (juce::jmin (x, c.right - 20.0f)); y = clampY (juce::jmax (y, c.top + 20.0f));
                const auto s = cornerSize (c.right - x, y - c.top, c.right - imageArea.left, imageArea.bottom - c.top);
                c.left = c.right - s.x; c.bottom = c.top + s.y;
                break;
            }
            case 4:
            {
                x = clampX (juce::jmax (x, c.left + 20.0f)); y = clampY (juce::jmax (y, c.top + 20.0f));
                const auto s = cornerSize (x - c.left, y - c.top, imageArea.right - c.left, imageArea.bottom - c.top);
                c.right = c.left + s.x; c.bottom = c.top + s.y;
                break;
            }
            case 5:
            {
                // dx and dy run from the new pointer place back to the old one, so they are
                // subtracted. Their limits are the gaps to the area's edges: with left at 50 and
                // the area starting at 20, dx stops at 30, and a step of 40 to the left moves the
                // frame by 30.
                float dx = (float) lastMouse.x - x, dy = (float) lastMouse.y - y;
                dx = juce::jlimit (c.right - imageArea.right, c.left - imageArea.left, dx);
                dy = juce::jlimit (c.bottom - imageArea.bottom, c.top - imageArea.top, dy);
                c.left -= dx; c.right -= dx; c.top -= dy; c.bottom -= dy;
                break;
            }
            default:
                return false;
        }
        // This is the limited position, not the raw pointer, so a drag that ran outside the area
        // takes its next step from the edge.
        lastMouse = { (int) x, (int) y };
        return true;
    }
}
