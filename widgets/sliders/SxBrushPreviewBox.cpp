/*
 * Paints brush previews on black: a plain white circle, a picture rendered by a provider, or a
 * stock picture clipped to the brush circle. Each box adds itself to the app's main component when
 * one exists and starts with no size, so it shows nothing until it is given bounds. The provider's
 * box falls back to the circle when it gets no usable picture.
 */
#include "widgets/sliders/SxBrushPreviewBox.h"

#include "layers/effect/BrushPreviewProvider.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"

SxBrushPreviewBox::SxBrushPreviewBox (int size)
    : SxComponent (juce::String()),
      brushSize (size)
{
    setBounds (0, 0, 0, 0);
    setInterceptsMouseClicks (false, false);
    if (auto* main = getMainAppComponent())
        main->addAndMakeVisible (this);
}

void SxBrushPreviewBox::paintCircle (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    const float d = circleDiameter (brushSize);
    // Whole-number halves put the centre on a pixel: a 101 px box is centred at 50.
    const float cx = (float) (getWidth() / 2), cy = (float) (getHeight() / 2);
    g.setColour (juce::Colours::white);
    g.fillEllipse (cx - d * 0.5f, cy - d * 0.5f, d, d);
}

void SxBrushPreviewBox::paint (juce::Graphics& g)
{
    paintCircle (g);
}

//==============================================================================
SxBrushTexturePreviewBox::SxBrushTexturePreviewBox (int size, BrushPreviewProvider* brushProvider, bool strokeSample, bool fineScale)
    : SxBrushPreviewBox (size),
      provider (brushProvider),
      previewStrokeSample (strokeSample),
      previewFineScale (fineScale)
{
}

void SxBrushTexturePreviewBox::paint (juce::Graphics& g)
{
    if (provider != nullptr && getWidth() > 0 && getHeight() > 0)
    {
        juce::Image preview;
        if (provider->renderBrushPreview (preview, getWidth(), getHeight(), previewStrokeSample, previewFineScale)
            && preview.isValid())
        {
            g.drawImageAt (preview, 0, 0);
            return;
        }
    }
    paintCircle (g);
}

//==============================================================================
SxBrushStrokesPreviewBox::SxBrushStrokesPreviewBox (int size, int value)
    : SxBrushPreviewBox (size),
      strokeValue (value)
{
}

int SxBrushStrokesPreviewBox::pictureSide (int boxWidth, int value, float zoom) noexcept
{
    // A 100 px box with value 5 at zoom 1 gives (65 + 70) * 0.9 - 2 = 119.5, cut to 119. The 2 px
    // come off after zooming, so they do not scale.
    return (int) (zoom * ((float) boxWidth * 0.65f + (float) value * 14.0f) * 0.9f - 2.0f);
}

void SxBrushStrokesPreviewBox::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);
    // The zoom function is optional; without one the preview is drawn at scale 1.
    const float zoom = canvasZoom ? canvasZoom() : 1.0f;
    g.fillAll (juce::Colours::black);

    const auto picture = getWidgetImage ("MultiBrush_Preview");
    const int cx = getWidth() / 2, cy = getHeight() / 2;
    const float c = circleDiameter (brushSize, zoom);
    juce::Path clip;
    clip.addEllipse ((float) cx - c * 0.5f, (float) cy - c * 0.5f, c, c);
    // The clip comes after the black fill; set earlier, it would leave the area outside the circle
    // unpainted.
    g.reduceClipRegion (clip);

    const int side = pictureSide (getWidth(), strokeValue, zoom);
    // The corner is cut to a whole pixel, towards zero: centre 50 and side 119 give -9.5, so -9. A
    // picture larger than the box is trimmed by the clip.
    const int corner = (int) ((float) cx - (float) side * 0.5f);
    g.drawImage (picture, juce::Rectangle<float> ((float) corner, (float) (int) ((float) cy - (float) side * 0.5f), (float) side, (float) side));
}
