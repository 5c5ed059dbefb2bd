/*
 * Draws a picture under one shared transform, scale plus offsetX and offsetY, which zooming,
 * panning, fitting and resizing change and which paint and the coordinate conversions read.
 * setDisplayImage keeps a framework copy of the source, and refreshRegion later updates part of
 * that copy, so it needs an image set before. The source is only pointed to and must stay alive
 * while displayed; the alternate is retained. PixelRect corners are inclusive here while framework
 * rectangles end one past the last pixel, hence the many steps of one.
 */
#include "app/shell/GenericAppDocument.h"

#include "core/raster/JuceImageBridge.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"

#include <cmath>

namespace
{
    constexpr float kPanMargin = 45.0f;

    /** Makes the framework copy match the image: copied in place when the size is the same. */
    void refreshCopy (const SxImageRgbaBytes& image, juce::Image& copy)
    {
        if (copy.isValid() && copy.getWidth() == image.width && copy.getHeight() == image.height)
            image.copyToJuceImage (copy, image.getPixelRect(), false);
        else
            copy = toJuceImage (image);
    }
}

GenericAppDocument::GenericAppDocument()
{
    setName ("GenericAppDocument");
    setOpaque (false);
}

GenericAppDocument::~GenericAppDocument()
{
    stopTimer();
}

//==============================================================================
void GenericAppDocument::setDisplayImage (SxImageRgbaBytes* image)
{
    const juce::MessageManagerLock lock;
    // The alternate goes first, because paint prefers it and would keep hiding the new picture.
    setAlternateImage (nullptr);
    displayed = image;
    if (image != nullptr && image->pixels != nullptr)
        refreshCopy (*image, displayedCopy);
    else
    {
        // An image without pixels counts as none. Scale and offsets stay as they were in either
        // case, so a picture of another size is not refitted here.
        displayed = nullptr;
        displayedCopy = {};
    }
    repaint();
}

void GenericAppDocument::refreshRegion (const PixelRect& region)
{
    if (displayed == nullptr || ! displayedCopy.isValid())
        return;
    setAlternateImage (nullptr);
    PixelRect r = region;
    {
        const juce::MessageManagerLock lock;
        r.clipTo (displayed->getPixelRect());
        if (r.isUnset())
            return;
        displayed->copyToJuceImage (displayedCopy, r, false);
    }
    // Edges round outwards so that partly covered view pixels are repainted too. With scale 0.5,
    // offset 10 and columns 3 to 6, x0 is 11.5, the right edge is 7 * 0.5 + 10 = 13.5, raised to
    // 14, and the repaint covers 11 to 14.
    const float x0 = std::floor (r.left) * scale + offsetX;
    const float y0 = std::floor (r.top) * scale + offsetY;
    const float w = std::ceil (std::ceil (r.right + 1.0f) * scale + offsetX) - x0;
    const float h = std::ceil (std::ceil (r.bottom + 1.0f) * scale + offsetY) - y0;
    repaint (juce::Rectangle<float> (x0, y0, w, h).getSmallestIntegerContainer());
}

void GenericAppDocument::setAlternateImage (SxImageRgbaBytes* image)
{
    if (image == nullptr)
    {
        // This early return matters to refreshRegion, which passes null each time: without it, a
        // small refresh would repaint the whole view.
        if (alternate == nullptr)
            return;
        alternate.reset();
        alternateCopy = {};
    }
    else
    {
        if (image != alternate.get())
            alternate = sxRetain (image);
        refreshCopy (*image, alternateCopy);
    }
    repaint();
}

//==============================================================================
juce::Rectangle<int> GenericAppDocument::imageRectangle() const
{
    if (! displayedCopy.isValid())
        return {};
    const int w = displayedCopy.getWidth(), h = displayedCopy.getHeight();
    // The scaled size is cut to whole pixels. A fitted left of 0 and right of 499 with offset 10
    // become 10 and 510, the right edge being exclusive: 500 columns. paint and getImageViewBounds
    // share this rectangle, so overlay and picture line up.
    PixelRect fitted { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
    fitted.fitCenteredInside ({ 0.0f, 0.0f, (float) ((int) (scale * (float) w) - 1), (float) ((int) (scale * (float) h) - 1) });
    const int ox = (int) offsetX, oy = (int) offsetY;
    return juce::Rectangle<int>::leftTopRightBottom ((int) fitted.left + ox, (int) fitted.top + oy,
                                                     (int) fitted.right + ox + 1, (int) fitted.bottom + oy + 1);
}

PixelRect GenericAppDocument::getImageBounds() const
{
    if (displayed == nullptr)
        return { 0.0f, 0.0f, 0.0f, 0.0f };
    return { 0.0f, 0.0f, (float) (displayed->width - 1), (float) (displayed->height - 1) };
}

PixelRect GenericAppDocument::getImageViewBounds() const
{
    const juce::Rectangle<int> r = imageRectangle();
    if (r.isEmpty())
        return { 0.0f, 0.0f, 0.0f, 0.0f };
    return { (float) r.getX(), (float) r.getY(), (float) (r.getRight() - 1), (float) (r.getBottom() - 1) };
}

float GenericAppDocument::getDisplayScale() const
{
    if (displayed == nullptr)
        return 1.0f;
    return (float) juce::jmax (displayed->width, displayed->height) / 1024.0f;
}

juce::Point<float> GenericAppDocument::imageToViewPoint (juce::Point<float> p) const noexcept
{
    return { p.x * scale + offsetX, p.y * scale + offsetY };
}

juce::Point<float> GenericAppDocument::viewToImagePoint (juce::Point<float> p) const noexcept
{
    // Inverse of imageToViewPoint: with scale 2 and offset 10, view 30 gives 15 - 5 = 10.
    return { p.x / scale - offsetX / scale, p.y / scale - offsetY / scale };
}

PixelRect GenericAppDocument::imageToViewRect (const PixelRect& r) const noexcept
{
    return { r.left * scale + offsetX, r.top * scale + offsetY, r.right * scale + offsetX, r.bottom * scale + offsetY };
}

uint32_t GenericAppDocument::pixelColourAtViewPoint (juce::Point<float> viewPoint) const
{
    if (displayed == nullptr)
        return 0;
    const juce::Point<float> p = viewToImagePoint (viewPoint);
    // Checked before the cast, which would turn -0.5 into column 0. The negated form also rejects
    // NaN.
    if (! (p.x >= 0.0f && p.y >= 0.0f && p.x < (float) displayed->width && p.y < (float) displayed->height))
        return 0;
    return displayed->getPixel ((int) p.x, (int) p.y);
}

//==============================================================================
float GenericAppDocument::zoomOutStep (float s) noexcept
{
    // Picks the next table step below s, so a fitted scale of 0.6 becomes 0.5 and 1 becomes 0.75;
    // 0.125 is the smallest result.
    if (s <= 0.25f) return 0.125f;
    if (s <= 0.5f)  return 0.25f;
    if (s <= 0.75f) return 0.5f;
    if (s <= 1.0f)  return 0.75f;
    if (s <= 2.0f)  return 1.0f;
    if (s <= 4.0f)  return 2.0f;
    if (s <= 8.0f)  return 4.0f;
    if (s <= 16.0f) return 8.0f;
    return 16.0f;
}

float GenericAppDocument::zoomInStep (float s) noexcept
{
    // Tested from the top down, so the first match is the next step above s: 0.6 becomes 0.75, 3
    // becomes 4. From 4 upwards the result is 8.
    if (s >= 4.0f)   return 8.0f;
    if (s >= 2.0f)   return 4.0f;
    if (s >= 1.0f)   return 2.0f;
    if (s >= 0.75f)  return 1.0f;
    if (s >= 0.5f)   return 0.75f;
    if (s >= 0.25f)  return 0.5f;
    if (s >= 0.125f) return 0.25f;
    return 0.125f;
}

void GenericAppDocument::zoomAboutCentre (float newScale)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    // The image point at the view's centre stays there; this needs the old scale, so scale is
    // replaced last. Width 800, offset 100, scale 1 to 2: (100 - 400) * 2 + 400 = -200, and image
    // point 300 lies at 400 before and after.
    offsetX = (offsetX - cx) / scale * newScale + cx;
    offsetY = (offsetY - cy) / scale * newScale + cy;
    scale = newScale;
    repaint();
}

void GenericAppDocument::zoomOut()  { zoomAboutCentre (zoomOutStep (scale)); }
void GenericAppDocument::zoomIn()   { zoomAboutCentre (zoomInStep (scale)); }

void GenericAppDocument::fitInWindow (bool animate)
{
    if (displayed == nullptr)
        return;
    const float w = (float) displayed->width, h = (float) displayed->height;
    // The tighter axis decides. View 800 x 600, image 1600 x 800: 0.475 against 0.7125, so s is
    // 0.475 and the margins are 20 and 110. Small images are enlarged likewise.
    const float s = juce::jmin ((float) getWidth() * 0.95f / w, (float) getHeight() * 0.95f / h);
    const float x = ((float) getWidth() - w * s) / 2.0f, y = ((float) getHeight() - h * s) / 2.0f;
    if (animate)
        return startZoomAnimation (s, x, y);
    scale = s;
    offsetX = x;
    offsetY = y;
    repaint();
}

void GenericAppDocument::actualSize()
{
    if (displayed == nullptr)
        return;
    scale = 1.0f;
    offsetX = ((float) getWidth() - (float) displayed->width) / 2.0f;
    offsetY = ((float) getHeight() - (float) displayed->height) / 2.0f;
    repaint();
}

void GenericAppDocument::panBy (juce::Point<float> delta)
{
    if (displayed == nullptr)
        return;
    const float iw = (float) displayed->width * scale, ih = (float) displayed->height * scale;
    // At a limit the offset is set outright and delta zeroed, so the additions below leave it
    // there while the other axis still moves. With a view 800 wide and a picture 400 wide on
    // screen, offsetX ends between -355 and 755.
    if (offsetX + delta.x >= (float) getWidth() - kPanMargin)
        delta.x = 0.0f, offsetX = (float) getWidth() - kPanMargin;
    if (iw + offsetX + delta.x <= kPanMargin)
        delta.x = 0.0f, offsetX = kPanMargin - iw;
    if (offsetY + delta.y >= (float) getHeight() - kPanMargin)
        delta.y = 0.0f, offsetY = (float) getHeight() - kPanMargin;
    if (ih + offsetY + delta.y <= kPanMargin)
        delta.y = 0.0f, offsetY = kPanMargin - ih;
    offsetX += delta.x;
    offsetY += delta.y;
    repaint();
}

void GenericAppDocument::startZoomAnimation (float targetScale, float targetX, float targetY)
{
    animation.startScale = scale;
    animation.startX = offsetX;
    animation.startY = offsetY;
    animation.changeScale = targetScale - scale;
    animation.changeX = targetX - offsetX;
    animation.changeY = targetY - offsetY;
    animation.elapsed = 0.0;
    // Zero marks that the first tick has not come yet; that tick sets the start time, so a delay
    // before it skips no motion.
    animation.startTime = 0.0;
    animation.running = true;
    startTimer (30);
}

void GenericAppDocument::timerCallback()
{
    stopTimer();
    if (! animation.running)
        return;
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (animation.startTime == 0.0)
        animation.startTime = now;
    animation.elapsed = juce::jmin (animation.duration, animation.elapsed + (now - animation.startTime));
    // A quarter sine starts fast and ends slowly: at half the duration k is about 0.71. The cap
    // above makes k end at 1.
    const double k = std::sin (animation.elapsed / animation.duration * juce::MathConstants<double>::halfPi);
    scale = animation.startScale + animation.changeScale * (float) k;
    offsetX = (float) (int) (animation.startX + animation.changeX * (float) k);
    offsetY = (float) (int) (animation.startY + animation.changeY * (float) k);
    repaint();
    if (animation.elapsed < animation.duration)
        startTimer (30);
    else
        animation.running = false;
}

void GenericAppDocument::resized()
{
    const juce::Rectangle<int> size = getLocalBounds();
    // Half the growth goes to each side, which keeps the centred image point: 800 to 1000 wide
    // moves offsetX by 100. The first call has no size to compare with.
    if (hasPreviousSize)
    {
        offsetX += (float) (size.getWidth() - previousSize.getWidth()) / 2.0f;
        offsetY += (float) (size.getHeight() - previousSize.getHeight()) / 2.0f;
    }
    previousSize = size;
    hasPreviousSize = true;
}

//==============================================================================
void GenericAppDocument::paint (juce::Graphics& g)
{
    if (! displayedCopy.isValid())
        return;
    const juce::Rectangle<int> r = imageRectangle();

    // A soft shadow under the picture.
    juce::DropShadow (juce::Colours::black.withAlpha (0.7f * 0.45f), 12, { 2, 4 }).drawForRectangle (g, r);

    // Transparent parts show a grey checkerboard under the user's background colour.
    g.setColour (juce::Colour (120, 120, 120));
    g.fillRect (r);
    g.saveState();
    // The clip holds the tiles inside the picture and must be lifted again, as the layer overlay
    // below is given the whole view.
    g.reduceClipRegion (r);
    g.fillCheckerBoard (r.toFloat(), 8.0f, 8.0f, juce::Colour::fromFloatRGBA (0.9f, 0.9f, 0.9f, 0.4f),
                        juce::Colour::fromFloatRGBA (0.5f, 0.5f, 0.5f, 0.4f));
    g.restoreState();
    g.setColour (backgroundColour);
    g.fillRect (r);

    g.setOpacity (1.0f);   // the background colour's alpha must not fade the picture
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    // An alternate of another size is stretched into the displayed image's rectangle.
    const juce::Image& picture = alternateCopy.isValid() ? alternateCopy : displayedCopy;
    g.drawImage (picture, r.toFloat(), juce::RectanglePlacement::stretchToFit);

    if (layerManager != nullptr)
    {
        const std::vector<Layer*> selected = layerManager->getSelectedLayers();
        if (selected.size() == 1)
            selected.front()->reservedHookD (g, this, getImageViewBounds(),
                                             PixelRect { 0.0f, 0.0f, (float) (getWidth() - 1), (float) (getHeight() - 1) });
    }
}
