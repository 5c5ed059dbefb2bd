/*
 * Draws the current picture and its overlays in a view that can be zoomed and panned. The image
 * setters keep a framework copy of what they are given, and paint draws from those copies, so
 * pixels changed in a source image show only after a setter or refreshRegion copies them again.
 * The mapping between image and view rests on scale, offsetX and offsetY, which the zoom and pan
 * methods change and the coordinate helpers read; an animated zoom moves them from timer ticks.
 * Mouse events go to the intercept if there is one, otherwise to the tool that activeTool yields.
 */
#include "app/shell/document/GenericAppDocument.h"
#include "app/shell/LatencyTrace.h"

#include "app/shell/ui/CanvasViewTool.h"
#include "app/shell/ui/ShellPictures.h"
#include "core/raster/ImageCompositing.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/PackedArgb.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerTool.h"
#include "widgets/base/WidgetImages.h"

#include <algorithm>
#include <cmath>

namespace
{
    // In view pixels: the strip of the picture that panBy and clampOffsetsToPanMargin keep inside
    // the view, so that it can't be pushed out of sight.
    constexpr float kPanMargin = 45.0f;

    /** Makes the framework copy match the image: copied in place when the size is the same. */
    void refreshCopy (const SxImageRgbaBytes& image, juce::Image& copy)
    {
        // Image dimensions alone decide about reuse; the image is dereferenced without a test, so
        // callers must pass a non-null one.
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
    // Stopped first, so that no tick of a running zoom animation can reach a view that is being
    // torn down.
    stopTimer();
    setTool (nullptr);
}

void GenericAppDocument::showDropHint()
{
    // The hint appears once and only while no picture is displayed; setDisplayImage removes it
    // again, even when it is called with null.
    if (dropHint != nullptr || displayed != nullptr)
        return;
    dropHint = std::make_unique<juce::ImageComponent> ("dropHint");
    dropHint->setImage (getShellPicture ("drag-image-here"), juce::RectanglePlacement::stretchToFit);
    // Clicks on the hint fall through to the view beneath it.
    dropHint->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (dropHint.get());
    // The relative expression centres a square with a side of 273 pixels and keeps it centred when
    // the parent changes size.
    setRelativeBounds (*dropHint, "(parent.width / 2) - (width / 2), (parent.height / 2) - (height / 2), left + 273, top + 273");
}

//==============================================================================
// The current tool

CanvasViewTool* GenericAppDocument::activeTool()
{
    // A tool gets input and draws only while it is selected and a picture is displayed. Callers
    // must test for null, which also comes back when the tool doesn't implement CanvasViewTool.
    if (tool == nullptr || displayed == nullptr || ! tool->isSelected())
        return nullptr;
    auto* hooks = dynamic_cast<CanvasViewTool*> (tool);
    // Bound again on every request, so that the hook the caller runs next has this view as its
    // canvas.
    if (hooks != nullptr)
        hooks->setCanvas (this);
    return hooks;
}

void GenericAppDocument::setTool (LayerTool* newTool)
{
    tool = newTool;
    if (auto* hooks = dynamic_cast<CanvasViewTool*> (tool))
        hooks->setCanvas (this);
    if (tool == nullptr)
        setMouseCursor (juce::MouseCursor::NormalCursor);
    // Clears what the former tool had drawn and shows the new one.
    repaint();
}

void GenericAppDocument::tellToolViewChanged()
{
    // Called once scale and offsets hold their new values, so that the tool picks its cursor for
    // the view as it now stands.
    if (auto* hooks = activeTool())
        hooks->updateCursor();
}

//==============================================================================
// Mouse input: the intercept alone while installed, else the pointer list and the tool.

void GenericAppDocument::mouseDown (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        return mouseIntercept->interceptMouseDown (e);
    // Recorded before the tool is called and even without an active tool, so
    // getActivePointerEvents already includes this press inside the tool's mouseDown.
    pointers.push_back (e);
    if (auto* hooks = activeTool())
        hooks->mouseDown (e);
}

void GenericAppDocument::mouseDrag (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        return mouseIntercept->interceptMouseDrag (e);
    // Replaces the stored event of the dragging source and keeps the list order. Since events
    // can't be assigned, the new one is inserted before the old, which is then erased; erase
    // returns the element after it, and the step back lands on the new entry, so the loop goes on
    // without skipping a neighbour.
    for (auto it = pointers.begin(); it != pointers.end(); ++it)
        if (it->source.getIndex() == e.source.getIndex())
        {
            pointers.insert (it, e);
            it = pointers.erase (it);
            --it;
        }
    if (auto* hooks = activeTool())
        hooks->mouseDrag (e);
}

void GenericAppDocument::mouseUp (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        return mouseIntercept->interceptMouseUp (e);
    // With several pointers down only the released source goes. With one entry or none the list is
    // simply emptied, whichever source it holds, so no stale press can outlive the last release.
    // The tool's mouseUp runs afterwards and no longer sees the released pointer.
    if (pointers.size() > 1)
        pointers.remove_if ([&] (const juce::MouseEvent& p) { return p.source.getIndex() == e.source.getIndex(); });
    else
        pointers.clear();
    if (auto* hooks = activeTool())
        hooks->mouseUp (e);
}

void GenericAppDocument::mouseMove (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        return mouseIntercept->interceptMouseMove (e);
    if (auto* hooks = activeTool())
        hooks->mouseMove (e);
}

void GenericAppDocument::mouseEnter (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        return mouseIntercept->interceptMouseEnter (e);
    if (auto* hooks = activeTool())
        hooks->mouseEnter (e);
}

void GenericAppDocument::mouseExit (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        return mouseIntercept->interceptMouseExit (e);
    if (auto* hooks = activeTool())
        hooks->mouseExit (e);
}

void GenericAppDocument::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // Buttons are told apart by component ID, not by pointer; a button with another ID is ignored.
    if (button->getComponentID() == "zoomOutButton")
        zoomOut();
    else if (button->getComponentID() == "zoomInButton")
        zoomIn();
}

//==============================================================================
void GenericAppDocument::setDisplayImage (SxImageRgbaBytes* image)
{
    // Holding the message manager lock lets a thread other than the message thread change the
    // component and its copies.
    const juce::MessageManagerLock lock;
    // An alternate image would otherwise go on hiding the new picture, because paint prefers it.
    setAlternateImage (nullptr);
    dropHint.reset();
    // Only the pointer is kept, and later calls such as pixelColourAtViewPoint read through it.
    // The image must therefore stay alive until another image or null is set.
    displayed = image;
    if (image != nullptr && image->pixels != nullptr)
        refreshCopy (*image, displayedCopy);
    else
    {
        // An image without pixels counts as no image, so displayed and displayedCopy are cleared
        // together.
        displayed = nullptr;
        displayedCopy = {};
    }
    repaint();
    LatencyTrace::mark ("canvas picture set");
}

void GenericAppDocument::refreshRegion (const PixelRect& region)
{
    if (displayed == nullptr || ! displayedCopy.isValid())
        return;
    // The refreshed region belongs to the displayed image, which would stay hidden behind an
    // alternate one.
    setAlternateImage (nullptr);
    PixelRect r = region;
    {
        const juce::MessageManagerLock lock;
        // Clipping keeps the copy inside the pixel buffers; a region wholly outside the image ends
        // up unset and needs no work.
        r.clipTo (displayed->getPixelRect());
        if (r.isUnset())
            return;
        displayed->copyToJuceImage (displayedCopy, r, false);
    }
    // The dirty area is rounded outwards so that scaled edge pixels are repainted too. The right
    // and bottom edges are inclusive, hence the + 1: with scale 2, offset 10 and columns 3 to 5,
    // x0 is 16 and the width is 22 - 16 = 6, three columns of two pixels.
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
        // refreshRegion comes through here on every call; without this exit each small update
        // would repaint the whole view.
        if (alternate == nullptr)
            return;
        alternate.reset();
        alternateCopy = {};
    }
    else
    {
        // The same image may be passed again after its pixels changed: the reference is kept and
        // only the copy is renewed.
        if (image != alternate.get())
            alternate = sxRetain (image);
        refreshCopy (*image, alternateCopy);
    }
    repaint();
}

void GenericAppDocument::setTopImage (SxImageRgbaBytes* image, const PixelRect* region)
{
    const juce::MessageManagerLock lock;
    if (image == nullptr)
    {
        top.reset();
        // The partial update needs the same image object and a copy of matching size; otherwise
        // the untouched part of the copy would show old content.
        topCopy = {};
    }
    else if (image == top.get() && topCopy.isValid() && topCopy.getWidth() == image->width && topCopy.getHeight() == image->height)
    {
        PixelRect r = region != nullptr ? *region : image->getPixelRect();
        r.clipTo (image->getPixelRect());
        if (! r.isUnset())
            image->copyToJuceImage (topCopy, r, false);
    }
    else
    {
        top = sxRetain (image);
        topCopy = toJuceImage (*image);
    }
    repaint();
}

void GenericAppDocument::setMaskOverlay (SxImageAlphaByte* newMask, const PixelRect* region)
{
    const juce::MessageManagerLock lock;
    // Alpha 89 of 255 lets about 65 % of the picture show through the red.
    const uint32_t tint = PackedArgb::fromArgb (89, 255, 0, 0);
    if (newMask == nullptr || newMask->pixels == nullptr)
    {
        mask.reset();
        maskTint.reset();
        maskTintCopy = {};
    }
    else if (newMask == mask.get() && maskTint != nullptr && maskTintCopy.isValid()
             && maskTint->width == newMask->width && maskTint->height == newMask->height)
    {
        PixelRect r = region != nullptr ? *region : maskTint->getPixelRect();
        r.clipTo (maskTint->getPixelRect());
        if (! r.isUnset())
        {
            // Cleared first, so that the result depends on the present mask alone and not on the
            // tint painted there before.
            maskTint->fillRect (r, 0);
            fillColourThroughMask (*maskTint, tint, *newMask, r);
            maskTint->copyToJuceImage (maskTintCopy, r, false);
        }
    }
    else
    {
        mask = sxRetain (newMask);
        // The tint buffer is kept when only the mask object changes and the size stays the same.
        if (maskTint == nullptr || maskTint->width != newMask->width || maskTint->height != newMask->height)
            maskTint = sxAdopt (SxImageRgbaBytes::createBlank (newMask->width, newMask->height));
        maskTint->fill (0);
        fillColourThroughMask (*maskTint, tint, *newMask);
        maskTintCopy = toJuceImage (*maskTint);
    }
    repaint();
}

juce::Point<float> GenericAppDocument::getImageSize() const
{
    if (displayed == nullptr)
        return {};
    return { (float) displayed->width, (float) displayed->height };
}

//==============================================================================
juce::Rectangle<int> GenericAppDocument::imageRectangle() const
{
    if (! displayedCopy.isValid())
        return {};
    const int w = displayedCopy.getWidth(), h = displayedCopy.getHeight();
    // PixelRect edges are inclusive, so sizes lose 1 here and get it back on return. An image of
    // 200 x 100 at scale 0.5 is fitted into (0, 0, 99, 49). The offsets are cut to whole pixels,
    // so the picture is drawn on the pixel grid.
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
    // Back to inclusive edges: a rectangle from x 10 with its right at 110 gives 10 to 109.
    return { (float) r.getX(), (float) r.getY(), (float) (r.getRight() - 1), (float) (r.getBottom() - 1) };
}

float GenericAppDocument::getDisplayScale() const
{
    if (displayed == nullptr)
        return 1.0f;
    // An image of 2048 x 1536 gives 2.
    return (float) juce::jmax (displayed->width, displayed->height) / 1024.0f;
}

juce::Point<float> GenericAppDocument::imageToViewPoint (juce::Point<float> p) const noexcept
{
    return { p.x * scale + offsetX, p.y * scale + offsetY };
}

juce::Point<float> GenericAppDocument::viewToImagePoint (juce::Point<float> p) const noexcept
{
    // The inverse of imageToViewPoint, so scale must not be 0: with scale 2 and offset 20, view x
    // 120 is image x 60 - 10 = 50.
    return { p.x / scale - offsetX / scale, p.y / scale - offsetY / scale };
}

PixelRect GenericAppDocument::imageToViewRect (const PixelRect& r) const noexcept
{
    // Maps the edges as points, so the right edge lands at the start of its last column: columns 0
    // to 99 at scale 2 and offset 0 become 0 to 198, while imageRectangle spans 200 pixels.
    return { r.left * scale + offsetX, r.top * scale + offsetY, r.right * scale + offsetX, r.bottom * scale + offsetY };
}

uint32_t GenericAppDocument::pixelColourAtViewPoint (juce::Point<float> viewPoint) const
{
    if (displayed == nullptr)
        return 0;
    const juce::Point<float> p = viewToImagePoint (viewPoint);
    // Tested before the cast, because (int) -0.5f is 0 and would pass as the first column. The
    // negated form also turns away NaN.
    if (! (p.x >= 0.0f && p.y >= 0.0f && p.x < (float) displayed->width && p.y < (float) displayed->height))
        return 0;
    return displayed->getPixel ((int) p.x, (int) p.y);
}

//==============================================================================
float GenericAppDocument::zoomOutStep (float s) noexcept
{
    // Goes to the table value below s, so a scale between two steps snaps to the lower one: 0.9
    // gives 0.75, and exactly 1 gives 0.75 too. The order of the tests matters, since the first
    // match wins.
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
    // Tested from the top down, the mirror of zoomOutStep: 0.6 gives 0.75 and 1 gives 2. The
    // highest step is 8.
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
    // Turns the centre's distance into image units and back at the new scale. In a view 800 wide
    // with offset 100, going from 1 to 2 gives (100 - 400) * 2 + 400 = -200; image x 300 sits at
    // 400 before and after. The offsets must be computed before scale is overwritten.
    offsetX = (offsetX - cx) / scale * newScale + cx;
    offsetY = (offsetY - cy) / scale * newScale + cy;
    scale = newScale;
    repaint();
    tellToolViewChanged();
}

void GenericAppDocument::zoomOut()  { zoomAboutCentre (zoomOutStep (scale)); }
void GenericAppDocument::zoomIn()   { zoomAboutCentre (zoomInStep (scale)); }

void GenericAppDocument::clampOffsetsToPanMargin()
{
    if (displayed == nullptr)
        return;
    const float iw = (float) displayed->width * scale, ih = (float) displayed->height * scale;
    // An image 1000 wide on screen in a view of 800 may have offsets from -955 to 755. The jmax
    // keeps the upper limit from falling below the lower one in a very small view, as jlimit
    // requires.
    offsetX = juce::jlimit (kPanMargin - iw, juce::jmax (kPanMargin - iw, (float) getWidth() - kPanMargin), offsetX);
    offsetY = juce::jlimit (kPanMargin - ih, juce::jmax (kPanMargin - ih, (float) getHeight() - kPanMargin), offsetY);
}

void GenericAppDocument::setZoomStep (float newScale, bool animate)
{
    if (displayed == nullptr)
        return;
    const float s = zoomInStep (newScale);
    if (animate)
        return startZoomAnimation (s, ((float) getWidth() - (float) displayed->width * s) / 2.0f,
                                   ((float) getHeight() - (float) displayed->height * s) / 2.0f);
    zoomAboutCentre (s);
    // Zooming about the centre can carry a picture that was panned far aside beyond the margin, so
    // the offsets are limited afterwards.
    clampOffsetsToPanMargin();
    repaint();
    tellToolViewChanged();
}

juce::Point<float> GenericAppDocument::offsetsForZoom (float newScale) const
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    return { (offsetX - cx) / scale * newScale + cx, (offsetY - cy) / scale * newScale + cy };
}

void GenericAppDocument::zoomTo (float newScale, juce::Point<float> anchor, bool animate)
{
    if (! animate)
        return setZoomStep (newScale, false);
    const juce::Point<float> target = offsetsForZoom (newScale);
    // Shifts the centred target towards the anchor. When the scale doubles, k is 1 and the
    // anchor's image point stays put: view width 800, scale 1 to 2, offset 0 and anchor 300 give
    // -400 + 100 = -300, and 300 * 2 - 300 is 300 again.
    const float k = newScale / scale * 0.5f;
    startZoomAnimation (newScale, target.x + k * ((float) (getWidth() / 2) - anchor.x),
                        target.y + k * ((float) (getHeight() / 2) - anchor.y));
}

void GenericAppDocument::fitInWindow (bool animate)
{
    if (displayed == nullptr)
        return;
    const float w = (float) displayed->width, h = (float) displayed->height;
    // The tighter axis decides: 1000 x 500 in a view of 800 x 600 gives min (0.76, 1.14) = 0.76,
    // with offsets 20 and 110.
    const float s = juce::jmin ((float) getWidth() * 0.95f / w, (float) getHeight() * 0.95f / h);
    const float x = ((float) getWidth() - w * s) / 2.0f, y = ((float) getHeight() - h * s) / 2.0f;
    if (animate)
        return startZoomAnimation (s, x, y);
    scale = s;
    offsetX = x;
    offsetY = y;
    repaint();
    tellToolViewChanged();
}

void GenericAppDocument::actualSize()
{
    if (displayed == nullptr)
        return;
    scale = 1.0f;
    offsetX = ((float) getWidth() - (float) displayed->width) / 2.0f;
    offsetY = ((float) getHeight() - (float) displayed->height) / 2.0f;
    repaint();
    tellToolViewChanged();
}

void GenericAppDocument::panBy (juce::Point<float> delta)
{
    if (displayed == nullptr)
        return;
    const float iw = (float) displayed->width * scale, ih = (float) displayed->height * scale;
    // A move that would reach a limit is replaced by the limit itself: in a view 800 wide, offset
    // 750 with delta 10 ends at 755. Zeroing the delta keeps the final addition from going past
    // it.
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
    // Starts from the values now on screen, so a zoom begun during another one continues from
    // there without a jump.
    animation.startScale = scale;
    animation.startX = offsetX;
    animation.startY = offsetY;
    animation.changeScale = targetScale - scale;
    animation.changeX = targetX - offsetX;
    animation.changeY = targetY - offsetY;
    animation.elapsed = 0.0;
    // Zero means not yet timed; the first tick fills in the clock, so a delay before that tick
    // doesn't shorten the animation.
    animation.startTime = 0.0;
    animation.running = true;
    startTimer (30);
}

void GenericAppDocument::timerCallback()
{
    // Runs as a one-shot that is armed again at the end, so the next interval starts only after
    // this step's work.
    stopTimer();
    if (! animation.running)
        return;
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (animation.startTime == 0.0)
        animation.startTime = now;
    animation.elapsed = juce::jmin (animation.duration, animation.elapsed + (now - animation.startTime));
    // A quarter sine wave starts fast and slows towards the end: at 200 of 400 ms k is already
    // about 0.71. At the full duration k is 1, which brings the scale to its target.
    const double k = std::sin (animation.elapsed / animation.duration * juce::MathConstants<double>::halfPi);
    scale = animation.startScale + animation.changeScale * (float) k;
    // Whole pixels only, in keeping with imageRectangle.
    offsetX = (float) (int) (animation.startX + animation.changeX * (float) k);
    offsetY = (float) (int) (animation.startY + animation.changeY * (float) k);
    repaint();
    tellToolViewChanged();
    if (animation.elapsed < animation.duration)
        startTimer (30);
    else
        animation.running = false;
}

void GenericAppDocument::resized()
{
    const juce::Rectangle<int> size = getLocalBounds();
    // Half of the size change goes to each offset, so the image point at the centre stays there:
    // growing from 800 to 1000 wide adds 100. The first call has no earlier size to compare with
    // and only records one.
    if (hasPreviousSize)
    {
        offsetX += (float) (size.getWidth() - previousSize.getWidth()) / 2.0f;
        offsetY += (float) (size.getHeight() - previousSize.getHeight()) / 2.0f;
    }
    previousSize = size;
    hasPreviousSize = true;
}

//==============================================================================
juce::Colour GenericAppDocument::backgroundColourFrom (const juce::PropertiesFile& settings)
{
    const auto channel = [&settings] (const char* key, int fallback)
    { return (juce::uint8) juce::jlimit (0, 255, settings.getIntValue (key, fallback)); };
    return juce::Colour (channel ("backgroundColor.red", 255), channel ("backgroundColor.green", 255),
                         channel ("backgroundColor.blue", 255), channel ("backgroundColor.alpha", 0));
}

void GenericAppDocument::paint (juce::Graphics& g)
{
    if (! displayedCopy.isValid())
        return;
    CanvasViewTool* hooks = activeTool();
    // Drawn before the shadow and the picture, which cover it where they overlap.
    if (hooks != nullptr && ! hidesToolDrawing)
        hooks->paintUnderlay (g);
    const juce::Rectangle<int> r = imageRectangle();

    // A soft shadow under the picture.
    juce::DropShadow (juce::Colours::black.withAlpha (0.7f * 0.45f), 12, { 2, 4 }).drawForRectangle (g, r);

    // Transparent parts show a grey checkerboard under the user's background colour.
    g.setColour (juce::Colour (120, 120, 120));
    g.fillRect (r);
    g.saveState();
    // Keeps the checkerboard inside the picture; restoreState then lifts the clip for the drawing
    // that follows.
    g.reduceClipRegion (r);
    g.fillCheckerBoard (r.toFloat(), 8.0f, 8.0f, juce::Colour::fromFloatRGBA (0.9f, 0.9f, 0.9f, 0.4f),
                        juce::Colour::fromFloatRGBA (0.5f, 0.5f, 0.5f, 0.4f));
    g.restoreState();
    g.setColour (settings != nullptr ? backgroundColourFrom (*settings) : backgroundColour);
    g.fillRect (r);

    g.setOpacity (1.0f);   // the background colour's alpha must not fade the picture
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    // An alternate image takes the picture's place, while the top image and the mask tint are laid
    // over either one. All are stretched to the same rectangle, whatever their own size.
    const juce::Image& picture = alternateCopy.isValid() ? alternateCopy : displayedCopy;
    g.drawImage (picture, r.toFloat(), juce::RectanglePlacement::stretchToFit);
    if (topCopy.isValid())
        g.drawImage (topCopy, r.toFloat(), juce::RectanglePlacement::stretchToFit);
    if (maskTintCopy.isValid())
        g.drawImage (maskTintCopy, r.toFloat(), juce::RectanglePlacement::stretchToFit);

    if (layerManager != nullptr)
    {
        const std::vector<Layer*> selected = layerManager->getSelectedLayers();
        // A layer draws its own overlay only when it is the sole selected one; with several
        // selected, none does.
        if (selected.size() == 1)
            selected.front()->reservedHookD (g, this, getImageViewBounds(),
                                             PixelRect { 0.0f, 0.0f, (float) (getWidth() - 1), (float) (getHeight() - 1) });
    }

    if (hooks != nullptr && ! hidesToolDrawing)
        hooks->paintOverlay (g, getImageViewBounds());
    if (paintCallback != nullptr)
        paintCallback->paintOnCanvas (*this, g);
    LatencyTrace::mark ("canvas painted");
}
