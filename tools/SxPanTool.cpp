/*
 * Turns pointer gestures into pans and zooms of the canvas. A press stores a reference point, each
 * drag moves the view by the distance from it and then renews it, and the release clears it. Two
 * pointers go through the pinch methods, which share that point and the last finger distance.
 */
#include "tools/SxPanTool.h"

#include "app/shell/document/GenericAppDocument.h"

SxPanTool::SxPanTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down)
    : SxTool (name, normal, over, down)
{
}

// The scale at which the image fills at most 85 percent of the canvas either way. A 2000 x 1000
// image in a 1000 x 800 canvas gives min (0.425, 0.68) = 0.425.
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
    const auto pressed = pressedPointers();
    if (singlePointerPanning && pressed.size() == 1)
    {
        lastPoint = e.getPosition();
        return;
    }
    pinchDown (pressed);
}

void SxPanTool::pinchDown (const std::vector<ToolPointer>& pressed)
{
    lastPoint = {};
    if (pressed.size() != 2)
        return;
    const juce::Point<int> a = pressed[0].position, b = pressed[1].position;
    lastPoint = { (a.x + b.x) / 2, (a.y + b.y) / 2 };
    pinchSpan = pressed[0].downPosition.toFloat().getDistanceFrom (pressed[1].downPosition.toFloat());
}

void SxPanTool::pointerDrag (const juce::MouseEvent& e)
{
    if (canvas == nullptr)
        return;
    const auto pressed = pressedPointers();
    // The distance only has to be passed once; after that panning keeps small moves working, even
    // back near the start.
    if (hasLastPoint() && singlePointerPanning && (e.getDistanceFromDragStart() > 8 || panning) && pressed.size() == 1)
    {
        panning = true;
        const juce::Point<int> p = e.getPosition();
        canvas->panBy ({ (float) (p.x - lastPoint.x), (float) (p.y - lastPoint.y) });
        lastPoint = p;
        return;
    }
    pinchDrag (e.source.getIndex(), pressed);
}

void SxPanTool::pinchDrag (int movedSource, const std::vector<ToolPointer>& pressed)
{
    // Both positions are read at once, so drags of source 0 suffice.
    if (canvas == nullptr || ! hasLastPoint() || pressed.size() != 2 || movedSource != 0)
        return;
    const juce::Point<int> a = pressed[0].position, b = pressed[1].position;
    const float d = a.toFloat().getDistanceFrom (b.toFloat());
    const float z = pinchSpan > 0.0f ? d / pinchSpan * canvas->getScale() : canvas->getScale();
    // Renewed each time because the next ratio multiplies the already changed scale.
    pinchSpan = d;
    canvas->setZoomStep (juce::jmin (3.0f, juce::jmax (0.125f, z)), false);
    const juce::Point<int> m ((a.x + b.x) / 2, (a.y + b.y) / 2);
    canvas->panBy ({ (float) (m.x - lastPoint.x), (float) (m.y - lastPoint.y) });
    lastPoint = m;
}

void SxPanTool::pointerUp (const juce::MouseEvent& e)
{
    if (canvas != nullptr && e.getNumberOfClicks() >= 2)
    {
        const float fit = fitScale(), zoom = canvas->getScale();
        // Within 0.1 of the fit the picture counts as fitted, so a double click zooms in.
        if (zoom >= fit + 0.1f || zoom <= fit - 0.1f)
            canvas->fitInWindow (true);
        else
            canvas->zoomTo (2.0f * fit, e.getPosition().toFloat(), true);
        pinchSpan = 0.0f;
        panning = false;
        lastPoint = {};
        return;
    }
    pinchUp (pressedPointers());
}

void SxPanTool::pinchUp (const std::vector<ToolPointer>& stillPressed)
{
    if (canvas != nullptr && hasLastPoint() && stillPressed.size() == 1 && fitScale() >= canvas->getScale())
        canvas->fitInWindow (true);
    pinchSpan = 0.0f;
    panning = false;
    lastPoint = {};
}
