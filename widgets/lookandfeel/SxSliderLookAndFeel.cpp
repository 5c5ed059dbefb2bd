/*
 * Paints JUCE sliders in a custom style. JUCE calls drawLinearSlider, which either fills a flat
 * bar and stops, or paints the track and then the thumb through two virtual methods; the hue
 * variant gets its look by overriding those two and the thumb radius. Much of the geometry derives
 * from getSliderThumbRadius, while the thumb pictures are fetched by name on each draw and skipped
 * when invalid. drawSmallThumb, drawLargeThumb and drawDarkTrack are alternative parts that
 * drawLinearSlider does not call. No per-slider state is kept here, so one shared instance can
 * serve many sliders.
 */
#include "widgets/lookandfeel/SxSliderLookAndFeel.h"

#include "widgets/base/WidgetImages.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace
{
    // Each side of the track has a darker twin that is used while the slider is disabled.
    const juce::Colour valueSide (0xff4fc3d4), valueSideDisabled (0xff1c7083);
    const juce::Colour restSide (0xffa8adb0), restSideDisabled (0xff73787a);
}

SxSliderLookAndFeel::SxSliderLookAndFeel()
{
    // The LookAndFeel_V2 constructor has already run, so its default colours stay in force for the
    // ids not set here.
    setColour (0, juce::Colour (0xff202020));
    setColour (juce::ColourSelector::labelTextColourId, juce::Colours::white);
}

void SxSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float minSliderPos, float maxSliderPos,
                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Runs before either branch, so both the bar styles and the track styles start from the
    // slider's own background colour.
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        const bool over = (slider.isMouseOverOrDragging()) && slider.isEnabled();
        const bool down = over || slider.isMouseButtonDown();
        // The two factors multiply: an enabled slider keeps 0.9 of the thumb colour's saturation,
        // a disabled one 0.5 x 0.9 = 0.45.
        auto colour = slider.findColour (juce::Slider::thumbColourId)
                          .withMultipliedSaturation (slider.isEnabled() ? 1.0f : 0.5f)
                          .withMultipliedSaturation (0.9f);
        if (down || over)
        {
            const float amount = down ? 0.2f : 0.1f;
            // Light colours are darkened and dark ones lightened, so the hover tint stays visible
            // whatever thumb colour the slider uses.
            colour = colour.overlaidWith (colour.getPerceivedBrightness() >= 0.5f ? juce::Colours::black.withAlpha (amount)
                                                                                  : juce::Colours::white.withAlpha (amount));
        }
        g.setColour (colour);
        g.fillRect ((float) x, (float) y, sliderPos - (float) x, (float) height);
        return;
    }

    // Both calls are virtual and their order matters: the thumb has to land on top of the track. A
    // subclass can replace either part without touching the bar handling above.
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

// Paints the horizontal track in two passes, the value colour over the full length and then the
// rest colour from the thumb onwards. The vertical track is a single bar in the value colour, as
// thick as the thumb radius less 2, and does not depend on sliderPos.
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
        // Starts half of r past the thumb centre and ends at x + width + r, beyond the end of the
        // first pass, so no value colour shows at the far end. With x 10, width 100, r 8 and
        // sliderPos 60, the first pass covers 6 to 114 and this one 64 to 118.
        g.fillRoundedRectangle (sliderPos + r / 2.0f, ty, (float) width - (sliderPos - (float) x - r / 2.0f), 2.0f, 1.0f);
    }
    else
    {
        const float tx = (float) x + (float) width * 0.5f - r / 2.0f;
        g.setColour (enabled ? valueSide : valueSideDisabled);
        g.fillRoundedRectangle (tx, (float) y - r / 2.0f, r, (float) height + r, 2.0f);
    }
}

// Draws the whole picture scaled down by divisor and centred on the thumb position: sliderPos
// along the slider's axis, the middle of the area across it. Any style other than LinearHorizontal
// is treated as vertical, so callers filter the styles first.
void SxSliderLookAndFeel::drawThumbPicture (juce::Graphics& g, const juce::Image& thumb, int x, int y, int width, int height,
                                            float sliderPos, juce::Slider::SliderStyle style, float opacity, int divisor)
{
    if (! thumb.isValid())
        return;
    g.setOpacity (opacity);
    const bool horizontal = style == juce::Slider::LinearHorizontal;
    const float cx = horizontal ? sliderPos : (float) x + (float) width * 0.5f;
    const float cy = horizontal ? (float) y + (float) height * 0.5f : sliderPos;
    // Half the drawn height serves as the offset on both axes, so the picture must be square to be
    // centred. A 60 px picture with divisor 2 is drawn at 30 px and moved by 15.
    const float half = (float) (thumb.getHeight() / divisor) * 0.5f;
    g.drawImage (thumb, (int) (cx - half), (int) (cy - half), thumb.getWidth() / divisor, thumb.getHeight() / divisor,
                 0, 0, thumb.getWidth(), thumb.getHeight());
}

void SxSliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                 float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Bars, rotary and multi-value styles get no thumb picture from here.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
        return;
    g.setOpacity (1.0f);
    // A disabled slider shows the same picture at half opacity; the divisor 2 draws it at half its
    // pixel size.
    drawThumbPicture (g, getWidgetImage ("ui_slider_thumb_phone"), x, y, width, height, sliderPos, style,
                      slider.isEnabled() ? 1.0f : 0.5f, 2);
}

void SxSliderLookAndFeel::drawSmallThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
        return;
    g.setOpacity (1.0f);
    drawThumbPicture (g, getWidgetImage ("ui_slider_thumb_phone"), x, y, width, height, sliderPos, style,
                      slider.isEnabled() ? 1.0f : 0.5f, 3);
}

// Places its picture by fixed offsets from the thumb radius instead of the picture's own size. A
// picture of other dimensions would therefore sit off the thumb centre until the 4 and 6 px
// offsets are adjusted.
void SxSliderLookAndFeel::drawLargeThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
        return;
    const juce::Image thumb = getWidgetImage ("ui_slider-thumb");
    if (! thumb.isValid())
        return;
    const float r = (float) (getSliderThumbRadius (slider) - 2);
    const bool horizontal = style == juce::Slider::LinearHorizontal;
    const float cx = horizontal ? sliderPos : (float) x + (float) width * 0.5f;
    const float cy = horizontal ? (float) y + (float) height * 0.5f : sliderPos;
    g.setOpacity (1.0f);
    g.drawImage (thumb, (int) (cx - r - 4.0f), (int) (cy - r - 6.0f), thumb.getWidth() / 2, thumb.getHeight() / 2,
                 0, 0, thumb.getWidth(), thumb.getHeight());
}

// Horizontal sliders get a track plus a lighter value part on top; vertical ones get the track
// alone. The gradients run across the bar's thickness, so the shading looks the same along its
// whole length.
void SxSliderLookAndFeel::drawDarkTrack (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float r = (float) (getSliderThumbRadius (slider) - 2);
    if (slider.isHorizontal())
    {
        const float ty = (float) y + (float) height * 0.5f - r / 2.0f;
        juce::Path track;
        track.addRoundedRectangle ((float) x - r / 2.0f, ty, (float) width + r, r - 1.0f, 5.0f);
        const juce::ColourGradient dark (juce::Colour (0xff2c2c2c), 0.0f, ty, juce::Colour (0xff343434), 0.0f, ty + r, false);
        g.setGradientFill (dark);
        g.fillPath (track);
        // No new colour is set after the fill, so the outline is stroked with the same dark
        // gradient.
        g.strokePath (track, juce::PathStrokeType (0.5f));

        juce::Path value;
        value.addRoundedRectangle ((float) x - r / 2.0f, ty, sliderPos - r / 2.0f, r - 1.0f, 5.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc8c8c8), 0.0f, ty, juce::Colour (0xff646464), 0.0f, ty + r, false));
        g.fillPath (value);
        g.setColour (juce::Colour (0x4c000000));
        g.strokePath (value, juce::PathStrokeType (0.5f));
    }
    else
    {
        const float tx = (float) x + (float) width * 0.5f - r / 2.0f;
        juce::Path track;
        track.addRoundedRectangle (tx, (float) y - r / 2.0f, r, (float) height + r, 5.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2c2c), tx, 0.0f, juce::Colour (0xff343434), tx + r, 0.0f, false));
        g.fillPath (track);
        g.setColour (juce::Colour (0x4c000000));
        g.strokePath (track, juce::PathStrokeType (0.5f));
    }
}

// Returns a new label that the calling JUCE slider takes over. The colours are copied once from
// the slider, for the label itself and for the text editor it opens while a value is being typed.
juce::Label* SxSliderLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* box = new SxSliderLabelComp();
    box->setFont (juce::Font (11.0f, juce::Font::plain));
    box->setJustificationType (juce::Justification::centred);

    const bool bar = slider.getSliderStyle() == juce::Slider::LinearBar || slider.getSliderStyle() == juce::Slider::LinearBarVertical;
    const auto text = slider.findColour (juce::Slider::textBoxTextColourId);
    const auto background = slider.findColour (juce::Slider::textBoxBackgroundColourId);
    const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId);
    box->setColour (juce::Label::textColourId, text);
    // In the bar styles the box lies over the bar, so a clear label and a 0.7 alpha editor
    // background let the bar show through.
    box->setColour (juce::Label::backgroundColourId, bar ? juce::Colours::transparentBlack : background);
    box->setColour (juce::Label::outlineColourId, outline);
    box->setColour (juce::TextEditor::textColourId, text);
    box->setColour (juce::TextEditor::backgroundColourId, background.withAlpha (bar ? 0.7f : 1.0f));
    box->setColour (juce::TextEditor::outlineColourId, outline);
    box->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));
    return box;
}

//==============================================================================
juce::ColourGradient SxHueSelectSliderLookAndFeel::makeHueGradient (int width, int height)
{
    const float r = 10.0f;
    juce::ColourGradient gradient (juce::Colours::red, 0.0f, r, juce::Colours::red, (float) width, (float) height - r, false);
    // Removes the two red end stops added by the constructor, so that the loop alone defines the
    // colours.
    gradient.clearColours();
    for (float p = 0.0f; p <= 1.0f; p += 0.02f)
        gradient.addColour ((double) p, juce::Colour::fromHSV (p, 1.0f, 1.0f, 1.0f));
    return gradient;
}

void SxHueSelectSliderLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int, int, int, int, float, float, float,
                                                               juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The radius is 10 here, so a slider of 20 px or less in either direction gives an empty
    // strip. The gradient spans the full slider width, so the inset strip shows its inner part.
    const int r = getSliderThumbRadius (slider);
    const auto area = slider.getLocalBounds().reduced (r);
    g.setGradientFill (makeHueGradient (slider.getWidth(), slider.getHeight()));
    g.fillRect (area.withWidth (juce::jmax (0, area.getWidth())).withHeight (juce::jmax (0, area.getHeight())));
}

// Marks a horizontal thumb with two triangles whose tips point at each other. With s = 10 - 2 = 8
// and sliderPos 100, they span 92 to 108 and their tips lie at 100, 8 px in from the edges.
void SxHueSelectSliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int, float sliderPos,
                                                          float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
        return;
    const float s = (float) (getSliderThumbRadius (slider) - 2);
    const bool horizontal = style == juce::Slider::LinearHorizontal;
    const int ix = (int) (horizontal ? sliderPos - s : (float) x + (float) width * 0.5f);
    const int iy = (int) (horizontal ? (float) y : sliderPos);
    const float fx = (float) ix, fy = (float) iy, h = (float) slider.getHeight();

    juce::Path markers;
    markers.addTriangle (fx, fy, fx + s, fy + s, fx + 2.0f * s, fy);
    // Measured from the slider's full height, not the height argument, so this triangle stands on
    // the component's bottom edge.
    markers.addTriangle (fx, h, fx + s, h - s, fx + 2.0f * s, h);
    g.setColour (juce::Colour (0xbfffffff));
    g.fillPath (markers);
    g.setColour (juce::Colour (0xbf000000));
    g.strokePath (markers, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

SxSliderLookAndFeel& getSharedSliderLookAndFeel()
{
    // Initialised once even if first calls coincide. Holding a pointer means no destructor runs at
    // exit, when components may still refer to the object.
    static SxSliderLookAndFeel* shared = new SxSliderLookAndFeel();
    return *shared;
}
