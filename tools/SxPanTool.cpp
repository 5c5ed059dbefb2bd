#include "tools/SxPanTool.h"

#include "app/shell/GenericAppDocument.h"

SxPanTool::SxPanTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down)
    : SxTool (name, normal, over, down)
{
}

float SxPanTool::fitScale() const
{
    if (canvas == nullptr)
        return 1.0f;
    const juce::Point<float> size = canvas->getImageSize();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return 1.0f;
    return juce::jmin ((float) canvas->getWidth() * 0.85f / size.x, (float) canvas->getHeight() * 0.85f / size.y);
}

void SxPanTool::pointerDown (const juce::MouseEvent& e)
{
    lastPoint = {};
    const auto pointers = activePointers();
    if (pointers.size() == 2)
    {
        const juce::Point<int> a = pointers[0].getPosition(), b = pointers[1].getPosition();
        lastPoint = { (a.x + b.x) / 2, (a.y + b.y) / 2 };
        pinchSpan = pointers[0].getMouseDownPosition().toFloat().getDistanceFrom (pointers[1].getMouseDownPosition().toFloat());
    }
    else if (singlePointerPanning && pointers.size() == 1)
        lastPoint = e.getPosition();
}

void SxPanTool::pointerDrag (const juce::MouseEvent& e)
{
    if (canvas == nullptr)
        return;
    const auto pointers = activePointers();
    if (hasLastPoint() && singlePointerPanning && (e.getDistanceFromDragStart() > 8 || panning) && pointers.size() == 1)
    {
        panning = true;
        const juce::Point<int> p = e.getPosition();
        canvas->panBy ({ (float) (p.x - lastPoint.x), (float) (p.y - lastPoint.y) });
        lastPoint = p;
        return;
    }
    if (hasLastPoint() && pointers.size() == 2 && e.source.getIndex() == 0)
    {
        const juce::Point<int> a = pointers[0].getPosition(), b = pointers[1].getPosition();
        const float d = a.toFloat().getDistanceFrom (b.toFloat());
        const float z = pinchSpan > 0.0f ? d / pinchSpan * canvas->getScale() : canvas->getScale();
        pinchSpan = d;
        canvas->setZoomStep (juce::jmin (3.0f, juce::jmax (0.125f, z)), false);
        const juce::Point<int> m ((a.x + b.x) / 2, (a.y + b.y) / 2);
        canvas->panBy ({ (float) (m.x - lastPoint.x), (float) (m.y - lastPoint.y) });
        lastPoint = m;
    }
}

void SxPanTool::pointerUp (const juce::MouseEvent& e)
{
    if (canvas != nullptr)
    {
        const float fit = fitScale(), zoom = canvas->getScale();
        if (e.getNumberOfClicks() >= 2)
        {
            if (zoom >= fit + 0.1f || zoom <= fit - 0.1f)
                canvas->fitInWindow (true);
            else
                canvas->zoomTo (2.0f * fit, e.getPosition().toFloat(), true);
        }
        else if (hasLastPoint() && activePointers().size() == 1 && fit >= zoom)
            canvas->fitInWindow (true);
    }
    pinchSpan = 0.0f;
    panning = false;
    lastPoint = {};
}
