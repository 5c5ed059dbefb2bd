/*
 * Lets the user place, turn, clone, remove and tune the lights of a shading with bulbs drawn over
 * the canvas. A press picks a drag mode, drags only move the drawn bulb, and the release changes
 * the light and tells the callback. Two mappings that undo each other tie a light's angles to a
 * canvas point, and painting and hit testing both build on them. The slider panel lives either in
 * a call-out this tool owns or in a panel of the owner, and its controls write into the fields of
 * one light. The selected flag in the light list is the shared state, so the code that changes the
 * selection clears the other flags first.
 */
#include "tools/SxLightTool.h"

#include "app/shell/document/GenericAppDocument.h"
#include "core/system/SharedRandom.h"
#include "layers/effect/SxLightToolCallback.h"
#include "shading/SxLight.h"
#include "shading/SxShading.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/sliders/SxColorChipSelectionSlider.h"
#include "widgets/sliders/SxLabelSlider.h"

#include <cmath>

namespace
{
    // Close to the square root of 2: an ellipse with the image's half sizes times this factor
    // passes through the image corners.
    constexpr float r2 = 1.4142133f;
    // A press closer than this to a bulb's point, in view pixels, grabs the bulb.
    constexpr float bulbReach = 25.0f;
    constexpr float lightPi = juce::MathConstants<float>::pi;

    // Both edges count as inside, in line with rectangles whose width is right - left + 1.
    bool inside (const PixelRect& r, const StrokePoint& p)
    {
        return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
    }
}

SxLightTool::SxLightTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                          SxLightToolCallback* lightCallback, SxShading* lights)
    : SxTool (name, normal, over, down), shading (lights), callback (lightCallback)
{
}

SxLightTool::~SxLightTool()
{
    // The call-out may still name this tool as its dismiss listener, so it has to go while the
    // tool is whole.
    closeCallout();
}

//==============================================================================
PixelRect SxLightTool::shownRect() const
{
    // Without a canvas the rectangle is all zeros, which counts as one pixel wide and high;
    // setLightFromPosition then leaves its light alone.
    return canvas != nullptr ? canvas->getImageViewBounds() : PixelRect { 0.0f, 0.0f, 0.0f, 0.0f };
}

// Azimuth counts full turns and elevation quarter turns, with 1 straight above. The cosine of the
// elevation is the distance from the centre, scaled so that elevation 0 lands on the ellipse
// through the corners. With an image from (0, 0) to (399, 199), azimuth 0 and elevation 0.5, c is
// 0.707, u is 1 and the bulb sits at (399.5, 99.5). At elevation 0 it sits near x = 482, outside
// the image.
StrokePoint SxLightTool::lightHandlePosition (const SxLight& light) const
{
    const PixelRect r = shownRect();
    const float W = (float) (int) (r.right - r.left + 1.0f), H = (float) (int) (r.bottom - r.top + 1.0f);
    const float cx = (r.left + r.right) / 2.0f, cy = (r.top + r.bottom) / 2.0f;
    const float c = std::cos (light.elevation * lightPi / 2.0f);
    const float u = juce::jlimit (-r2, r2, std::cos (light.azimuth * 2.0f * lightPi) * c * r2);
    const float v = juce::jlimit (-r2, r2, std::sin (light.azimuth * 2.0f * lightPi) * c * r2);
    return { W * 0.5f * u + cx, H * 0.5f * v + cy, 1.0f, 0.0f, 0.0f, 0.0f };
}

// The inverse of lightHandlePosition. For an image from (0, 0) to (399, 199), the point (399.5,
// 99.5) gives u = 0.707, v = 0 and so d = 0.707, which yields elevation 0.5 and azimuth 0. The
// azimuth comes from atan2 and thus lies between -0.5 and 0.5 turns.
void SxLightTool::setLightFromPosition (SxLight& light, const StrokePoint& position) const
{
    const PixelRect r = shownRect();
    const int W = (int) (r.right - r.left + 1.0f), H = (int) (r.bottom - r.top + 1.0f);
    // Below two pixels the integer halves used as divisors further down would be zero.
    if (W < 2 || H < 2)
        return;
    const float cx = (r.left + r.right) / 2.0f, cy = (r.top + r.bottom) / 2.0f;
    const float u = (position.x - cx) / ((float) (W / 2) * r2);
    const float v = (position.y - cy) / ((float) (H / 2) * r2);
    const float d = std::sqrt (u * u + v * v);
    // The cap keeps acos within its domain. A point beyond the ellipse keeps its azimuth but gets
    // an elevation of about 0.003, so its bulb jumps back to the ellipse on the next paint.
    light.elevation = std::acos (juce::jmin (d, 0.99999f)) / (lightPi / 2.0f);
    // A light dropped on the very centre points straight down and keeps its azimuth.
    if (d > 0.0f)
        light.azimuth = std::atan2 (v / d, u / d) / (2.0f * lightPi);
}

// The edit handle sits up and to the left of the bulb, the clone handle up and to the right. The
// remove handle goes above the bulb, or takes the edit handle's place when that one is not shown.
// A kind without a branch gets a box around the bulb's own point.
PixelRect SxLightTool::handleRect (const StrokePoint& bulb, int kind) const
{
    float ax = bulb.x, ay = bulb.y;
    if (kind == removeHandle)
    {
        if (showEditHandle)
            ay = bulb.y - 28.0f;
        else
            ax = bulb.x - 25.0f, ay = bulb.y - 12.0f;
    }
    else if (kind == editHandle)
        ax = bulb.x - 25.0f, ay = bulb.y - 12.0f;
    else if (kind == cloneHandle)
        ax = bulb.x + 25.0f, ay = bulb.y - 12.0f;
    // The edges are inclusive, so the box is 22 pixels wide and high. For a bulb at (100, 100) the
    // clone handle is centred on (125, 88) and spans (114, 77) to (135, 98).
    return { ax - 11.0f, ay - 11.0f, ax + 10.0f, ay + 10.0f };
}

bool SxLightTool::isLightEditable (const SxLight* light) const
{
    // The same condition under which paintOverlay goes on to draw handles for a light.
    return light != nullptr && light->selected && ! hideHandles;
}

SxLight* SxLightTool::selectedLight() const
{
    if (shading == nullptr)
        return nullptr;
    for (auto& light : shading->lights)
        if (light->selected)
            return light.get();
    return nullptr;
}

//==============================================================================
void SxLightTool::cloneSelectedLight()
{
    // Works on the first light flagged as selected and does nothing without one, which also covers
    // a null shading.
    SxLight* source = selectedLight();
    if (source == nullptr)
        return;
    auto copy = std::make_unique<SxLight> (*source);
    copy->selected = false;
    copy->azimuth += systemRandomFloat() * 0.05f - 0.0025f;
    copy->elevation += systemRandomFloat() * 0.05f - 0.0025f;
    // Every old flag is cleared before the copy gets its own, since selectedLight returns the
    // first flagged light and the copy goes to the end of the list.
    for (auto& light : shading->lights)
        light->selected = false;
    copy->selected = true;
    // The list holds unique pointers, so this raw pointer stays valid after the move and when the
    // vector grows.
    SxLight* added = copy.get();
    shading->lights.push_back (std::move (copy));
    repaintCanvas();
    if (callback != nullptr)
    {
        callback->lightChanged (added);
        callback->lightSelected (added);
    }
}

void SxLightTool::removeSelectedLight()
{
    SxLight* doomed = selectedLight();
    // The last light is never removed, which is why front() below has an element to return.
    if (doomed == nullptr || shading->lights.size() <= 1)
        return;
    for (auto it = shading->lights.begin(); it != shading->lights.end(); ++it)
        if (it->get() == doomed)
        {
            // Erasing destroys the light and invalidates the iterator, so the loop must stop here.
            shading->lights.erase (it);
            break;
        }
    // Compares addresses only, as the light is already gone; a kept pointer would dangle and could
    // later be matched in pointerUp.
    if (editedLight == doomed)
        editedLight = nullptr;
    for (auto& light : shading->lights)
        light->selected = false;
    SxLight* first = shading->lights.front().get();
    first->selected = true;
    repaintCanvas();
    if (callback != nullptr)
    {
        callback->lightChanged (first);
        callback->lightSelected (first);
    }
}

void SxLightTool::resetLights()
{
    if (shading == nullptr)
        return;
    // Destroys every light, so pointers to them taken earlier, editedLight among them, must not be
    // used after this.
    shading->lights.clear();
    auto light = std::make_unique<SxLight>();
    // The direction is worked out before the light joins the list, so the callback finds it filled
    // in.
    light->cachedDirection = light->direction();
    light->selected = true;
    shading->lights.push_back (std::move (light));
    editedLight = nullptr;
    if (callback != nullptr)
        callback->lightChanged (selectedLight());
}

void SxLightTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    if (! shouldBeSelected)
        return;
    // Choosing the tool always brings the bulbs back, even if a click on empty canvas had hidden
    // them before.
    overlayHidden = false;
    if (callback != nullptr)
        callback->lightSelected (shading != nullptr && ! shading->lights.empty() ? selectedLight() : nullptr);
}

//==============================================================================
// Drawing: the bulbs are drawn, not loaded.

void SxLightTool::drawBulb (juce::Graphics& g, const StrokePoint& at, bool isSelected) const
{
    // The picture's box is 110 x 116 at (x - 55, y - 58); the glass sits on the point.
    const float x = at.x, y = at.y;
    const juce::Colour glass = isSelected ? juce::Colour (255, 214, 90) : juce::Colour (245, 245, 235);
    // Scales the opacity of each layer of the bulb: the middle of the glow is 0.55 when unselected
    // and 0.55 x 0.85, about 0.47, when selected.
    const float alpha = isSelected ? 0.85f : 1.0f;
    juce::ColourGradient glow (glass.withAlpha (0.55f * alpha), x, y, glass.withAlpha (0.0f), x + 40.0f, y, true);
    g.setGradientFill (glow);
    g.fillEllipse (x - 40.0f, y - 40.0f, 80.0f, 80.0f);
    // The dark disc reaches 2 pixels beyond the glass on all sides and has to be painted first, so
    // that it remains as a rim.
    g.setColour (juce::Colours::black.withAlpha (0.6f * alpha));
    g.fillEllipse (x - 14.0f, y - 16.0f, 28.0f, 28.0f);
    g.setColour (glass.withAlpha (alpha));
    g.fillEllipse (x - 12.0f, y - 14.0f, 24.0f, 24.0f);
    g.setColour (juce::Colour (90, 90, 90).withAlpha (alpha));
    g.fillRoundedRectangle (x - 6.0f, y + 9.0f, 12.0f, 9.0f, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.8f * alpha));
    g.fillEllipse (x - 6.0f, y - 9.0f, 6.0f, 6.0f);
}

void SxLightTool::drawHandle (juce::Graphics& g, const PixelRect& r, int kind)
{
    // Adds 1 to turn the inclusive edges back into a size: a rectangle from handleRect becomes 22
    // x 22, and the symbol inside it gets 10 x 10 after the reduction by 6.
    const juce::Rectangle<float> box (r.left, r.top, r.right - r.left + 1.0f, r.bottom - r.top + 1.0f);
    g.setColour (juce::Colour (60, 60, 60).withAlpha (0.9f));
    g.fillEllipse (box);
    g.setColour (juce::Colours::white);
    const juce::Rectangle<float> in = box.reduced (6.0f);
    if (kind == removeHandle)
    {
        g.drawLine (in.getX(), in.getY(), in.getRight(), in.getBottom(), 2.0f);
        g.drawLine (in.getRight(), in.getY(), in.getX(), in.getBottom(), 2.0f);
    }
    else if (kind == cloneHandle)
    {
        g.drawLine (in.getCentreX(), in.getY(), in.getCentreX(), in.getBottom(), 2.0f);
        g.drawLine (in.getX(), in.getCentreY(), in.getRight(), in.getCentreY(), 2.0f);
    }
    else
        g.fillEllipse (in.reduced (2.0f));
}

void SxLightTool::paintOverlay (juce::Graphics& g, const PixelRect&)
{
    if (overlayHidden || shading == nullptr || shading->lights.empty())
        return;
    for (auto& light : shading->lights)
    {
        // The light itself keeps its old angles until the release, so during a drag the selected
        // bulb is drawn from the pointer and not from the light.
        StrokePoint at = lightHandlePosition (*light);
        if (dragMode == dragBulb && light->selected)
            at = { currentPoint.x + dragOffset.x, currentPoint.y + dragOffset.y, 1.0f, 0.0f, 0.0f, 0.0f };
        drawBulb (g, at, light->selected);
        if (! light->selected || hideHandles)
            continue;
        juce::Graphics::ScopedSaveState state (g);
        // The conditions for the three handles match those in pointerDown; change both together,
        // or a handle that isn't drawn could be pressed.
        if (shading->lights.size() > 1)
            drawHandle (g, handleRect (at, removeHandle), removeHandle);
        drawHandle (g, handleRect (at, cloneHandle), cloneHandle);
        if (showEditHandle)
            drawHandle (g, handleRect (at, editHandle), editHandle);
    }
}

//==============================================================================
void SxLightTool::pointerDown (const juce::MouseEvent& e)
{
    // A second pointer turns the press into a pinch, which the base class handles;
    // twoFingerGesture then keeps this tool out of it until the last pointer lifts.
    if (! opensSinglePointerPress (e, twoFingerGesture))
        return;
    dragMode = noDrag;
    // Remembers which light was selected at the press, for the check in pointerUp before the
    // call-out opens.
    editedLight = selectedLight();
    if (shading == nullptr || shading->lights.empty())
        return;
    downPoint = currentPoint = eventPoint (e);

    // The selected light goes first, so it wins over bulbs that overlap it. Its handles are tested
    // before its bulb because they reach into the bulb's radius: the nearest corner of the clone
    // handle is 14 pixels right and 2 above the point, about 14.1 away and well under 25. A
    // pressed handle is only recorded here; pointerUp acts on it.
    if (SxLight* light = selectedLight())
    {
        const StrokePoint p = lightHandlePosition (*light);
        if (shading->lights.size() > 1 && ! hideHandles && inside (handleRect (p, removeHandle), downPoint))
        {
            dragMode = removePressed;
            return;
        }
        if (! hideHandles && inside (handleRect (p, cloneHandle), downPoint))
        {
            dragMode = clonePressed;
            return;
        }
        if (showEditHandle && ! hideHandles && inside (handleRect (p, editHandle), downPoint))
        {
            dragMode = editPressed;
            return;
        }
        if (std::hypot (p.x - downPoint.x, p.y - downPoint.y) < bulbReach)
        {
            // Keeps the bulb from jumping to the pointer. A bulb at (100, 100) pressed at (110,
            // 95) gives the offset (-10, 5), so with the pointer at (150, 120) it is drawn at
            // (140, 125).
            dragOffset = { p.x - downPoint.x, p.y - downPoint.y, 1.0f, 0.0f, 0.0f, 0.0f };
            dragMode = dragBulb;
        }
    }
    // Reached with noDrag when the press missed the selected light. The first light in list order
    // within reach is selected and can be dragged in the same gesture; if none is hit, the mode
    // stays noDrag and the release toggles the overlay.
    if (dragMode == noDrag)
        for (auto& light : shading->lights)
        {
            const StrokePoint p = lightHandlePosition (*light);
            if (std::hypot (p.x - downPoint.x, p.y - downPoint.y) < bulbReach)
            {
                dragOffset = { p.x - downPoint.x, p.y - downPoint.y, 1.0f, 0.0f, 0.0f, 0.0f };
                dragMode = dragBulb;
                for (auto& other : shading->lights)
                    other->selected = false;
                light->selected = true;
                if (callback != nullptr)
                    callback->lightSelected (light.get());
                break;
            }
        }
    repaintCanvas();
}

void SxLightTool::pointerDrag (const juce::MouseEvent& e)
{
    if (! continuesSinglePointerDrag (e, twoFingerGesture) || shading == nullptr || shading->lights.empty() || dragMode != dragBulb)
        return;
    // Covers the bulb at the previous pointer position with 10 pixels to spare, then grows by its
    // box at the new one. Both boxes are large enough for the handles too, which reach at most 39
    // pixels from the point.
    PixelRect area { currentPoint.x - 65.0f, currentPoint.y - 68.0f, currentPoint.x + 65.0f, currentPoint.y + 68.0f };
    currentPoint = eventPoint (e);
    area.unionWith ({ currentPoint.x - 55.0f, currentPoint.y - 58.0f, currentPoint.x + 55.0f, currentPoint.y + 58.0f });
    // The drawn bulb sits at the pointer plus the press offset.
    area = { area.left + dragOffset.x, area.top + dragOffset.y, area.right + dragOffset.x, area.bottom + dragOffset.y };
    if (canvas != nullptr)
        canvas->repaint ((int) area.left, (int) area.top, (int) (area.right - area.left + 1.0f), (int) (area.bottom - area.top + 1.0f));
}

void SxLightTool::pointerUp (const juce::MouseEvent& e)
{
    const size_t pointers = activePointers().size();
    // With one pointer still down this is the end of a pinch, so the base class takes it. The flag
    // stays set until no pointer is left, and that last release returns before the switch, so a
    // pinch neither toggles the bulbs nor turns a light.
    if (pointers == 1)
        return SxTool::pointerUp (e);
    if (pointers == 0 && twoFingerGesture)
    {
        twoFingerGesture = false;
        return;
    }
    const StrokePoint up = eventPoint (e);
    switch (dragMode)
    {
        case noDrag:
            overlayHidden = ! overlayHidden;
            break;
        case dragBulb:
            // A release less than 5 pixels from the press counts as a click and leaves the angles
            // as they were: a move of (3, 3) is 4.2 and ignored, (3, 4) is exactly 5 and turns the
            // light.
            if (SxLight* light = selectedLight())
                if (std::hypot (up.x - downPoint.x, up.y - downPoint.y) >= 5.0f)
                {
                    setLightFromPosition (*light, { up.x + dragOffset.x, up.y + dragOffset.y, 1.0f, 0.0f, 0.0f, 0.0f });
                    if (callback != nullptr)
                        callback->lightChanged (light);
                }
            break;
        case removePressed: removeSelectedLight(); break;
        case clonePressed:  cloneSelectedLight(); break;
        case editPressed:
            // Opens only if the light selected at the press is still the selected one.
            if (SxLight* light = selectedLight(); light != nullptr && light == editedLight)
                openLightCallout (light);
            break;
        default:
            break;
    }
    // Reset before the repaint, so that the bulb is drawn from its light again and no longer from
    // the pointer.
    dragMode = noDrag;
    repaintCanvas();
}

//==============================================================================
// The light controls and their call-out

void SxLightTool::closeCallout()
{
    // These pointers lead to children of the panel, which may be deleted below.
    controls.clear();
    if (callout != nullptr)
    {
        // The listener is cut off first; otherwise the dismissal could come back through
        // controlChanged, which releases the same two objects this method is about to reset.
        callout->dismissListener = nullptr;
        if (! callout->dismissed)
            callout->dismissBox();
    }
    // The box was built around a reference to the content, so it goes before the content does.
    callout.reset();
    // Only the call-out's own content is forgotten; a panel given by the owner stays in place.
    if (calloutContent != nullptr && controlPanel == calloutContent.get())
        controlPanel = nullptr;
    calloutContent.reset();
}

void SxLightTool::openLightCallout (SxLight* light)
{
    if (light == nullptr || canvas == nullptr)
        return;
    closeCallout();
    auto* host = getWidgetHost();
    juce::Component* main = host != nullptr ? host->getMainComponent() : nullptr;
    if (main == nullptr)
        return;

    const StrokePoint p = lightHandlePosition (*light);
    // The first point lies 25 pixels below the bulb and decides the height of the box, the second
    // gives its horizontal place. Both are converted because the call-out is placed in the main
    // component and not in the canvas.
    const auto below = main->getLocalPoint (canvas, juce::Point<int> ((int) p.x, (int) (p.y + 25.0f)));
    const auto at = main->getLocalPoint (canvas, juce::Point<int> ((int) p.x, (int) p.y));

    // Rows are 41 pixels high. All four need 164 and fit in 165, three without softness need 123
    // and fit in 125, and the strength row alone needs 41 of its 65.
    int height = 165;
    if (! showLightStrength)
        height = 135;
    else if (! showShadow)
        height = 65;
    else if (! showShadowSoftness)
        height = 125;
    calloutContent = std::make_unique<SxComponent> ("lightCalloutContent");
    SxComponent::setOwnedElsewhere (*calloutContent);
    calloutContent->setSize (250, height);
    controlPanel = calloutContent.get();
    // Must be set before showLightControls, which then follows the show flags and lays the rows
    // out without a margin.
    embeddedPanel = false;
    showLightControls (light);

    // Goes below the bulb if the content fits there, else above it. In a main component 600 high
    // with a content height of 165, below.y = 300 gives 310, while 500 would need 675 and so gives
    // 440.
    const int y = below.y + 10 + height < main->getHeight() ? below.y + 10 : below.y - 60;
    callout = std::make_unique<SxCallOutBox> (*calloutContent, juce::Rectangle<int> (at.x, y, 5, 5), main, false);
    callout->backgroundAlpha = 0.75f;
    callout->dismissListener = this;
    // controlChanged recognises the dismissal by this component ID, so the two strings have to
    // stay equal.
    callout->setComponentID ("LightEditCalloutBox");
    callout->setName ("LightEditCalloutBox");
    if (host != nullptr)
        host->beginModalOverlay (*callout, false);
}

void SxLightTool::setControlPanel (juce::Component* panel)
{
    controlPanel = panel;
    // An owner's panel shows all controls whatever the show flags say; null turns that off along
    // with the panel. Controls are not built until showLightControls runs.
    embeddedPanel = panel != nullptr;
}

// Replaces all controls with new ones bound to the given light. They receive addresses of the
// light's fields, so the light must live as long as they do. A null light just empties the panel.
void SxLightTool::showLightControls (SxLight* light)
{
    editedLight = light;
    if (controlPanel == nullptr)
        return;
    // Deleting a JUCE component also takes it out of its parent, so the panel keeps no stale
    // child.
    for (auto* c : controls)
        delete c;
    controls.clear();
    if (light == nullptr)
        return;

    const bool inCallout = ! embeddedPanel;
    const bool wide = embeddedPanel && controlPanel->getWidth() >= 400;
    const bool all = embeddedPanel;
    const bool strength = all || showLightStrength;
    const bool shadow = all || showShadow;
    // Softness depends on showShadow as well: hiding the shadow hides all three shadow controls.
    const bool softness = all || (showShadow && showShadowSoftness);

    auto chipSlider = [this] (const char* id, const char* caption, SxColourWord* colour, float* value,
                              const juce::String& tooltip, const juce::String& chipTooltip)
    {
        auto* s = new SxColorChipSelectionSlider (id, nullptr, caption, colour, false, false);
        s->setComponentID (id);
        s->slider->setRange (0.0, 1.0, 0.01);
        s->setValuePointer (value);
        s->slider->setTooltip (tooltip);
        if (s->colourPicker != nullptr)
            s->colourPicker->setTooltip (chipTooltip);
        // Slider moves arrive through sliderValueChanged, while the control listener leads to
        // controlChanged; both end in lightChanged for the selected light.
        s->addListener (this);
        s->controlListener = this;
        return s;
    };
    auto labelSlider = [this] (const char* id, const char* caption, float* value, double maximum, const juce::String& tooltip)
    {
        auto* s = new SxLabelSlider (id, nullptr, caption, false);
        s->setComponentID (id);
        s->slider->setRange (0.0, maximum, 1.0);
        s->setValuePointer (value);
        s->slider->setTooltip (tooltip);
        s->addListener (this);
        return s;
    };

    const juce::String strengthTip = "The overall strength of the light. Moving the slider right will show more details and "
                                     "left will show less details.";
    std::vector<juce::Component*> made;
    if (strength)
        made.push_back (chipSlider ("lightColorSlider", "Light Strength", &light->lightColor, &light->lightStrength, strengthTip,
                                    wide ? "Changes light temperature and colorcast." : "Change light color."));
    if (shadow)
    {
        made.push_back (chipSlider ("shadowColorStrengthSlider", "Shadow Strength", &light->shadowColor, &light->shadowStrength,
                                    wide ? "Adjusts the shadow darkness." : "Controls the overall strength of the shadow.",
                                    "Change shadow color."));
        made.push_back (labelSlider ("shadowHeightSlider", "Shadow Height", &light->shadowHeight, 15.0,
                                     wide ? "Increases the distance of the shadow off the paper." : "Change how high the shadow is."));
    }
    if (softness)
        made.push_back (labelSlider ("shadowRadiusSlider", "Shadow Softness", &light->shadowRadius, 25.0,
                                     wide ? "Softens the edge of the shadow making it translucent." : "Change the softness of the shadow."));

    // One control a row (the call-out, a wide panel), or two a row in a narrow panel.
    const int margin = inCallout ? 0 : 5;
    const int width = controlPanel->getWidth() - 2 * margin;
    // In an owner's panel 300 wide, width is 290 and each control gets 140: the columns start at 5
    // and 155, the rows at 5 and 46. In the call-out the rows start at 0, 41, 82 and 123.
    const bool pairs = embeddedPanel && ! wide;
    const int rowHeight = 41;
    for (size_t i = 0; i < made.size(); ++i)
    {
        auto* c = made[i];
        controlPanel->addAndMakeVisible (c);
        dropRelativeBounds (*c);   // placed here, not by the widget's own expression
        const int row = pairs ? (int) i / 2 : (int) i;
        const int column = pairs ? (int) i % 2 : 0;
        const int w = pairs ? width / 2 - 5 : width;
        c->setBounds (margin + column * (w + 10), (inCallout ? 0 : 5) + row * rowHeight, w, rowHeight);
        controls.push_back (c);
    }
    refreshControls();
}

void SxLightTool::refreshControls()
{
    for (auto* c : controls)
        if (auto* bound = dynamic_cast<SxUpdateComponent*> (c))
            bound->update();
}

void SxLightTool::addResetButton (juce::Component& container)
{
    auto* button = new SxImageButton ("resetLightButton");
    // The ID by which buttonClicked and controlChanged tell this button from the tool's own.
    button->setComponentID ("resetLightButton");
    const juce::Image normal = getWidgetImage ("tool_reset"), down = getWidgetImage ("tool_reset-hover");
    button->setImages (false, true, false, normal, 0.9f, {}, normal, 1.0f, {}, down, 1.0f, {}, 0.0f);
    button->setTooltip ("Add an image from your computer.");
    button->addListener (this);
    container.addAndMakeVisible (button);
    setRelativeBounds (*button, "0, 3, left + 38, top + 21");
}

void SxLightTool::buttonClicked (juce::Button* button)
{
    // The tool is itself a button and listens to itself, so its own clicks arrive here too and go
    // on to the base class for selection.
    if (button != nullptr && button != this && button->getComponentID() == "resetLightButton")
        controlChanged (button);
    else
        SxTool::buttonClicked (button);
}

void SxLightTool::controlChanged (juce::Component* control)
{
    const juce::String id = control != nullptr ? control->getComponentID() : juce::String();
    if (id == "LightEditCalloutBox")
    {
        // The box calls us from its dismissal: it goes once that call has returned.
        controls.clear();
        if (controlPanel == calloutContent.get())
            controlPanel = nullptr;
        // Both objects move into a callback that does nothing; they are destroyed with it after
        // the message loop has run it. Shared pointers are used because callAsync takes a
        // std::function, which needs a copyable lambda. After the release, getCallout already
        // returns null.
        juce::MessageManager::callAsync ([box = std::shared_ptr<SxCallOutBox> (callout.release()),
                                          content = std::shared_ptr<juce::Component> (calloutContent.release())] {});
        return;
    }
    if (id == "resetLightButton")
    {
        resetLights();   // tells the owner
        // The reset destroyed the light the sliders were bound to, so they are rebuilt on the new
        // one.
        showLightControls (selectedLight());
        return;
    }
    if (callback != nullptr)
        callback->lightChanged (selectedLight());
}

void SxLightTool::sliderValueChanged (juce::Slider*)
{
    if (callback != nullptr)
        callback->lightChanged (selectedLight());
}
