/*
 * Ties a layout column of controls to the button and title that stand for it in the tab bar. Rows
 * added here are first registered for updating and then handed to the layout controller. The page
 * owns its tab button until a tab bar takes it, and each replacement passes through one helper
 * that keeps this rule.
 */
#include "widgets/tabs/SxMainTabComponent.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/tabs/SxTabSegmentButton.h"

SxMainTabComponent::SxMainTabComponent (int fullWidthFlag, int styleFlag)
    : SxLayoutComponent (fullWidthFlag, styleFlag)
{
    fullWidth = false;

    const auto home = getWidgetImage ("icon_tab_home");
    const auto homeDown = getWidgetImage ("icon_tab_home_down");
    auto* button = new SxTabSegmentButton();
    button->setSize (24, 24);
    button->setName ("SxHomeTabButton");
    button->setImages (false, true, true, home, 1.0f, {}, home, 1.0f, {}, homeDown, 1.0f, {});
    button->normalImage = home;
    button->pressedImage = homeDown;
    button->selectedImage = homeDown;
    button->labelText = title;
    replaceTabButton (button);
}

SxMainTabComponent::~SxMainTabComponent()
{
    replaceTabButton (nullptr);
}

void SxMainTabComponent::replaceTabButton (SxTabSegmentButton* button)
{
    // A button no tab bar took is still the page's own.
    if (tabButton != nullptr && ! tabButtonHandedOver)
        delete tabButton;
    // A button that a bar has taken is left to that bar, and the new one starts as the page's own
    // again.
    tabButton = button;
    tabButtonHandedOver = false;
}

void SxMainTabComponent::setTabImages (const juce::Image& normal, const juce::Image& down, const juce::Image& selected)
{
    auto* button = new SxTabSegmentButton();
    button->setSize (normal.getWidth() / 2, normal.getHeight() / 2);
    button->setImages (false, true, true, normal, 0.9f, {}, normal, 1.0f, {}, down, 1.0f, {});
    button->normalImage = normal;
    button->pressedImage = down;
    button->selectedImage = selected;
    replaceTabButton (button);
    // Clearing the title means that setName() has to come after this call; the new button's label
    // text is empty until then.
    title = {};
}

void SxMainTabComponent::appendRow (juce::Component* component)
{
    registerForUpdate (component);
    controller->addItem (component);
}

void SxMainTabComponent::addRowTriple (juce::Component* a, juce::Component* b, juce::Component* c, bool keep)
{
    registerForUpdate (a);
    registerForUpdate (b);
    registerForUpdate (c);
    controller->addTripleRow (a, b, c, keep);
}

SxSlider* SxMainTabComponent::findSlider (const juce::String& name)
{
    return controller->findSlider (name);
}

void SxMainTabComponent::setName (const juce::String& newName)
{
    SxLayoutComponent::setName (newName);
    if (tabButton != nullptr)
        tabButton->labelText = newName;
    title = newName;
}

void SxMainTabComponent::setupRows (int rowSpacing, int topMargin)
{
    // Rows register again as they are added, so entries from the earlier layout must not remain.
    updateList.clear();
    SxLayoutComponent::setupRows (rowSpacing, topMargin);
}
