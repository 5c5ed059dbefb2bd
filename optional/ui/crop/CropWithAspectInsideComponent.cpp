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
    const PixelRect before = cropRect;
    auto clampX = [this] (float v) { return juce::jlimit (imageArea.left, imageArea.right, v); };
    auto clampY = [this] (float v) { return juce::jlimit (imageArea.top, imageArea.bottom, v); };
    float x = (float) (int) clampX ((float) e.x), y = (float) (int) clampY ((float) e.y);
    auto& c = cropRect;
    // A corner's size keeps the ratio and stops where the frame would leave the
    // image area on either axis (from the corner that stays put).
    auto sized = [this] (float w, float h, float roomW, float roomH)
    {
        return shrinkToFit (constrainSize ({ w, h }), roomW, roomH);
    };

    switch (dragHandle)
    {
        case 1:
        {
            x = clampX (juce::jmin (x, c.right - 20.0f)); y = clampY (juce::jmin (y, c.bottom - 20.0f));
            const auto s = sized (c.right - x, c.bottom - y, c.right - imageArea.left, c.bottom - imageArea.top);
            c.left = c.right - s.x; c.top = c.bottom - s.y;
            break;
        }
        case 2:
        {
            x = clampX (juce::jmax (x, c.left + 20.0f)); y = clampY (juce::jmin (y, c.bottom - 20.0f));
            const auto s = sized (x - c.left, c.bottom - y, imageArea.right - c.left, c.bottom - imageArea.top);
            c.right = c.left + s.x; c.top = c.bottom - s.y;
            break;
        }
        case 3:
        {
            x = clampX (juce::jmin (x, c.right - 20.0f)); y = clampY (juce::jmax (y, c.top + 20.0f));
            const auto s = sized (c.right - x, y - c.top, c.right - imageArea.left, imageArea.bottom - c.top);
            c.left = c.right - s.x; c.bottom = c.top + s.y;
            break;
        }
        case 4:
        {
            x = clampX (juce::jmax (x, c.left + 20.0f)); y = clampY (juce::jmax (y, c.top + 20.0f));
            const auto s = sized (x - c.left, y - c.top, imageArea.right - c.left, imageArea.bottom - c.top);
            c.right = c.left + s.x; c.bottom = c.top + s.y;
            break;
        }
        case 5:
        {
            float dx = (float) lastMouse.x - x, dy = (float) lastMouse.y - y;
            dx = juce::jlimit (c.right - imageArea.right, c.left - imageArea.left, dx);
            dy = juce::jlimit (c.bottom - imageArea.bottom, c.top - imageArea.top, dy);
            c.left -= dx; c.right -= dx; c.top -= dy; c.bottom -= dy;
            break;
        }
        default:
            return;
    }
    lastMouse = { (int) x, (int) y };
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
