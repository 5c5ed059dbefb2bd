/*
 * Builds a small tree: mainTab holds the scroller, the scroller views insideComponent, and that
 * carries the button, chooser and label. The expressions set in the constructor last only until
 * resized() replaces them with fixed bounds, which the closing setSize already triggers. Clicks on
 * the button are passed on to uiCallback.
 */
#include "optional/ui/source/SelectSourceWizardUI.h"

#include "app/shell/ui/ShellPictures.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/imagelist/SxCustomImageComponent.h"
#include "widgets/scroll/SxScroller.h"

namespace
{
    /** The inner column's place (the scroller shows it from its own origin). */
    const juce::Rectangle<int> kInsideBounds (316, 0, 243, 268);
    // These repeat the rectangles written as expressions in the constructor. resized() applies the
    // constants, so a change made only to the expressions has no lasting effect.
    const juce::Rectangle<int> kInfoBounds (198, 11, 24, 24);
    const juce::Rectangle<int> kChooserBounds (170, 18, 60, 60);
    const juce::Rectangle<int> kLabelBounds (12, 35, 150, 24);
}

SelectSourceWizardUI::SelectSourceWizardUI() : SxUIComponent (juce::String())
{
    mainTab = new SxComponent ("mainTab");
    mainTab->setComponentID ("mainTab");
    sxAddAndMakeVisible (mainTab);
    setRelativeBounds (*mainTab, "0, 0, left + 253, top + 600");

    insideComponent = new SxComponent ("scrollerInsideComponent");
    insideComponent->setComponentID ("scrollerInsideComponent");
    setRelativeBounds (*insideComponent, "316, 0, left + 243, top + 268");

    scroller = new SxScroller ("sxScroller");
    mainTab->addAndMakeVisible (scroller);
    setRelativeBounds (*scroller, "0, 0, left + 253, top + parent.height - 0");
    scroller->setScrollBarsShown (true, false);
    // The bar's 8 and the column's 243 make 251, which fits the scroller's width of 253 without
    // horizontal scrolling.
    scroller->setScrollBarThickness (8);
    // As in juce::Viewport, true hands ownership of insideComponent to the scroller.
    scroller->setViewedComponent (insideComponent, true);   // the viewport follows its moves and size

    const auto info = getShellPicture ("tool_info");
    infoButton = new SxImageButton ("infoButton");
    // The same picture for normal and hover; darkened while pressed.
    infoButton->setImages (false, true, false, info, 1.0f, {}, info, 1.0f, {}, info, 1.0f, juce::Colours::black.withAlpha (0.3f));
    insideComponent->addAndMakeVisible (infoButton);
    setRelativeBounds (*infoButton, "198, 11, left + 24, top + 24");
    infoButton->addListener (this);

    imageChooser = new SxCustomImageComponent ("sxImageComponent", juce::String());
    imageChooser->setComponentID ("sxImageComponent");
    insideComponent->addAndMakeVisible (imageChooser);
    setRelativeBounds (*imageChooser, "170, 18, left + 60, top + 60");

    imageLabel = new SxLabel ("CustomImageLabel", "Load Image");
    imageLabel->setComponentID ("CustomImageLabel");
    imageLabel->setFont (juce::Font (15.0f));
    imageLabel->setJustificationType (juce::Justification::centredRight);
    imageLabel->setEditable (false, false, false);
    imageLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    imageLabel->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    imageLabel->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    insideComponent->addAndMakeVisible (imageLabel);
    setRelativeBounds (*imageLabel, "12, 35, left + 150, top + 24");

    // Must stay last: it calls resized(), which dereferences every child pointer.
    setSize (253, 456);
}

SelectSourceWizardUI::~SelectSourceWizardUI()
{
    // The listener is removed while the button still exists; the next call deletes the children.
    if (infoButton != nullptr)
        infoButton->removeListener (this);
    deleteOwnedChildren (*this);
}

void SelectSourceWizardUI::resized()
{
    // Only mainTab is tested, so once it is set the other children must exist before a resize can
    // happen.
    if (mainTab == nullptr)
        return;
    const auto place = [] (juce::Component* c, juce::Rectangle<int> r)
    {
        // The expression goes first so that it cannot later move the component away from its fixed
        // bounds.
        dropRelativeBounds (*c);
        c->setBounds (r);
    };
    place (mainTab, getLocalBounds());
    place (insideComponent, kInsideBounds);
    // Only the height follows the component: at 300 x 500, mainTab fills it all while the scroller
    // is 253 x 500.
    place (scroller, { 0, 0, 253, getHeight() });
    place (infoButton, kInfoBounds);
    place (imageChooser, kChooserBounds);
    place (imageLabel, kLabelBounds);
}

void SelectSourceWizardUI::buttonClicked (juce::Button* button)
{
    // The button is recognised by its name, so renaming it in the constructor alone would silently
    // stop the reports.
    if (button != nullptr && button->getName() == "infoButton" && uiCallback != nullptr)
        uiCallback->uiComponentChanged (button);
}
