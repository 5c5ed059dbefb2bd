/*
 * Shows the colour under the pointer and reports where a release lands. A move only invalidates
 * the areas around the old and new positions; the paint that follows asks the canvas for the mouse
 * position, converts it to an image point, fetches a colour from the callback and draws the
 * swatch. A release uses the same conversion but hands over the point, not a colour. The callback
 * may be null, which turns off both the swatch and the reporting.
 */
#include "optional/ui/tools/SxEyeDropperTool.h"

#include "app/shell/document/GenericAppDocument.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "layers/LayerCallback.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"

void SxEyeDropperToolCallback::paintToolOverlay (SxEyeDropperTool*, juce::Graphics&, GenericAppDocument*, const PixelRect&)
{
}

std::uint32_t SxEyeDropperToolCallback::colourAtPoint (SxEyeDropperTool*, StrokePoint& point)
{
    auto* owner = dynamic_cast<LayerCallback*> (getMainAppComponent());
    const SxImageRgbaBytes* image = owner != nullptr ? owner->getWorkingImage() : nullptr;
    if (image == nullptr)
        return 0;

    point.x = juce::jlimit (0.0f, (float) image->width, point.x);
    point.y = juce::jlimit (0.0f, (float) image->height, point.y);
    const int x = (int) point.x, y = (int) point.y;
    // The clamp above lets through the far edge itself, one past the last pixel. In an image 100
    // wide, x = 250 becomes 100 and yields 0, while 99.7 truncates to 99, the last column.
    if (x >= image->width || y >= image->height)
        return 0;
    return image->getPixel (x, y);
}

//==============================================================================
SxEyeDropperTool::SxEyeDropperTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                    const juce::Image& down, SxEyeDropperToolCallback* cb)
    : SxTool (name, normal, over, down), callback (cb)
{
}

juce::Point<int> SxEyeDropperTool::cursorHotSpot (const juce::Image& cursorImage) noexcept
{
    return { 1, (int) ((float) cursorImage.getHeight() * 0.5f - 1.0f) };
}

void SxEyeDropperTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    if (! shouldBeSelected || getCanvas() == nullptr)
        return;

    // Decoded once and kept; handed over with the scale factor 0.5.
    static const juce::Image cursorImage = getWidgetImage ("eyedropper_cursor");
    if (cursorImage.isValid())
    {
        const auto hot = cursorHotSpot (cursorImage);
        getCanvas()->setMouseCursor (juce::MouseCursor (cursorImage, hot.x, hot.y, 0.5f));
    }
}

StrokePoint SxEyeDropperTool::imagePointAt (juce::Point<int> viewPosition) const
{
    return viewToImage ({ (float) viewPosition.x, (float) viewPosition.y, 1.0f, 0.0f, 0.0f, 0.0f });
}

void SxEyeDropperTool::pointerMove (const juce::MouseEvent& e)
{
    auto* view = getCanvas();
    if (view == nullptr)
        return;
    const auto now = e.getEventRelativeTo (view).getPosition();
    // Forty pixels each way covers the swatch wherever swatchPosition puts it for a pointer on the
    // canvas: normally up to 40 right and 30 above, near the right edge up to 36 left, near the
    // top up to 34 below. A larger swatch or offset needs a larger area here, or old swatches
    // leave traces.
    const auto around = [] (juce::Point<int> p) { return juce::Rectangle<int> (p.x - 40, p.y - 40, 81, 81); };
    view->repaint (around (lastCursorPosition).getUnion (around (now)));
    lastCursorPosition = now;
}

void SxEyeDropperTool::pointerUp (const juce::MouseEvent& e)
{
    if (callback == nullptr)
        return;
    const auto position = getCanvas() != nullptr ? e.getEventRelativeTo (getCanvas()).getPosition() : e.getPosition();
    callback->colourPicked (this, imagePointAt (position), e.mods.isShiftDown());
}

void SxEyeDropperTool::paintOverlay (juce::Graphics& g, const PixelRect& imageViewRect)
{
    auto* view = getCanvas();
    if (callback != nullptr)
        callback->paintToolOverlay (this, g, view, imageViewRect);
    if (view != nullptr)
        paintSwatchAt (g, view->getMouseXYRelative());
}

juce::Point<int> SxEyeDropperTool::swatchPosition (juce::Point<int> viewPosition) const
{
    const int canvasWidth = getCanvas() != nullptr ? getCanvas()->getWidth() : 0;
    // Keeps the swatch inside the right and top edges. On a canvas 800 wide, a pointer at (790,
    // 10) gives (764, 4), so the 30-pixel swatch ends 6 pixels before the edge.
    return { juce::jmin (viewPosition.x + 10, canvasWidth - 36), juce::jmax (viewPosition.y - 30, 4) };
}

void SxEyeDropperTool::paintSwatchAt (juce::Graphics& g, juce::Point<int> viewPosition)
{
    auto* view = getCanvas();
    if (view == nullptr || callback == nullptr)
        return;

    auto p = imagePointAt (viewPosition);
    const auto size = view->getImageSize();
    // The negated form also rejects NaN coordinates. The test must come before colourAtPoint,
    // which may clamp p and so turn a point outside the photo into one on its edge.
    if (! (p.x > 0.0f && p.x < size.x && p.y > 0.0f && p.y < size.y))
        return;

    const auto corner = swatchPosition (viewPosition);
    const auto word = callback->colourAtPoint (this, p);
    const auto colour = juce::Colour (PackedArgb::getRed (word), PackedArgb::getGreen (word), PackedArgb::getBlue (word),
                                      PackedArgb::getAlpha (word));
    const juce::Rectangle<int> swatch (corner.x, corner.y, kSwatchSize, kSwatchSize);

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setColour (colour);
    g.fillRect (swatch);
    g.setColour (juce::Colours::white);
    g.drawRect (swatch, 2);
}
