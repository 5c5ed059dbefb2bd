/*
 * Turns mouse movement into strokes and paints them at once into a borrowed 8-bit mask. A press
 * opens a stroke, a drag adds evenly spaced points to its end, and the release hands a copy of the
 * list to the callback. Points are stored in surface coordinates and scaled on their way into the
 * mask. What appears on screen is a grey copy of the mask, so code that changes the mask must
 * refresh that copy before repainting. The mask can also be rebuilt from the stored strokes.
 */
#include "widgets/drawing/SxDrawOnCanvasComponent.h"

#include "core/geometry/PlaneGeometry.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "shading/DabPainting.h"

#include <cmath>

namespace
{
    /** The mask's values as opaque grey pixels. */
    juce::Image greyPictureOf (const SxImageAlphaByte& mask)
    {
        // An unusable mask gives a null image, which paint and refreshDisplayRegion recognise by
        // isValid and skip.
        if (mask.pixels == nullptr || mask.width <= 0 || mask.height <= 0)
            return {};
        juce::Image image (juce::Image::ARGB, mask.width, mask.height, false);
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
            {
                // Rows follow each other without padding: in a 700 wide mask, x 3 of row 2 is
                // element 1403.
                const auto v = mask.pixels[(size_t) y * (size_t) mask.width + (size_t) x];
                data.setPixelColour (x, y, juce::Colour (v, v, v));
            }
        return image;
    }
}

SxDrawOnCanvasComponent::SxDrawOnCanvasComponent (const juce::String& name, SxDrawOnCanvasComponentCallback* cb)
    : SxComponent (name), callback (cb)
{
    setBrushSize (15.0f);
    brush->buildImage();
}

SxDrawOnCanvasComponent::~SxDrawOnCanvasComponent()
{
    mask = nullptr;
}

float SxDrawOnCanvasComponent::getBrushSize() const noexcept
{
    return brush != nullptr ? brush->getSize() : 0.0f;
}

void SxDrawOnCanvasComponent::setBrushSize (float size)
{
    // The fraction is cut off, so 15.9 gives 15. Dabs already in the mask stay, but renderStrokes
    // draws the whole list with the brush set at that time.
    brush = std::make_unique<SxBrush> ((float) (int) size, 1.0f, 1.0f);
}

void SxDrawOnCanvasComponent::setMask (SxImageAlphaByte* newMask)
{
    mask = newMask;
    // After null the old picture stays in display, but paint tests the mask first and draws
    // nothing.
    if (mask != nullptr)
        display = greyPictureOf (*mask);
}

void SxDrawOnCanvasComponent::setStrokes (SxStrokeList newStrokes)
{
    strokes = std::move (newStrokes);
    if (mask != nullptr)
    {
        display = greyPictureOf (*mask);
        repaint();
    }
}

void SxDrawOnCanvasComponent::clear()
{
    if (mask != nullptr)
        mask->fill (255);
    strokes.clear();
    if (mask != nullptr)
    {
        display = greyPictureOf (*mask);
        repaint();
    }
}

void SxDrawOnCanvasComponent::renderStrokes()
{
    if (mask == nullptr)
        return;
    // Dabs subtract from what is there, so without this blanking a second call would darken the
    // strokes again.
    mask->fill (255);
    const StrokePoint frame { (float) frameWidth, (float) frameHeight };
    const StrokePoint size { (float) mask->width, (float) mask->height };
    for (const auto& stroke : strokes)
    {
        // Works on a copy: scaling and smoothing must not reach the stored points, which stay in
        // surface coordinates.
        auto points = stroke;
        for (auto& p : points)
            scaleBetweenSizes (p, size, frame, 1);
        smoothPolyline (points, 1.0f);
        for (const auto& p : points)
            subtractBrushDab (*mask, nullptr, p, *brush, 1.0f);
    }
    refreshDisplayImage();
}

void SxDrawOnCanvasComponent::refreshDisplayImage()
{
    if (mask == nullptr)
        return;
    display = greyPictureOf (*mask);
    repaint();
}

//==============================================================================
float SxDrawOnCanvasComponent::scaleX() const noexcept
{
    return mask != nullptr && getWidth() > 0 ? (float) (mask->width / getWidth()) : 0.0f;
}

float SxDrawOnCanvasComponent::scaleY() const noexcept
{
    return mask != nullptr && getHeight() > 0 ? (float) (mask->height / getHeight()) : 0.0f;
}

int SxDrawOnCanvasComponent::dabWidth() const
{
    auto* dab = brush != nullptr ? brush->getScaledImage (1.0f) : nullptr;
    return dab != nullptr ? dab->width : 1;
}

void SxDrawOnCanvasComponent::stamp (const StrokePoint& p)
{
    if (mask == nullptr)
        return;
    StrokePoint at = p;
    at.x = p.x * scaleX();
    at.y = p.y * scaleY();
    subtractBrushDab (*mask, nullptr, at, *brush, 1.0f);
}

void SxDrawOnCanvasComponent::repaintRect (const PixelRect& r)
{
    // Both edges belong to the rectangle, hence the added pixel: left 92 and right 108 cover 17
    // columns.
    repaint ((int) r.left, (int) r.top, (int) (r.right - r.left + 1.0f), (int) (r.bottom - r.top + 1.0f));
}

void SxDrawOnCanvasComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! drawingEnabled)
        return;
    const StrokePoint p { (float) e.x, (float) e.y, 1.0f, 0.0f, 0.0f, 0.0f };
    strokes.push_back ({ p });
    stamp (p);
    const float h = (float) (dabWidth() / 2 + 1);
    dirty = { p.x - h, p.y - h, p.x + h, p.y + h };
    refreshDisplayRegion (dirty);
    repaintRect (dirty);
}

void SxDrawOnCanvasComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! drawingEnabled || strokes.empty() || strokes.back().empty())
        return;
    // A copy, not a reference: push_back below may move the points in memory, and each new point
    // is measured from this one.
    const StrokePoint last = strokes.back().back();
    const float px = (float) e.x, py = (float) e.y;
    const float d = std::hypot (px - last.x, py - last.y);
    const int width = dabWidth();
    const float spacing = (float) width / 7.0f;
    const float h = (float) (width / 2 + 1);

    PixelRect step { px - h, py - h, px + h, py + h };
    // Shorter moves add no point, so the distance is still taken from the last stored point until
    // it reaches the spacing. The test also keeps d above zero for the divisions below.
    if (spacing > 0.0f && d >= spacing)
    {
        // A dab 21 wide gives spacing 3; a move of 10 then adds points at 3, 6 and 9, and the
        // remaining 1 counts towards the next drag.
        const int n = (int) (d / spacing);
        for (int i = 1; i <= n; ++i)
        {
            StrokePoint q = last;
            q.x = last.x + (px - last.x) / d * spacing * (float) i;
            q.y = last.y + (py - last.y) / d * spacing * (float) i;
            strokes.back().push_back (q);
            step.unionWith ({ q.x - h, q.y - h, q.x + h, q.y + h });
            stamp (q);
        }
        dirty = step;
    }
    refreshDisplayRegion (step);
    repaintRect (step);
}

void SxDrawOnCanvasComponent::mouseUp (const juce::MouseEvent&)
{
    if (! drawingEnabled)
        return;
    repaint();
    if (callback != nullptr)
        callback->strokesChanged (this, strokes);
}

void SxDrawOnCanvasComponent::refreshDisplayRegion (const PixelRect& r)
{
    if (mask == nullptr || mask->pixels == nullptr || ! display.isValid())
        return;
    const float sx = scaleX(), sy = scaleY();
    PixelRect m { (float) (int) (sx * r.left), (float) (int) (sy * r.top), (float) (int) (sx * r.right),
                  (float) (int) (sy * r.bottom) };
    m.clipTo (PixelRect::ofSize (mask->width, mask->height));
    if (m.right < m.left || m.bottom < m.top)
        return;
    {
        // The inner block ends the pixel access before the window is made to paint from the same
        // image.
        juce::Image::BitmapData data (display, juce::Image::BitmapData::writeOnly);
        for (int y = (int) m.top; y <= (int) m.bottom; ++y)
            for (int x = (int) m.left; x <= (int) m.right; ++x)
            {
                const auto v = mask->pixels[(size_t) y * (size_t) mask->width + (size_t) x];
                data.setPixelColour (x, y, juce::Colour (v, v, v));
            }
    }
    // The window paints the stroke while the mouse still moves.
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

void SxDrawOnCanvasComponent::paint (juce::Graphics& g)
{
    if (mask == nullptr || ! display.isValid())
        return;
    g.setOpacity (1.0f);
    g.drawImage (display, getLocalBounds().toFloat());
}
