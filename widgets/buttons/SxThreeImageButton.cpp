/*
 * Builds a button of variable width from three pictures, with the end caps at half their pixel
 * width and the centre stretched between them. The active style works by overwriting the idle set
 * with the active one, so painting needs no extra case for it; the idle set is therefore loaded
 * anew whenever the enablement changes. The arrow variant reuses this painting and draws its arrow
 * on top.
 */
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/base/SxComponent.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxCaptionLabel.h"

SxThreeImageButton::SxThreeImageButton (const juce::String& name, const juce::String& text, bool isActiveStyle)
    : juce::Button (name), activeStyle (isActiveStyle), captionText (text)
{
    setName (name);
    loadSlices();
    if (activeStyle)
    {
        idleLeft = activeLeft;
        idleCentre = activeCentre;
        idleRight = activeRight;
    }
    caption = makeButtonCaption (*this, captionText);
    repaint();
}

void SxThreeImageButton::loadSlices()
{
    idleLeft = getWidgetImage ("Button_Cyan_Left");
    idleCentre = getWidgetImage ("Button_Cyan_Center");
    idleRight = getWidgetImage ("Button_Cyan_Right");
    activeLeft = getWidgetImage ("Button_Cyan_Left_Active");
    activeCentre = getWidgetImage ("Button_Cyan_Center_Active");
    activeRight = getWidgetImage ("Button_Cyan_Right_Active");
}

void SxThreeImageButton::enablementChanged()
{
    juce::Button::enablementChanged();
    // The constructor or an earlier call may have overwritten the idle set, so it is fetched again
    // before deciding; without this a disabled active-style button would go on looking active.
    loadSlices();
    if (activeStyle && isEnabled())
    {
        idleLeft = activeLeft;
        idleCentre = activeCentre;
        idleRight = activeRight;
    }
}

void SxThreeImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    bool useActive;
    float opacity;
    // A press wins over hovering and shows the active set even on a button that is not selected.
    // Hovering only lifts the opacity from 0.9 to 1.0; a selected button is at 1.0 in every state.
    if (isButtonDown)
    {
        useActive = true;
        opacity = selected ? 1.0f : 0.9f;
    }
    else if (isMouseOver)
    {
        useActive = selected;
        opacity = 1.0f;
    }
    else
    {
        useActive = selected;
        opacity = selected ? 1.0f : 0.9f;
    }

    const auto& left = useActive ? activeLeft : idleLeft;
    const auto& centre = useActive ? activeCentre : idleCentre;
    const auto& right = useActive ? activeRight : idleRight;
    // One missing slice suppresses all three, so a button is never drawn in part.
    if (! left.isValid() || ! centre.isValid() || ! right.isValid())
        return;

    const int h = getHeight();
    // The caps are measured on the idle set even when the active one is drawn, so the layout does
    // not shift on a press. A slice 12 pixels wide gives a cap of 6; on a button 100 wide the
    // centre then runs from 6 for 100 - 12 = 88 pixels and meets the right cap at 94.
    const int capLeft = (int) (idleLeft.getWidth() * 0.5);
    const int capRight = (int) (idleRight.getWidth() * 0.5);
    g.setOpacity (opacity);
    g.drawImage (left, 0, 0, capLeft, h, 0, 0, left.getWidth(), left.getHeight());
    g.drawImage (centre, capLeft, 0, getWidth() - 12, h, 0, 0, centre.getWidth(), centre.getHeight());
    g.drawImage (right, getWidth() - capRight, 0, capRight, h, 0, 0, right.getWidth(), right.getHeight());
}

//==============================================================================
SxRightArrowThreeImageButton::SxRightArrowThreeImageButton (const juce::String& name, const juce::String& text)
    : SxThreeImageButton (name, text, false),
      arrowImage (getWidgetImage ("buttonArrowR")),
      arrowImagePressed (getWidgetImage ("buttonArrowR-down"))
{
    if (caption != nullptr)
    {
        // The gold of (0.95, 0.81, 0.3), each channel truncated to a byte.
        const auto toByte = [] (float v) { return (uint8_t) (v * 255.0f); };
        caption->setColour (juce::Label::textColourId, juce::Colour (toByte (0.95f), toByte (0.81f), toByte (0.3f)));
        // Ends the caption half an arrow picture short of the right edge: an arrow picture 30
        // pixels wide takes 15 off.
        setRelativeBounds (*caption, "0, 0, left + parent.width - " + juce::String (arrowImage.getWidth() / 2)
                                         + ", top + parent.height - 2");
    }
}

void SxRightArrowThreeImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    SxThreeImageButton::paintButton (g, isMouseOver, isButtonDown);

    const auto& arrow = (isButtonDown || selected) ? arrowImagePressed : arrowImage;
    if (! arrow.isValid())
        return;

    g.setOpacity (isEnabled() ? 1.0f : 0.5f);
    // The arrow is drawn at half its pixel size, 5 pixels from the right edge and centred
    // vertically. For a 20 x 20 picture on a 100 x 30 button, x = 100 - 10 - 5 = 85 and y = (30 -
    // 10) / 2 = 10.
    const float x = (float) getWidth() - (float) arrow.getWidth() * 0.5f - 5.0f;
    const float y = ((float) getHeight() - (float) arrow.getHeight() * 0.5f) * 0.5f;
    g.drawImage (arrow, juce::Rectangle<float> (x, y, arrow.getWidth() * 0.5f, arrow.getHeight() * 0.5f),
                 juce::RectanglePlacement::stretchToFit);
}

SxThreeImageButton::~SxThreeImageButton()
{
    // A destroyed component detaches itself from its parent, so going first keeps the caption out
    // of the sweep below, which would otherwise delete it a second time.
    caption.reset();   // the caption is a member; the rest are owned as children
    SxComponent::deleteOwnedChildren (*this);
}
