/*
 * Holds a photo's crop frame in screen pixels and exchanges it with callers as fractions of the
 * image area. The area is laid out on demand, once the owner has a photo and the view has a size;
 * until then setCropFractions has no effect and setAspectMode only stores the mode. A press picks
 * the handle, and later drags change the frame through CropFrameView, with constrainSize deciding
 * the size at a corner.
 */
#include "panels/crop/CropInsideComponent.h"

#include "core/raster/JuceImageBridge.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "panels/crop/CropController.h"
#include "panels/crop/CropFrameView.h"

#include <cmath>

juce::Point<int> CropInsideComponent::lastMouse;

CropInsideComponent::CropInsideComponent (CropController& o) : owner (o)
{
}

float CropInsideComponent::getAspectRatio() const
{
    switch (aspectMode)
    {
        case 1: return 1.0f;
        case 2: return 0.6666667f;
        case 3: return 1.5f;
        case 4: return 0.75f;
        case 5: return 1.25f;
        case 6: return 1.777777f;
        default: return imageArea.isUnset() ? 1.0f : imageArea.getWidth() / imageArea.getHeight();
    }
}

juce::Point<float> CropInsideComponent::constrainSize (juce::Point<float> size) const
{
    if (aspectMode == 0)
        return size;
    const float r = getAspectRatio();
    if (size.y > size.x)
        size.y = size.x * r;
    else
        size.x = size.y * r;
    return size;
}

// Works on fractions of the image area, not on pixels, hence the division by the area's own ratio.
// In square mode and a 300 x 200 area, a width of 0.4 gives a height of 0.4 / (1 / 1.5) = 0.6,
// which is 120 pixels both ways.
juce::Point<float> CropInsideComponent::heightForWidth (juce::Point<float> size) const
{
    if (aspectMode == 0)
        return size;
    const float areaRatio = (float) (int) imageArea.getWidth() / (float) (int) imageArea.getHeight();
    return { size.x, size.x / (getAspectRatio() / areaRatio) };
}

void CropInsideComponent::layOutImageArea()
{
    const SxImageRgbaBytes* image = owner.sourceImage;
    // An image area that is already set is kept, so later calls neither reset the frame nor
    // rescale the photo again.
    if (! imageArea.isUnset() || image == nullptr || image->width < 1 || image->height < 1 || getWidth() < 1 || getHeight() < 1)
        return;

    imageArea = CropFrameView::fitImageArea (image->width, image->height, getWidth(), getHeight());
    cropRect = imageArea;

    const int dw = juce::jmax (1, (int) (imageArea.getWidth() * 1.5f)), dh = juce::jmax (1, (int) (imageArea.getHeight() * 1.5f));
    displayImage = toJuceImage (*image).rescaled (dw, dh, juce::Graphics::highResamplingQuality);
}

void CropInsideComponent::setCropFractions (const PixelRect& f)
{
    layOutImageArea();
    if (imageArea.isUnset())
        return;
    const float W = (float) ((int) imageArea.getWidth() - 1), H = (float) ((int) imageArea.getHeight() - 1);
    cropRect.left = imageArea.left + W * f.left;
    cropRect.right = imageArea.left + W * f.right;
    cropRect.top = imageArea.top + H * f.top;
    cropRect.bottom = imageArea.top + H * f.bottom;
    repaint();
}

PixelRect CropInsideComponent::getCropFractions() const
{
    return CropFrameView::cropFractions (imageArea, cropRect);
}

void CropInsideComponent::setAspectMode (int mode)
{
    aspectMode = mode;
    if (mode == 0 || imageArea.isUnset())
        return;
    // c compares the mode's ratio with the area's and decides which side gets 0.8 of the area.
    // Square mode in a 300 x 200 area gives c = 0.667, so the frame takes 0.8 of the height and
    // 0.533 of the width, about 160 pixels each.
    const float c = getAspectRatio() / ((float) (int) imageArea.getWidth() / (float) (int) imageArea.getHeight());
    if (c < 1.0f)
        setCropFractions ({ 0.5f - 0.4f * c, 0.1f, 0.5f + 0.4f * c, 0.9f });
    else
        setCropFractions ({ 0.1f, 0.5f - 0.4f / c, 0.9f, 0.5f + 0.4f / c });
}

void CropInsideComponent::mouseDown (const juce::MouseEvent& e)
{
    lastMouse = e.getPosition();
    dragHandle = CropFrameView::handleAt (cropRect, lastMouse);
    repaint();
}

void CropInsideComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (imageArea.isUnset() || dragHandle == 0)
        return;
    // dragFrame changes cropRect in place, so the old frame is copied first for the repaint.
    const PixelRect before = cropRect;
    auto sized = [this] (float w, float h, float, float) { return constrainSize ({ w, h }); };
    if (CropFrameView::dragFrame (cropRect, dragHandle, imageArea, e.getPosition(), lastMouse, sized))
        repaintAround (before, cropRect);
}

void CropInsideComponent::repaintAround (const PixelRect& a, const PixelRect& b)
{
    repaint (CropFrameView::repaintArea (a, b));
}

void CropInsideComponent::paint (juce::Graphics& g)
{
    CropFrameView::paint (g, displayImage, imageArea, cropRect);
}
