#pragma once

#include "widgets/base/SxComponent.h"

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"

#include <memory>
#include <vector>

class SxBrush;
class SxDrawOnCanvasComponent;
class SxImageAlphaByte;

/** A stroke as the drawing surface records it, and a list of them. */
using SxStrokeList = std::vector<std::vector<StrokePoint>>;

/** Hears of a drawing surface's finished strokes. */
class SxDrawOnCanvasComponentCallback
{
public:
    virtual ~SxDrawOnCanvasComponentCallback() = default;

    /** A stroke ended; the list holds every stroke of the surface. Nothing by default. */
    virtual void strokesChanged (SxDrawOnCanvasComponent* surface, SxStrokeList strokes) {}
};

/** A small drawing surface: the mouse paints strokes, each kept as a list of evenly
    spaced points in the surface's own coordinates, and every dab is subtracted at
    once from an 8-bit ink mask the owner supplies (255 = no ink), which the surface
    shows as a grey picture. Message thread only. */
class SxDrawOnCanvasComponent : public SxComponent
{
public:
    /** The stroke frame the stored strokes live in (the paint editor's surface). */
    static constexpr int frameWidth = 700, frameHeight = 250;

    /** Drawing on, no mask, no strokes, a round brush of size 15. The callback is
        not owned and must be set. */
    SxDrawOnCanvasComponent (const juce::String& name, SxDrawOnCanvasComponentCallback* callback);
    /** Lets go of the mask (never deletes it). */
    ~SxDrawOnCanvasComponent() override;

    /** Empties the mask (255) when there is one, forgets the strokes, repaints. */
    virtual void clear();
    /** The strokes become a copy of the list (not drawn into the mask); repaints. */
    virtual void setStrokes (SxStrokeList strokes);
    /** Uses the mask (not owned; null lets go) and shows it, without a repaint. */
    virtual void setMask (SxImageAlphaByte* newMask);
    /** A new round brush of the size (whole pixels), softness 1, opacity 1. */
    virtual void setBrushSize (float size);
    /** Shows the mask's values inside the rectangle (surface coordinates). */
    virtual void refreshDisplayRegion (const PixelRect& rect);

    /** Redraws the mask from the strokes (mapped from the stroke frame to the mask,
        smoothed), then shows it; nothing without a mask. */
    void renderStrokes();
    /** Shows the whole mask again; nothing without a mask. */
    void refreshDisplayImage();

    /** The strokes. */
    const SxStrokeList& getStrokes() const noexcept           { return strokes; }
    /** The mask (not owned), or null. */
    SxImageAlphaByte* getMask() const noexcept                { return mask; }
    /** The brush diameter in whole pixels. */
    float getBrushSize() const noexcept;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    /** The mask stretched over the surface; nothing without a mask. */
    void paint (juce::Graphics& g) override;
    /** Nothing: the surface is reloaded by its owner. */
    void update() override {}

    bool drawingEnabled = true;   ///< false: the mouse does nothing

private:
    SxDrawOnCanvasComponentCallback* callback;
    SxImageAlphaByte* mask = nullptr;
    juce::Image display;
    PixelRect dirty;
    std::unique_ptr<SxBrush> brush;
    SxStrokeList strokes;

    float scaleX() const noexcept;
    float scaleY() const noexcept;
    int dabWidth() const;
    void stamp (const StrokePoint& p);
    void repaintRect (const PixelRect& r);

    JUCE_DECLARE_NON_COPYABLE (SxDrawOnCanvasComponent)
};
