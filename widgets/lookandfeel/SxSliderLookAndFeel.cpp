#include "widgets/lookandfeel/SxSliderLookAndFeel.h"

#include "widgets/base/WidgetImages.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace
{
    const juce::Colour valueSide (0xff4fc3d4), valueSideDisabled (0xff1c7083);
    const juce::Colour restSide (0xffa8adb0), restSideDisabled (0xff73787a);
}

SxSliderLookAndFeel::SxSliderLookAndFeel()
{
    setColour (0, juce::Colour (0xff202020));
    setColour (juce::ColourSelector::labelTextColourId, juce::Colours::white);
}

void SxSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float minSliderPos, float maxSliderPos,
                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        const bool over = (slider.isMouseOverOrDragging()) && slider.isEnabled();
        const bool down = over || slider.isMouseButtonDown();
        auto colour = slider.findColour (juce::Slider::thumbColourId)
                          .withMultipliedSaturation (slider.isEnabled() ? 1.0f : 0.5f)
                          .withMultipliedSaturation (0.9f);
        if (down || over)
        {
            const float amount = down ? 0.2f : 0.1f;
            colour = colour.overlaidWith (colour.getPerceivedBrightness() >= 0.5f ? juce::Colours::black.withAlpha (amount)
                                                                                  : juce::Colours::white.withAlpha (amount));
        }
        g.setColour (colour);
        g.fillRect ((float) x, (float) y, sliderPos - (float) x, (float) height);
        return;
    }

    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void SxSliderLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                      float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float r = (float) (getSliderThumbRadius (slider) - 2);
    const bool enabled = slider.isEnabled();

    if (slider.isHorizontal())
    {
        const float ty = (float) y + (float) height * 0.5f - 2.0f;
        g.setColour (enabled ? valueSide : valueSideDisabled);
        g.fillRoundedRectangle ((float) x - r / 2.0f, ty, (float) width + r, 2.0f, 1.0f);
        g.setColour (enabled ? restSide : restSideDisabled);
        g.fillRoundedRectangle (sliderPos + r / 2.0f, ty, (float) width - (sliderPos - (float) x - r / 2.0f), 2.0f, 1.0f);
    }
    else
    {
        const float tx = (float) x + (float) width * 0.5f - r / 2.0f;
        g.setColour (enabled ? valueSide : valueSideDisabled);
        g.fillRoundedRectangle (tx, (float) y - r / 2.0f, r, (float) height + r, 2.0f);
    }
}

void SxSliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                 float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
        return;

    const juce::Image thumb = getWidgetImage ("ui_slider_thumb_phone");
    if (! thumb.isValid())
        return;

    g.setOpacity (slider.isEnabled() ? 1.0f : 0.5f);
    const bool horizontal = style == juce::Slider::LinearHorizontal;
    const float cx = horizontal ? sliderPos : (float) x + (float) width * 0.5f;
    const float cy = horizontal ? (float) y + (float) height * 0.5f : sliderPos;
    const float half = (float) (thumb.getHeight() / 2) * 0.5f;
    g.drawImage (thumb, (int) (cx - half), (int) (cy - half), thumb.getWidth() / 2, thumb.getHeight() / 2,
                 0, 0, thumb.getWidth(), thumb.getHeight());
}

SxSliderLookAndFeel& getSharedSliderLookAndFeel()
{
    static SxSliderLookAndFeel* shared = new SxSliderLookAndFeel();
    return *shared;
}
