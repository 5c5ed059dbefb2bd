#pragma once

#include "core/geometry/PixelRect.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <juce_gui_basics/juce_gui_basics.h>

class LayerManager;

/** The canvas view: shows the current composite of the layer stack, zooms and
    pans it, converts between image and view coordinates and hosts the busy panels
    laid over it. An image point (x, y) is drawn at (x * scale + offsetX,
    y * scale + offsetY). Message thread. */
class GenericAppDocument : public juce::Component,
                           private juce::Timer
{
public:
    GenericAppDocument();
    ~GenericAppDocument() override;

    /** Shows an image (not owned; null forgets it). An image of the size shown
        before reuses the framework copy. */
    virtual void setDisplayImage (SxImageRgbaBytes* image);

    /** Copies only the region of the displayed image again and repaints it at once. */
    virtual void refreshRegion (const PixelRect& region);

    /** Shows another image instead of the displayed one while set (retained). */
    virtual void setAlternateImage (SxImageRgbaBytes* image);

    /** (0, 0, width - 1, height - 1) of the displayed image; all zero without one. */
    virtual PixelRect getImageBounds() const;

    /** The displayed image's rectangle in view coordinates; all zero without one. */
    virtual PixelRect getImageViewBounds() const;

    /** max(width, height) / 1024 of the displayed image (1 without one). */
    virtual float getDisplayScale() const;

    virtual void zoomOut();
    virtual void zoomIn();

    /** Scales the image to fit 95 % of the view, centred. */
    virtual void fitInWindow (bool animate);

    /** Scale 1, centred. */
    virtual void actualSize();

    /** Moves the picture; at least 45 pixels of it stay inside the view on each axis. */
    virtual void panBy (juce::Point<float> delta);

    juce::Point<float> imageToViewPoint (juce::Point<float> p) const noexcept;
    juce::Point<float> viewToImagePoint (juce::Point<float> p) const noexcept;
    PixelRect imageToViewRect (const PixelRect& r) const noexcept;

    /** The displayed pixel under a view point; 0 (transparent black) outside the image. */
    uint32_t pixelColourAtViewPoint (juce::Point<float> viewPoint) const;

    /** The scale after a zoom step out or in from s (the zoom tables). */
    static float zoomOutStep (float s) noexcept;
    static float zoomInStep (float s) noexcept;

    /** While set, the current tool's drawing is hidden (around a full-size render). */
    void setHidesToolDrawing (bool shouldHide) { hidesToolDrawing = shouldHide; }
    bool hidesToolDrawing = false;

    /** The layer stack whose selected layer paints its overlay (not owned). */
    LayerManager* layerManager = nullptr;

    /** The background colour behind transparent pixels (the settings' colour; alpha 0 shows the checkerboard). */
    juce::Colour backgroundColour { juce::Colour::fromRGBA (255, 255, 255, 0) };

    float getScale() const noexcept            { return scale; }
    juce::Point<float> getOffset() const noexcept { return { offsetX, offsetY }; }
    SxImageRgbaBytes* getDisplayedImage() const noexcept { return displayed; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void zoomAboutCentre (float newScale);
    void startZoomAnimation (float targetScale, float targetX, float targetY);
    juce::Rectangle<int> imageRectangle() const;

    float scale = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
    SxImageRgbaBytes* displayed = nullptr;
    juce::Image displayedCopy;
    SxRef<SxImageRgbaBytes> alternate;
    juce::Image alternateCopy;

    struct ZoomAnimation
    {
        float startScale = 1, startX = 0, startY = 0, changeScale = 0, changeX = 0, changeY = 0;
        double elapsed = 0, duration = 400, startTime = 0;
        bool running = false;
    } animation;

    juce::Rectangle<int> previousSize;
    bool hasPreviousSize = false;

    JUCE_DECLARE_NON_COPYABLE (GenericAppDocument)
};
