/*
 * Turns pointer input into brush dabs in the RGBA image that the callback supplies, painting a
 * colour or lowering alpha. Each event is mapped to an image point, dabs are stamped, and a render
 * is asked for just the box they touched. The fields lastPoint, moved and pinching carry a stroke
 * from one event to the next, and the press sets them up. A new size, softness or opacity builds a
 * new brush, which supplies both the dabs and the mouse cursor.
 */
#include "optional/ui/drawtools/SxColorBrushTool.h"

#include "app/shell/document/GenericAppDocument.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "shading/DabPainting.h"
#include "widgets/sliders/SxSlider.h"

#include <cmath>
#include <limits>

SxColorBrushTool::SxColorBrushTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                    const juce::Image& down, bool shouldErase)
    : SxTool (name, normal, over, down), erase (shouldErase), colour (PackedArgb::fromArgb (255, 255, 0, 0))
{
    rebuildBrush();
}

SxColorBrushTool::~SxColorBrushTool() = default;

void SxColorBrushTool::rebuildBrush()
{
    // The size is cut to a whole number, so 40.7 builds a 40 brush while the member keeps the
    // fraction.
    brush = std::make_unique<SxBrush> ((float) (int) size, softness, opacity);
    brush->buildImage();
    if (isSelected() && getCanvas() != nullptr)
        updateCursor();
}

void SxColorBrushTool::setBrushOpacity (float v)    { opacity = v;  rebuildBrush(); }
void SxColorBrushTool::setBrushSize (float v)       { size = v;     rebuildBrush(); }
void SxColorBrushTool::setBrushSoftness (float v)   { softness = v; rebuildBrush(); }

float SxColorBrushTool::dabWidth() const
{
    const auto* dab = brush->getImage();
    return dab != nullptr ? (float) dab->width : 0.0f;
}

//==============================================================================
void SxColorBrushTool::updateCursor()
{
    auto* canvas = getCanvas();
    if (canvas == nullptr || ! isSelected())
        return;
    const auto* dab = brush->getScaledImage (canvasZoom());
    if (dab == nullptr || dab->width <= 0 || dab->height <= 0)
        return;

    cursorImage = juce::Image (juce::Image::ARGB, dab->width, dab->height, true);
    for (int y = 0; y < dab->height; ++y)
        for (int x = 0; x < dab->width; ++x)
        {
            const std::uint8_t v = dab->pixels[(size_t) y * (size_t) dab->width + (size_t) x];
            const juce::Colour c = v > 25 ? juce::Colours::white : juce::Colour (150, 150, 150);
            cursorImage.setPixelAt (x, y, c.withAlpha (v));
        }
    canvas->setMouseCursor (juce::MouseCursor (cursorImage, (int) (dab->width * 0.5f), (int) (dab->height * 0.5f)));
}

void SxColorBrushTool::setSelected (bool shouldBeSelected)
{
    // The base goes first because updateCursor asks isSelected; on deselection it therefore
    // returns without touching the canvas cursor.
    SxTool::setSelected (shouldBeSelected);
    updateCursor();
    for (auto* control : optionControls)
        if (control != nullptr)
            control->sxSetEnabled (shouldBeSelected);
}

void SxColorBrushTool::paintOverlay (juce::Graphics& g, const PixelRect&)
{
    auto* image = callback != nullptr ? callback->getColourImage() : nullptr;
    if (image == nullptr || overlayHidden || ! buttonDown || image->width <= 0 || image->height <= 0)
        return;
    const StrokePoint a = imageToView ({ 0.0f, 0.0f }), b = imageToView ({ (float) image->width, (float) image->height });
    g.drawImage (toJuceImage (*image), juce::Rectangle<float> (a.x, a.y, b.x - a.x, b.y - a.y),
                 juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
// Pointer input

StrokePoint SxColorBrushTool::imagePointOf (const juce::MouseEvent& e) const
{
    const StrokePoint p = viewToImage (eventPoint (e));
    return callback != nullptr ? callback->mapCanvasPoint (p) : p;
}

PixelRect SxColorBrushTool::stamp (const StrokePoint& q)
{
    if (auto* image = callback != nullptr ? callback->getColourImage() : nullptr)
    {
        if (erase)
            eraseBrushDabRgba (*image, nullptr, q, *brush);
        else
            paintBrushDabRgba (*image, nullptr, q, colour, *brush, 1.0f);
    }
    // Half the whole-pixel width plus a margin of 3: a dab 41 wide gives 20 + 3 = 23, so the box
    // spans 46 pixels around q. It is returned even when there is no image to stamp into.
    const float h = (float) ((int) dabWidth() / 2 + 3);
    return { q.x - h, q.y - h, q.x + h, q.y + h };
}

void SxColorBrushTool::pointerDown (const juce::MouseEvent& e)
{
    buttonDown = true;
    moved = false;
    const auto pointers = activePointers().size();
    if (pointers == 1 && ! pinching)
    {
        const StrokePoint q = imagePointOf (e);
        lastPoint = q;
        // Replaces the area of the previous stroke; the drag and release only add to it.
        dirtyRect = stamp (q);
        renderRegion (dirtyRect, true);
    }
    else if (pointers == 2)
    {
        // Stays set until the last pointer lifts, so the finger left over after a pinch cannot go
        // on painting.
        pinching = true;
        SxTool::pointerDown (e);
    }
}

void SxColorBrushTool::pointerDrag (const juce::MouseEvent& e)
{
    const auto pointers = activePointers().size();
    if (pointers == 2)
        return SxTool::pointerDrag (e);
    if (pointers != 1 || pinching)
        return;

    const StrokePoint q1 = imagePointOf (e), q0 = lastPoint;
    const float dx = q1.x - q0.x, dy = q1.y - q0.y;
    const float d = std::sqrt (dx * dx + dy * dy);
    const float width = dabWidth();
    const float s = callback != nullptr ? callback->dabSpacing (width) : width / 5.0f;
    // Below one spacing lastPoint stays put, so slow movement adds up: with a spacing of 8, two
    // moves of 5 in one direction give a dab on the second. The negated test also leaves on a NaN
    // distance.
    if (! (d >= s))
        return;

    // A spacing of 0 or less becomes infinity, and a quotient too large for an int is turned into
    // 0 before the cast, whose result would be undefined. Either way the single stamp at q1 below
    // is used.
    const float quotient = s > 0.0f ? d / s : std::numeric_limits<float>::infinity();
    const int n = quotient < 2147483647.0f ? (int) quotient : 0;
    // The stamp box of q1 starts the step; the stamps themselves follow.
    const float h = (float) ((int) width / 2 + 3);
    PixelRect step { q1.x - h, q1.y - h, q1.x + h, q1.y + h };
    if (n >= 1)
    {
        for (int k = 1; k <= n; ++k)
        {
            // Dabs lie at whole spacings from q0: with d 20 and s 8, n is 2 and t is 0.4 and 0.8,
            // which is 8 and 16 pixels along.
            const float t = (float) k * s / d;
            step.unionWith (stamp ({ q0.x + dx * t, q0.y + dy * t, 1.0f, 0.0f, 0.0f, 0.0f }));
        }
    }
    else
    {
        step.unionWith (stamp (q1));
    }
    // The next distance is measured from the pointer, not from the last dab.
    lastPoint = q1;
    dirtyRect.unionWith (step);
    moved = true;
    renderRegion (step, true);
}

void SxColorBrushTool::pointerUp (const juce::MouseEvent& e)
{
    buttonDown = false;
    const auto pointers = activePointers().size();
    if (pointers == 0)
    {
        if (! pinching && ! moved)
        {
            const StrokePoint q = imagePointOf (e);
            lastPoint = q;
            const PixelRect box = stamp (q);
            dirtyRect.unionWith (box);
            renderRegion (box, true);
        }
        pinching = false;
    }
    else if (pointers == 1)
    {
        SxTool::pointerUp (e);
    }
}
