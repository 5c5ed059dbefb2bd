/*
 * Holds the crop frame in view pixels over the fitted picture and converts it to and from
 * fractions of that picture. layOutImageArea has to succeed first: until the image area is set,
 * setting fractions, fitting to the ratio and dragging change nothing. The first fit and the
 * corner drags both pass their size through constrainSize and then shrinkToFit, which read the
 * ratio from the owner's reference image and keep it while limiting the size. Hit testing,
 * dragging and painting are left to CropFrameView.
 */
#include "optional/ui/crop/CropWithAspectInsideComponent.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "optional/ui/crop/CropWithAspectController.h"
#include "panels/crop/CropFrameView.h"

#include <cmath>

CropWithAspectInsideComponent::CropWithAspectInsideComponent (CropWithAspectController& o)
    : SxComponent ("cropWithAspectView"), owner (o)
{
}

float CropWithAspectInsideComponent::getAspectRatio() const
{
    const SxImageRgbaBytes* reference = owner.referenceImage;
    if (reference == nullptr || reference->width < 1 || reference->height < 1)
        return 1.0f;
    return (float) reference->width / (float) reference->height;
}

// With a 300 x 200 reference, 90 x 90 becomes 90 x 60; with a 200 x 300 one it becomes 60 x 90.
juce::Point<float> CropWithAspectInsideComponent::constrainSize (juce::Point<float> size) const
{
    const SxImageRgbaBytes* reference = owner.referenceImage;
    const bool wider = reference != nullptr && reference->width > reference->height;
    const float r = getAspectRatio();
    if (wider)
        size.y = size.x / r;
    else
        size.x = size.y * r;
    return size;
}

juce::Point<float> CropWithAspectInsideComponent::shrinkToFit (juce::Point<float> size, float maxW, float maxH)
{
    // One factor for both axes keeps the ratio, and starting at 1 means a size that fits is not
    // enlarged. The tests for > 0 avoid a division by zero when the room is negative.
    float s = 1.0f;
    if (size.x > maxW && size.x > 0.0f)
        s = juce::jmin (s, maxW / size.x);
    if (size.y > maxH && size.y > 0.0f)
        s = juce::jmin (s, maxH / size.y);
    return size * s;
}

void CropWithAspectInsideComponent::layOutImageArea()
{
    const SxImageRgbaBytes* image = owner.sourceImage.get();
    // Only the first successful call lays out; a later one returns here and leaves a frame already
    // set alone.
    if (! imageArea.isUnset() || image == nullptr || image->width < 1 || image->height < 1 || getWidth() < 1 || getHeight() < 1)
        return;

    PixelRect area = CropFrameView::fitImageArea (image->width, image->height, getWidth(), getHeight());
    area.left = std::round (area.left);
    area.top = std::round (area.top);
    area.right = std::round (area.right);
    area.bottom = std::round (area.bottom);
    imageArea = area;
    cropRect = area;
}

void CropWithAspectInsideComponent::setCropFractions (const PixelRect& f)
{
    layOutImageArea();
    if (imageArea.isUnset())
        return;
    // Edges are inclusive: an area 592 wide gives W = 591, so fraction 1 lands on its last column.
    const float W = (float) ((int) imageArea.getWidth() - 1), H = (float) ((int) imageArea.getHeight() - 1);
    cropRect.left = std::round (imageArea.left + W * f.left);
    cropRect.right = std::round (imageArea.left + W * f.right);
    cropRect.top = std::round (imageArea.top + H * f.top);
    cropRect.bottom = std::round (imageArea.top + H * f.bottom);
    repaint();
}

PixelRect CropWithAspectInsideComponent::getCropFractions() const
{
    return CropFrameView::cropFractions (imageArea, cropRect);
}

void CropWithAspectInsideComponent::fitFrameToAspect()
{
    // The exact comparison can match because layOutImageArea and setCropFractions both round the
    // edges. With an area spanning 400 x 200 and a 3:2 reference, the size becomes 400 x 266.7,
    // shrinks by 0.75 to 300 x 200 and is centred.
    if (imageArea.isUnset() || cropRect != imageArea)
        return;
    const float cx = (cropRect.left + cropRect.right) / 2.0f, cy = (cropRect.top + cropRect.bottom) / 2.0f;
    const auto size = shrinkToFit (constrainSize ({ cropRect.right - cropRect.left, cropRect.bottom - cropRect.top }),
                                   imageArea.right - imageArea.left, imageArea.bottom - imageArea.top);
    cropRect.left = cx - size.x / 2.0f;
    cropRect.right = cx + size.x / 2.0f;
    cropRect.top = cy - size.y / 2.0f;
    cropRect.bottom = cy + size.y / 2.0f;
    repaint();
}

void CropWithAspectInsideComponent::mouseDown (const juce::MouseEvent& e)
{
    lastMouse = e.getPosition();
    dragHandle = CropFrameView::handleAt (cropRect, lastMouse);
    repaint();
}

void CropWithAspectInsideComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (imageArea.isUnset() || dragHandle == 0)
        return;
    // Kept because dragFrame changes cropRect in place, and the old frame's area must be repainted
    // too.
    const PixelRect before = cropRect;
    // A corner's size keeps the ratio and stops where the frame would leave the
    // image area on either axis (from the corner that stays put).
    auto sized = [this] (float w, float h, float roomW, float roomH)
    {
        return shrinkToFit (constrainSize ({ w, h }), roomW, roomH);
    };
    if (CropFrameView::dragFrame (cropRect, dragHandle, imageArea, e.getPosition(), lastMouse, sized))
        repaintAround (before, cropRect);
}

void CropWithAspectInsideComponent::repaintAround (const PixelRect& a, const PixelRect& b)
{
    repaint (CropFrameView::repaintArea (a, b));
}

void CropWithAspectInsideComponent::paint (juce::Graphics& g)
{
    CropFrameView::paint (g, owner.displayImage, imageArea, cropRect);
}
