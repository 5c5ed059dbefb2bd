/*
 * The common base of the canvas tools: a button that shows whether its tool is selected, plus
 * helpers for coordinates, pointers and a basic pinch. A click asks the layer host to select or
 * drop the tool, and setSelected then updates listeners, images and canvas. Derived tools filter
 * their presses and drags through the two single-pointer helpers, which pass two-pointer input to
 * the pinch here. That pinch runs only in touch mode and keeps its midpoint and finger distance
 * from one event to the next.
 */
#include "tools/SxTool.h"

#include "layers/SxToolCallback.h"

#include "app/shell/document/GenericAppDocument.h"
#include "layers/LayerHost.h"
#include "widgets/base/SxWidgetCallbacks.h"
#include "widgets/base/WidgetImages.h"

#include <cmath>

namespace
{
    // The point (0, 0) stands for no pinch in progress; pinchDrag checks for it.
    StrokePoint unsetPinchCentre()      { return { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f }; }
}

SxTool::SxTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down)
    : juce::ImageButton (name),
      normalImage (normal), overImage (over), downImage (down)
{
    optionsPanel = std::make_unique<juce::Component> ("toolUIComponent");
    addChildComponent (optionsPanel.get());
    setRelativeBounds (*optionsPanel, "0, 0, left + parent.width, top + parent.height");
    pinchCentre = unsetPinchCentre();
    selected = false;
    canvas = nullptr;
    applyButtonImages();
    // The tool listens to its own button, so buttonClicked is where its clicks arrive.
    addListener (this);
    setName (name);
}

SxTool::~SxTool()
{
    removeListener (this);
    // The option widgets are deleted here, while the panel still exists; the panel itself belongs
    // to its unique_ptr.
    if (optionsPanel != nullptr)
        optionsPanel->deleteAllChildren();
    removeAllChildren();
}

//==============================================================================
void SxTool::applyButtonImages()
{
    // A selected tool shows its down image in every button state.
    const juce::Image& n = selected ? downImage : normalImage;
    const juce::Image& o = selected ? downImage : overImage;
    setImages (false, true, true, n, 1.0f, {}, o, 1.0f, {}, downImage, 1.0f, {}, 0.0f);
}

void SxTool::setSelected (bool shouldBeSelected)
{
    const bool was = selected;
    selected = shouldBeSelected;
    if (primaryListener != nullptr)
        primaryListener->toolSelectionChanged (this, shouldBeSelected);
    if (secondaryListener != nullptr)
        secondaryListener->toolSelectionChanged (this, shouldBeSelected);
    applyButtonImages();
    // Lets go of the canvas only on a real change from selected to unselected, and only if the
    // canvas still holds this tool; one that has since taken its place is left alone.
    if (canvas != nullptr && canvas->getTool() == this && was && ! shouldBeSelected)
        canvas->setTool (nullptr);
    if (! shouldBeSelected && canvas != nullptr)
        canvas->setMouseCursor (juce::MouseCursor::NormalCursor);
}

void SxTool::refreshToolUI()
{
    if (optionsPanel == nullptr)
        return;
    // Children without the SxUpdateComponent interface are skipped, so plain labels or buttons may
    // sit in the panel.
    for (int i = 0; i < optionsPanel->getNumChildComponents(); ++i)
        if (auto* bound = dynamic_cast<SxUpdateComponent*> (optionsPanel->getChildComponent (i)))
            bound->update();
}

void SxTool::repaintCanvas()
{
    if (canvas != nullptr)
        canvas->repaint();
}

void SxTool::buttonClicked (juce::Button* button)
{
    if (button != this)
        return;
    // Leaves the selected flag alone: the host gets null to drop a selected tool, or this tool to
    // choose it.
    if (auto* host = getLayerHost())
        host->selectTool (selected ? nullptr : static_cast<LayerTool*> (this));
}

//==============================================================================
StrokePoint SxTool::viewToImage (const StrokePoint& p) const
{
    StrokePoint out = p;
    if (canvas != nullptr)
    {
        const juce::Point<float> q = canvas->viewToImagePoint ({ p.x, p.y });
        out.x = q.x;
        out.y = q.y;
    }
    return out;
}

StrokePoint SxTool::imageToView (const StrokePoint& p) const
{
    StrokePoint out = p;
    if (canvas != nullptr)
    {
        const juce::Point<float> q = canvas->imageToViewPoint ({ p.x, p.y });
        out.x = q.x;
        out.y = q.y;
    }
    return out;
}

float SxTool::canvasZoom() const
{
    return canvas != nullptr ? canvas->getScale() : 1.0f;
}

std::vector<juce::MouseEvent> SxTool::activePointers() const
{
    return canvas != nullptr ? canvas->getActivePointerEvents() : std::vector<juce::MouseEvent>();
}

// Reduces the events to what the pinch needs: source index, current position and the position
// where each pointer went down.
std::vector<ToolPointer> SxTool::pressedPointers() const
{
    std::vector<ToolPointer> pressed;
    for (const auto& e : activePointers())
        pressed.push_back ({ e.source.getIndex(), e.getPosition(), e.getMouseDownPosition() });
    return pressed;
}

// Returns true only for a lone pointer outside a two-pointer gesture. The flag is set here but
// never cleared, so the caller has to clear it once the last pointer lifts.
bool SxTool::opensSinglePointerPress (const juce::MouseEvent& e, bool& twoPointerGesture)
{
    const size_t pointers = activePointers().size();
    if (pointers == 2)
    {
        twoPointerGesture = true;
        // The qualified call avoids the derived pointerDown, which would end up here again.
        SxTool::pointerDown (e);
        return false;
    }
    return pointers == 1 && ! twoPointerGesture;
}

bool SxTool::continuesSinglePointerDrag (const juce::MouseEvent& e, bool twoPointerGesture)
{
    const size_t pointers = activePointers().size();
    if (pointers == 2)
    {
        SxTool::pointerDrag (e);
        return false;
    }
    return pointers == 1 && ! twoPointerGesture;
}

void SxTool::renderRegion (const PixelRect& imageRect, bool interactive)
{
    if (auto* host = getLayerHost())
        host->renderRegion (imageRect, interactive);
}

StrokePoint SxTool::eventPoint (const juce::MouseEvent& e)
{
    const juce::Point<int> p = e.getPosition();
    return { (float) p.x, (float) p.y, 1.0f, 0.0f, 0.0f, 0.0f };
}

//==============================================================================
// The base pinch: only in the touch modes.

bool SxTool::touchModes()
{
    const auto* host = getLayerHost();
    return host != nullptr && host->isInTouchMode();
}

void SxTool::pointerDown (const juce::MouseEvent&)
{
    if (touchModes())
        pinchDown (pressedPointers());
}

void SxTool::pointerDrag (const juce::MouseEvent& e)
{
    if (touchModes())
        pinchDrag (e.source.getIndex(), pressedPointers());
}

void SxTool::pointerUp (const juce::MouseEvent&)
{
    if (touchModes())
        pinchUp (pressedPointers());
}

void SxTool::pinchDown (const std::vector<ToolPointer>& pressed)
{
    pinchCentre = unsetPinchCentre();
    if (pressed.size() != 2)
        return;
    const juce::Point<int> a = pressed[0].position, b = pressed[1].position;
    pinchCentre.x = ((float) a.x + (float) b.x) / 2.0f;
    pinchCentre.y = ((float) a.y + (float) b.y) / 2.0f;
    // The first drag is thus measured against the distance at which the fingers went down.
    pinchDistance = pressed[0].downPosition.toFloat().getDistanceFrom (pressed[1].downPosition.toFloat());
}

void SxTool::pinchDrag (int movedSource, const std::vector<ToolPointer>& pressed)
{
    if (canvas == nullptr || pressed.size() != 2 || movedSource != 0 || pinchCentre.x == 0.0f || pinchCentre.y == 0.0f)
        return;
    const juce::Point<int> a = pressed[0].position, b = pressed[1].position;
    const float d = a.toFloat().getDistanceFrom (b.toFloat());
    // The ratio is taken from one event to the next: fingers moving from 100 to 150 apart at scale
    // 0.5 ask for 0.75.
    const float z = pinchDistance > 0.0f ? d / pinchDistance * canvas->getScale() : canvas->getScale();
    pinchDistance = d;
    const juce::Point<float> size = canvas->getImageSize();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return;
    const float fit = juce::jmin ((float) canvas->getWidth() / size.x, (float) canvas->getHeight() / size.y);
    // Limits the zoom to between half the fitting scale and 3. With a fit of 0.4, a request for
    // 0.1 becomes 0.2.
    canvas->setZoomStep (z > 3.0f ? 3.0f : juce::jmax (fit * 0.5f, z), false);
    const juce::Point<int> m ((a.x + b.x) / 2, (a.y + b.y) / 2);
    // After the zoom the view follows the midpoint of the fingers, in whole pixels.
    canvas->panBy ({ (float) (int) ((float) m.x - pinchCentre.x), (float) (int) ((float) m.y - pinchCentre.y) });
    pinchCentre.x = (float) m.x;
    pinchCentre.y = (float) m.y;
}

void SxTool::pinchUp (const std::vector<ToolPointer>&)
{
    // Without this, a later drag could go on from the old midpoint.
    pinchCentre = unsetPinchCentre();
    pinchDistance = 0.0f;
}
