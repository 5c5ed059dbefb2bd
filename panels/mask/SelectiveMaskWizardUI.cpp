#include "panels/mask/SelectiveMaskWizardUI.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/scroll/SxScroller.h"
#include "widgets/sliders/SxBrushSizeSlider.h"
#include "widgets/sliders/SxSliderBase.h"

namespace
{
    const juce::StringArray reportedButtons { "resetButton", "infoButton", "invertButton", "randomizeButton",
                                              "autoSelectButton" };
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
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (8);
    scroller->horizontalDrag = false;

    inner = new SxComponent ("scrollerInsideComponent");
    inner->setComponentID ("scrollerInsideComponent");
    setRelativeBounds (*inner, "316, 0, left + 243, top + 268");
    scroller->setViewedComponent (inner, true);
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

    setSize (253, 456);
}

SelectiveMaskWizardUI::~SelectiveMaskWizardUI()
{
    brushSizeSlider->slider->removeListener (this);
    deleteOwnedChildren (*mainTab);   // a plain component: its scroller would outlive it
    deleteOwnedChildren (*this);
}

SxImageButton* SelectiveMaskWizardUI::addButton (const juce::String& id, const juce::String& normal,
                                                 const juce::String& down, const juce::String& tooltip)
{
    auto* button = new SxImageButton (id);
    button->setComponentID (id);
    const juce::Image up = getWidgetImage (normal), pressed = getWidgetImage (down);
    button->setImages (false, true, false, up, 1.0f, {}, up, 1.0f, {}, pressed, 1.0f, {}, 0.0f);
    button->setTooltip (tooltip);
    button->addListener (this);
    addAndMakeVisible (button);
    return button;
}

void SelectiveMaskWizardUI::resized()
{
    const int w = getWidth(), h = getHeight();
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
    if (uiCallback != nullptr)
        uiCallback->uiComponentChanged (brushSizeSlider);
}

void SelectiveMaskWizardUI::buttonClicked (juce::Button* button)
{
    if (button != nullptr && reportedButtons.contains (button->getComponentID()) && uiCallback != nullptr)
        uiCallback->uiComponentChanged (button);
}
