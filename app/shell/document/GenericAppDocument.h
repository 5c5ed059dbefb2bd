#pragma once

#include "core/geometry/PixelRect.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "widgets/base/SxWidgetHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <list>
#include <vector>

class LayerManager;
class LayerTool;
class GenericAppDocument;

/** Painted last over the canvas view while installed (the selective-mask wizard). */
class GenericAppDocumentPaintCallback
{
public:
    virtual ~GenericAppDocumentPaintCallback() = default;
    virtual void paintOnCanvas (GenericAppDocument& view, juce::Graphics& g) = 0;
};

/** The canvas view: shows the current composite of the layer stack, zooms and
    pans it, converts between image and view coordinates, hosts the busy panels
    laid over it, hands its mouse input to the current canvas tool (CanvasViewTool)
    and lets the tool and the selected layer draw around the picture. An image
    point (x, y) is drawn at (x * scale + offsetX, y * scale + offsetY). Message
    thread. */
class GenericAppDocument : public juce::Component,
                           public juce::Button::Listener,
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

    /** Draws an image over the displayed one while set (retained); for the same
        image again only the region (clipped to it; none = all) is copied anew. */
    virtual void setTopImage (SxImageRgbaBytes* image, const PixelRect* region);
    /** The image drawn over the displayed one, or null. */
    SxImageRgbaBytes* getTopImage() const noexcept   { return top.get(); }

    /** Tints the picture red (alpha 89) through the mask while set (retained); for
        the same mask again only the region is painted anew. */
    virtual void setMaskOverlay (SxImageAlphaByte* mask, const PixelRect* region);

    /** The image's size as (width, height); (0, 0) without an image. */
    virtual juce::Point<float> getImageSize() const;

    /** Zooms to the zoom-in step of the scale: about the view centre (offsets kept
        inside the pan margin), or animated with the image centred. */
    virtual void setZoomStep (float newScale, bool animate);

    /** The offsets that keep the view centre fixed at the scale. */
    virtual juce::Point<float> offsetsForZoom (float newScale) const;

    /** Zooms to the scale; animated, towards the anchor (a view point). */
    virtual void zoomTo (float newScale, juce::Point<float> anchor, bool animate);

    /** The current canvas tool (not owned; null = none). Attaching a tool gives it
        this view; clearing it restores the normal mouse cursor. */
    void setTool (LayerTool* tool);
    LayerTool* getTool() const noexcept        { return tool; }

    /** One entry per input source currently pressed. */
    std::vector<juce::MouseEvent> getActivePointerEvents() const { return { pointers.begin(), pointers.end() }; }

    /** While installed, every mouse event goes to it instead of the view and the tool. */
    GenericAppDocumentMouseInterceptCallback* mouseIntercept = nullptr;

    /** Painted last while installed. */
    GenericAppDocumentPaintCallback* paintCallback = nullptr;

    /** Whether the "drag an image here" hint is still shown (until the first picture). */
    bool isShowingDropHint() const noexcept    { return dropHint != nullptr; }

    /** Creates the drop hint (the program without a host does, at start). */
    void showDropHint();

    /** Zoom In and Zoom Out (component IDs "zoomInButton", "zoomOutButton"). */
    void buttonClicked (juce::Button* button) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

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

    /** The background colour behind transparent pixels, used while no settings are
        given (alpha 0 shows the checkerboard). */
    juce::Colour backgroundColour { juce::Colour::fromRGBA (255, 255, 255, 0) };

    /** The user settings whose "backgroundColor.*" keys give the background colour
        at every paint, so that a change of the preference shows at once (not owned;
        null: backgroundColour). */
    juce::PropertiesFile* settings = nullptr;

    /** The background colour the settings hold (white with alpha 0 by default). */
    static juce::Colour backgroundColourFrom (const juce::PropertiesFile& settings);

    float getScale() const noexcept            { return scale; }
    juce::Point<float> getOffset() const noexcept { return { offsetX, offsetY }; }
    SxImageRgbaBytes* getDisplayedImage() const noexcept { return displayed; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void zoomAboutCentre (float newScale);
    void clampOffsetsToPanMargin();
    /** The current tool as the view talks to it, when it is selected and a picture shows. */
    class CanvasViewTool* activeTool();
    void tellToolViewChanged();
    void startZoomAnimation (float targetScale, float targetX, float targetY);
    juce::Rectangle<int> imageRectangle() const;

    float scale = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
    SxImageRgbaBytes* displayed = nullptr;
    juce::Image displayedCopy;
    SxRef<SxImageRgbaBytes> alternate;
    juce::Image alternateCopy;
    SxRef<SxImageRgbaBytes> top;
    juce::Image topCopy;
    SxRef<SxImageAlphaByte> mask;
    SxRef<SxImageRgbaBytes> maskTint;
    juce::Image maskTintCopy;
    std::unique_ptr<juce::ImageComponent> dropHint;
    LayerTool* tool = nullptr;
    std::list<juce::MouseEvent> pointers;   // events can't be assigned, only made and dropped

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
