/*
 * Implements a check box whose state lives in the pictures given to its image button. The
 * constructor makes one picture per state, setChecked swaps them between the button's normal and
 * down slots, and isChecked reads the state back by comparing images. A click reaches
 * buttonClicked, which toggles first and then tells the listener.
 */
#include "widgets/panels/SxCheckbox.h"

#include "widgets/base/WidgetImages.h"

namespace
{
    const juce::Colour accent (81, 196, 212);
}

juce::Image makeCheckboxStateImage (const juce::Image& source, bool checked)
{
    juce::Image image = source.convertedToFormat (juce::Image::ARGB);
    // The conversion can hand back the source's own pixel data when it is already ARGB. Without
    // this copy, the edits below would change the picture for its other users.
    image.duplicateIfShared();
    if (! image.isValid())
        return image;

    if (checked)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                // Brightness of 0.2 or less gives pure accent, 0.6 gives an even mix and 1.0 gives
                // white.
                const float t = juce::jlimit (0.0f, 1.0f, (pixel.getBrightness() - 0.2f) / 0.8f);
                image.setPixelAt (x, y, accent.interpolatedWith (juce::Colours::white, t).withAlpha (pixel.getAlpha()));
            }
    }
    else
    {
        juce::Graphics g (image);
        g.setColour (accent);
        // The 2 px stroke is centred on a rectangle inset by 1, so its outer edge meets the image
        // border: 40 px wide gives 1 to 39, stroked from 0 to 40.
        g.drawRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, image.getWidth() - 2),
                                (float) juce::jmax (0, image.getHeight() - 2), 2.0f, 2.0f);
    }
    return image;
}

void SxCheckboxImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const bool down = isButtonDown || getToggleState();
    const juce::Image image = down ? getDownImage() : isMouseOver ? getOverImage() : getNormalImage();
    if (! image.isValid())
        return;

    // Fitted into the button keeping proportions, against the left edge, centred
    // vertically (the framework's placement for rescaled, proportional images).
    const auto box = getLocalBounds().toFloat();
    // The tighter direction wins. A 40 x 40 picture in a 190 x 31 box scales by 0.775 to 31 x 31,
    // then shrinks to about 20 px, centred at 15.5.
    const float scale = juce::jmin (box.getWidth() / (float) image.getWidth(), box.getHeight() / (float) image.getHeight());
    const float w = (float) image.getWidth() * scale, h = (float) image.getHeight() * scale;
    const juce::Rectangle<float> placed (0.0f, (box.getHeight() - h) * 0.5f, w, h);
    const auto shrunk = placed.withSizeKeepingCentre (w * 0.65f, h * 0.65f);

    g.setOpacity (1.0f);   // the check box sets every state opaque, without overlays
    g.drawImage (image, shrunk, juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
SxCheckbox::SxCheckbox (const juce::String& name, const juce::String& captionText, SxControlChangedCallback* changeListener)
    : SxComponent (name), listener (changeListener)
{
    setBounds (0, 0, 190, 31);
    uncheckedImage = makeCheckboxStateImage (getWidgetImage ("check_box_square_inactive"), false);
    checkedImage = makeCheckboxStateImage (getWidgetImage ("check_box_square_active"), true);

    imageButton = new SxCheckboxImageButton (name);
    sxAddAndMakeVisible (imageButton);
    setRelativeBounds (*imageButton, "0,0, parent.width, parent.height");
    // The down slot holds the opposite picture, so pressing the mouse previews the result of the
    // click.
    imageButton->setImages (false, true, true,
                            uncheckedImage, 1.0f, {},
                            uncheckedImage, 1.0f, {},
                            checkedImage, 1.0f, {});
    imageButton->addListener (this);

    const juce::Font font (11.0f, juce::Font::plain);
    caption = new juce::Label ("SxPanelComponentTitleLabel", captionText);
    caption->setColour (juce::Label::textColourId, juce::Colour (240, 240, 240));
    caption->setFont (font);
    sxAddAndMakeVisible (caption);
    // Starts just right of the shrunken picture: 31 x 0.65 + 6 is about 26. The cast binds before
    // the division, so 11 / 2 gives 5 and y is 14.5 - 13 = 1.5.
    setRelativeBounds (*caption, "parent.height * 0.65 + 6, (parent.height/2-1) - (parent.height - "
                                     + juce::String ((int) font.getHeight() / 2) + ")/2 , parent.width, parent.height");
    caption->setJustificationType (juce::Justification::centredLeft);
    caption->setInterceptsMouseClicks (false, false);

    imageButton->toFront (false);
}

SxCheckbox::~SxCheckbox()
{
    imageButton->removeListener (this);
}

bool SxCheckbox::isChecked() const
{
    // Compares image identity, not pixels. Assigning a new checkedImage must be followed by
    // setChecked, or the comparison fails.
    return imageButton->getNormalImage() == checkedImage;
}

void SxCheckbox::setChecked (bool shouldBeChecked)
{
    const auto& shown = shouldBeChecked ? checkedImage : uncheckedImage;
    const auto& other = shouldBeChecked ? uncheckedImage : checkedImage;
    imageButton->setImages (false, true, true, shown, 1.0f, {}, shown, 1.0f, {}, other, 1.0f, {});
}

void SxCheckbox::sizeToFitText()
{
    // Used for measuring only; the caption's font stays as it is. At height 31 the font is 15, and
    // a 50 px text gives 24 + 50 + 8 = 82.
    const float fontHeight = juce::jmin (0.6f * (float) getHeight(), 15.0f);
    const int captionWidth = juce::Font (fontHeight).getStringWidth (caption->getText());
    setSize (juce::jmin (getHeight(), 24) + captionWidth + 8, getHeight());
}

void SxCheckbox::buttonClicked (juce::Button*)
{
    // Toggled before the callback, so a listener that calls isChecked sees the new state.
    setChecked (! isChecked());
    if (listener != nullptr)
        listener->controlChanged (this);
}
