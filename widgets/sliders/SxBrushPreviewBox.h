#pragma once

#include "widgets/base/SxComponent.h"

#include <functional>

class BrushPreviewProvider;

/** A black square with a white circle of the brush's diameter (d = size x 0.9 - 2)
    at its centre: what a brush-size slider shows while its value changes. */
class SxBrushPreviewBox : public SxComponent
{
public:
    /** Takes no clicks; adds itself to the main component when there is one (the
        slider then moves it into its call-out). */
    explicit SxBrushPreviewBox (int size);

    /** Sets the diameter before scaling. */
    virtual void setBrushSize (int size)      { brushSize = size; }

    void paint (juce::Graphics& g) override;

    /** The circle's diameter for a brush size. */
    static float circleDiameter (int brushSize, float zoom = 1.0f) noexcept { return (float) brushSize * zoom * 0.9f - 2.0f; }

    int brushSize;   ///< the diameter before scaling

protected:
    void paintCircle (juce::Graphics& g);
};

//==============================================================================
/** A preview that the brush's owner renders (a painting effect); the plain circle
    when it cannot. */
class SxBrushTexturePreviewBox : public SxBrushPreviewBox
{
public:
    SxBrushTexturePreviewBox (int size, BrushPreviewProvider* provider, bool strokeSample, bool fineScale);

    void paint (juce::Graphics& g) override;

    BrushPreviewProvider* provider;   ///< not owned; null for none
    bool previewStrokeSample;         ///< passed to the provider
    bool previewFineScale;            ///< passed to the provider
};

//==============================================================================
/** A picture of brush strokes clipped to the brush circle at the canvas zoom; the
    stroke value zooms the picture inside the circle. */
class SxBrushStrokesPreviewBox : public SxBrushPreviewBox
{
public:
    SxBrushStrokesPreviewBox (int size, int strokeValue);

    /** Sets the value that scales the picture. */
    virtual void setStrokeValue (int value)   { strokeValue = value; }

    void paint (juce::Graphics& g) override;

    /** The side of the picture's square for a box width, stroke value and zoom,
        truncated to whole pixels. */
    static int pictureSide (int boxWidth, int strokeValue, float zoom) noexcept;

    /** The canvas zoom, asked at every paint; the main window's owner sets it. Zoom 1
        without one. */
    std::function<float()> canvasZoom;

    int strokeValue;
};
