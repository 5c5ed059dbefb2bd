#pragma once

// A canvas view with a grey picture in the optional-UI host's window, for driving
// one canvas tool with synthetic pointer input given in image coordinates (the
// view converts them as the program's canvas does). It stands in for the
// application's layer host too, and records the region renders the tool asks for.

#include "OptionalUiHost.h"

#include "app/shell/document/GenericAppDocument.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "layers/LayerHost.h"
#include "tools/SxTool.h"

#include <cmath>
#include <vector>

class CanvasToolBench : public LayerHost
{
public:
    explicit CanvasToolBench (int pictureWidth = 600, int pictureHeight = 400, int viewWidth = 800, int viewHeight = 600)
        : host (viewWidth, viewHeight), picture (sxAdopt (SxImageRgbaBytes::createBlank (pictureWidth, pictureHeight)))
    {
        picture->fill (PackedArgb::fromArgb (255, 128, 128, 128));
        view.setName ("GenericAppDocument");
        host.main.addAndMakeVisible (view);
        view.setBounds (0, 0, viewWidth, viewHeight);
        view.setDisplayImage (picture.get());
        setLayerHost (this);
    }

    ~CanvasToolBench() override
    {
        view.setTool (nullptr);
        setLayerHost (nullptr);
    }

    void renderRegion (const PixelRect& rect, bool) override    { renders.push_back (rect); }
    float getCanvasZoom() const override                          { return view.getScale(); }

    /** Makes the tool the view's current tool, selected. */
    void makeCurrent (SxTool& tool)
    {
        view.setTool (&tool);
        tool.setSelected (true);
    }

    /** Zooms the view to 1, 2, 4 or 8 view pixels per image pixel, image (0, 0) as
        near the view's corner as the pan margin lets it be. */
    void setZoom (float zoom)
    {
        view.setZoomStep (zoom == 1.0f ? 0.75f : zoom / 2.0f, false);   // the step above the value given
        view.panBy (-view.getOffset());
        EXPECT_EQ (view.getScale(), zoom);
        EXPECT_EQ (view.getOffset().x, std::floor (view.getOffset().x));
        EXPECT_EQ (view.getOffset().y, std::floor (view.getOffset().y));
    }

    /** The view point (whole pixels) of an image point. */
    juce::Point<float> toView (juce::Point<float> imagePoint) const
    {
        const auto v = view.imageToViewPoint (imagePoint);
        return { (float) juce::roundToInt (v.x), (float) juce::roundToInt (v.y) };
    }

    juce::MouseEvent event (juce::Point<float> imagePoint, bool dragged) const
    {
        const auto at = toView (imagePoint);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, const_cast<GenericAppDocument*> (&view),
                                 const_cast<GenericAppDocument*> (&view), now, toView (downAt), now, 1, dragged);
    }

    void press (juce::Point<float> p)                  { downAt = p; moved = false; view.mouseDown (event (p, false)); }
    void dragTo (juce::Point<float> p)                 { moved = true; view.mouseDrag (event (p, true)); }
    void release (juce::Point<float> p)                { view.mouseUp (event (p, moved)); }

    /** A press at the first point, drags through the others, a release at the last. */
    void gesture (const std::vector<juce::Point<float>>& path)
    {
        press (path.front());
        for (size_t i = 1; i < path.size(); ++i)
            dragTo (path[i]);
        release (path.back());
    }

    /** The host window's picture, also written under build/screenshots/optional_ui/. */
    juce::Image screenshot (const juce::String& name)
    {
        view.repaint();
        OptionalUiHost::pump (20);
        return host.screenshot (name);
    }

    OptionalUiHost host;
    GenericAppDocument view;
    SxRef<SxImageRgbaBytes> picture;
    std::vector<PixelRect> renders;

private:
    juce::Point<float> downAt;
    bool moved = false;
};
