/*
 * Builds a fixed-size column of controls and passes their events on without acting on them. The
 * constructor nests mainTab, scroller and inner, puts the two dividers and the slider in inner,
 * and adds the five buttons to the column itself. Its last step sets the size, and resized then
 * replaces the bounds given during building. Clicks and slider moves come back through the two
 * listener methods, which forward the control to uiCallback when one is set.
 */
#include "panels/mask/SelectiveMaskWizardUI.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/scroll/SxScroller.h"
#include "widgets/sliders/SxBrushSizeSlider.h"
#include "widgets/sliders/SxSliderBase.h"

namespace
{
    // The ids buttonClicked lets through. A button made with addButton also needs its id here,
    // otherwise its clicks are dropped.
    const juce::StringArray reportedButtons { "resetButton", "infoButton", "invertButton", "randomizeButton",
                                              "autoSelectButton" };

    /** A 48 x 48 button picture for a name the picture table lacks: the control's
        sign in white (normal) or in the accent colour (down). */
    juce::Image drawnButtonPicture (const juce::String& id, bool down)
    {
        juce::Image image (juce::Image::ARGB, 48, 48, true);
        juce::Graphics g (image);
        const juce::Colour colour = down ? juce::Colour (0xff51c4d4) : juce::Colour (0xfffafafa);
        g.setColour (colour);
        // The box runs from 6 to 42 around the centre 24, so the 3-pixel outlines reach from 4.5
        // to 43.5 and are not cut off at the 48-pixel edge.
        const juce::Rectangle<float> box (6.0f, 6.0f, 36.0f, 36.0f);
        if (id == "infoButton")
        {
            g.drawEllipse (box, 3.0f);
            g.fillRect (22.0f, 20.0f, 4.0f, 14.0f);
            g.fillEllipse (21.5f, 12.0f, 5.0f, 5.0f);
        }
        else if (id == "invertButton")
        {
            g.drawEllipse (box, 3.0f);
            juce::Path half;
            // The angles run clockwise from twelve o'clock, so 0 to pi fills the right half; the
            // final 0 leaves no hole in the middle.
            half.addPieSegment (box, 0.0f, juce::MathConstants<float>::pi, 0.0f);
            g.fillPath (half);
        }
        else if (id == "randomizeButton")
        {
            g.drawRoundedRectangle (box, 6.0f, 3.0f);
            for (auto p : { juce::Point<float> (16.0f, 16.0f), { 24.0f, 24.0f }, { 32.0f, 32.0f } })
                g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (p));
        }
        else
        {
            // Any id without a sign of its own ends here, resetButton included. The dashes are 5
            // long with gaps of 4; createDashedStroke returns their outlines, which is why the
            // result is filled and not stroked.
            const float dashes[] { 5.0f, 4.0f };
            juce::Path frame, dashed;
            frame.addRectangle (box);
            juce::PathStrokeType (2.5f).createDashedStroke (dashed, frame, dashes, 2);
            g.fillPath (dashed);
            g.fillEllipse (19.0f, 13.0f, 10.0f, 10.0f);
            g.fillRoundedRectangle (14.0f, 25.0f, 20.0f, 11.0f, 4.0f);
        }
        return image;
    }
}

SelectiveMaskWizardUI::SelectiveMaskWizardUI() : SxUIComponent (juce::String())
{
    mainTab = new juce::Component ("mainTab");
    addAndMakeVisible (mainTab);
    setRelativeBounds (*mainTab, "0, 0, left + 253, top + 600");

    scroller = new SxScroller ("sxScroller");
    scroller->setComponentID ("sxScroller");
    mainTab->addAndMakeVisible (scroller);
    setRelativeBounds (*scroller, "0, 0, left + 253, top + parent.height - 0");
    // Only the vertical bar can show. Its 8 pixels and inner's 243 add up to 251, which fits the
    // scroller's width of 253.
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (8);
    scroller->horizontalDrag = false;

    inner = new SxComponent ("scrollerInsideComponent");
    inner->setComponentID ("scrollerInsideComponent");
    setRelativeBounds (*inner, "316, 0, left + 243, top + 268");
    scroller->setViewedComponent (inner, true);
    // Covers inner's nested children too, so the scroller hears mouse events that begin over the
    // slider or a divider.
    inner->addMouseListener (scroller, true);

    toolHolder = new SxImageComponent ("ToolHolder");
    toolHolder->setComponentID ("ToolHolder");
    toolHolder->setImage (getWidgetImage ("tool_divider_3"), juce::RectanglePlacement::stretchToFit);
    inner->addAndMakeVisible (toolHolder);
    setRelativeBounds (*toolHolder, "0, 7, left + 254, top + 47");

    toolHolder2 = new SxImageComponent ("ToolHolder2");
    toolHolder2->setComponentID ("ToolHolder2");
    toolHolder2->setImage (getWidgetImage ("tool_divider_2or4"), juce::RectanglePlacement::stretchToFit);
    inner->addAndMakeVisible (toolHolder2);
    setRelativeBounds (*toolHolder2, "0, 56, left + 254, top + 47");

    brushSizeSlider = new SxBrushSizeLabelSlider ("brushSizeSlider", "Brush Size", false);
    brushSizeSlider->setComponentID ("brushSizeSlider");
    brushSizeSlider->setInlineLabel (false);
    brushSizeSlider->slider->setRange (10.0, 200.0, 0.01);
    brushSizeSlider->addListener (this);
    inner->addAndMakeVisible (brushSizeSlider);
    setRelativeBounds (*brushSizeSlider, "14, 110, left + 222, top + 46");

    resetButton = addButton ("resetButton", "icon_Mtab_reset", "icon_Mtab_reset_active", {});
    setRelativeBounds (*resetButton, "142, 11, left + 24, top + 24");
    infoButton = addButton ("infoButton", "icon_Mtab_info", "icon_Mtab_info_active", {});
    setRelativeBounds (*infoButton, "192, 60, left + 24, top + 24");
    invertButton = addButton ("invertButton", "icon_Mtab_invert", "icon_Mtab_invert_active", "Invert Mask");
    setRelativeBounds (*invertButton, "136, 60, left + 24, top + 24");
    randomizeButton = addButton ("randomizeButton", "icon_tab_random", "icon_tab_random_down", "Randomize Mask");
    randomizeButton->setBounds (80, 60, 24, 24);
    autoSelectButton = addButton ("autoSelectButton", "icon_Mtab_selection", "icon_Mtab_selection_active",
                                  "Auto Select Subject");
    autoSelectButton->setBounds (54, 60, 24, 24);

    // Has to stay last: setting the size runs resized, which dereferences the children created
    // above.
    setSize (253, 456);
}

SelectiveMaskWizardUI::~SelectiveMaskWizardUI()
{
    // Reaches the slider through its parent control, so it must run before the children are
    // deleted.
    brushSizeSlider->slider->removeListener (this);
    deleteOwnedChildren (*mainTab);   // a plain component: its scroller would outlive it
    deleteOwnedChildren (*this);
}

SxImageButton* SelectiveMaskWizardUI::addButton (const juce::String& id, const juce::String& normal,
                                                 const juce::String& down, const juce::String& tooltip)
{
    auto* button = new SxImageButton (id);
    button->setComponentID (id);
    juce::Image up = getWidgetImage (normal), pressed = getWidgetImage (down);
    // If either picture is missing both are replaced, so the normal and pressed looks stay one
    // pair.
    if (! up.isValid() || ! pressed.isValid())
    {
        up = drawnButtonPicture (id, false);
        pressed = drawnButtonPicture (id, true);
    }
    button->setImages (false, true, false, up, 1.0f, {}, up, 1.0f, {}, pressed, 1.0f, {}, 0.0f);
    button->setTooltip (tooltip);
    button->addListener (this);
    // The parent is the column, not inner: the buttons lie in front of mainTab, keep their place
    // while inner scrolls, and take their bounds in column coordinates.
    addAndMakeVisible (button);
    return button;
}

void SelectiveMaskWizardUI::resized()
{
    const int w = getWidth(), h = getHeight();
    // The relative bounds from construction are dropped before fixed ones are set. The values here
    // are the ones that count: resetButton, built at x 142, ends at x 167. Only mainTab and the
    // scroller follow the column's height.
    dropRelativeBounds (*mainTab);
    mainTab->setBounds (0, 0, w, h);
    dropRelativeBounds (*inner);
    inner->setBounds (316, 0, 243, 268);
    dropRelativeBounds (*scroller);
    scroller->setBounds (0, 0, 253, h);
    for (auto [c, r] : { std::pair<juce::Component*, juce::Rectangle<int>> { toolHolder, { 0, 7, 254, 47 } },
                         { toolHolder2, { 0, 56, 254, 47 } },
                         { brushSizeSlider, { 14, 110, 222, 46 } },
                         { resetButton, { 167, 11, 24, 24 } },
                         { infoButton, { 197, 60, 24, 24 } },
                         { invertButton, { 141, 60, 24, 24 } },
                         { randomizeButton, { 88, 58, 27, 27 } },
                         { autoSelectButton, { 34, 60, 24, 24 } } })
    {
        dropRelativeBounds (*c);
        c->setBounds (r);
    }
}

void SelectiveMaskWizardUI::sliderValueChanged (juce::Slider*)
{
    // Hands over the whole labelled control, not the juce::Slider that raised the event, so the
    // receiver can compare it with brushSizeSlider.
    if (uiCallback != nullptr)
        uiCallback->uiComponentChanged (brushSizeSlider);
}

void SelectiveMaskWizardUI::buttonClicked (juce::Button* button)
{
    if (button != nullptr && reportedButtons.contains (button->getComponentID()) && uiCallback != nullptr)
        uiCallback->uiComponentChanged (button);
}
