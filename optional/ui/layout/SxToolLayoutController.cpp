/*
 * Keeps a list of tool entries and builds from it a button row, a separator and an area that holds
 * the current entry's controls. A click arrives in buttonClicked, which finds the entry from the
 * button's name and either toggles the current tool or selects another; both paths update the
 * button's look, the entry's selected flag, the application's tool and the area together. Buttons
 * and entries are matched by index, so the bar has to be built again after entries are added.
 */
#include "optional/ui/layout/SxToolLayoutController.h"

#include "layers/LayerCallback.h"
#include "tools/SxTool.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"

SxToolLayoutComponent::SxToolLayoutComponent (const juce::String& n, SxTool* t, std::unique_ptr<juce::Component> c)
    : name (n), controls (std::move (c)), tool (t)
{
    // The pictures are fetched once, here. Without a tool they stay null images, whose width and
    // height are 0, and so does the size of the button made from them.
    if (tool != nullptr)
    {
        normalImage = tool->getNormalImage();
        overImage = tool->getOverImage();
        downImage = tool->getDownImage();
    }
}

SxToolLayoutComponent::~SxToolLayoutComponent() = default;

//==============================================================================
SxToolLayoutController::SxToolLayoutController() : SxComponent (juce::String())
{
}

SxToolLayoutController::~SxToolLayoutController()
{
    // The entries own their controls: take them out of the area before it goes.
    detachControls();
    for (auto* b : toolButtons)
        b->removeListener (this);
    deleteOwnedChildren (*this);
}

// Takes the controls out of their parents without deleting them, since each entry holds its own in
// a unique_ptr. Entries without controls, or whose controls have no parent, are passed over.
void SxToolLayoutController::detachControls()
{
    for (auto& e : entries)
        if (e->controls != nullptr)
            if (auto* parent = e->controls->getParentComponent())
                parent->removeChildComponent (e->controls.get());
}

void SxToolLayoutController::addToolEntry (std::unique_ptr<SxToolLayoutComponent> entry)
{
    if (entry != nullptr)
        entries.push_back (std::move (entry));
}

void SxToolLayoutController::addTool (const juce::String& name, std::unique_ptr<juce::Component> controls, SxTool* tool)
{
    addToolEntry (std::make_unique<SxToolLayoutComponent> (name, tool, std::move (controls)));
}

SxImageButton* SxToolLayoutController::getButtonFor (const SxToolLayoutComponent* entry) const
{
    // Entries added since the last build have no button yet, so the loop stops at the shorter list
    // and they yield null.
    for (size_t i = 0; i < entries.size() && i < toolButtons.size(); ++i)
        if (entries[i].get() == entry)
            return toolButtons[i];
    return nullptr;
}

void SxToolLayoutController::showLook (SxToolLayoutComponent& entry, bool asSelected)
{
    auto* button = getButtonFor (&entry);
    if (button == nullptr)
        return;
    // A selected button swaps its normal and down pictures: it rests on the down picture and shows
    // the normal one while pressed.
    if (asSelected)
        button->setImages (false, true, true, entry.downImage, 0.9f, {}, entry.overImage, 1.0f, {}, entry.normalImage, 1.0f, {});
    else
        button->setImages (false, true, true, entry.normalImage, 0.9f, {}, entry.overImage, 1.0f, {}, entry.downImage, 1.0f, {});
}

void SxToolLayoutController::setApplicationTool (SxTool* tool)
{
    if (auto* app = dynamic_cast<LayerCallback*> (getMainAppComponent()))
        app->selectTool (tool);
}

void SxToolLayoutController::selectToolEntry (SxToolLayoutComponent* entry)
{
    if (entry == nullptr || entry == currentEntry)
        return;
    // The old entry gives up its look and flag before currentEntry moves on, so at most one entry
    // is left selected by this switch.
    if (currentEntry != nullptr)
    {
        showLook (*currentEntry, false);
        currentEntry->selected = false;
    }
    currentEntry = entry;
    entry->selected = true;
    // Before the bar is built there is no area to fill; the choice is only recorded, and
    // buildToolBar later reads it for the button look and the controls.
    if (currentToolComponent != nullptr)
    {
        detachControls();
        currentToolComponent->removeAllChildren();
        if (entry->controls != nullptr)
        {
            currentToolComponent->addAndMakeVisible (entry->controls.get());
            entry->controls->setTopLeftPosition (0, 0);
        }
        setApplicationTool (entry->tool);
        showLook (*entry, true);
        // The area may still be hidden from switching the previous tool off.
        currentToolComponent->setVisible (true);
    }
}

void SxToolLayoutController::toggleCurrentTool()
{
    if (currentEntry == nullptr)
        return;
    // Switching off keeps currentEntry and leaves its controls in the hidden area, so the next
    // click can bring the same tool back without placing anything again.
    if (currentEntry->selected)
    {
        showLook (*currentEntry, false);
        currentEntry->selected = false;
        setApplicationTool (nullptr);
        if (currentToolComponent != nullptr)
            currentToolComponent->setVisible (false);
    }
    else
    {
        showLook (*currentEntry, true);
        currentEntry->selected = true;
        setApplicationTool (currentEntry->tool);
        if (currentToolComponent != nullptr)
            currentToolComponent->setVisible (true);
    }
}

void SxToolLayoutController::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    const int index = button->getName().getIntValue();
    // getIntValue gives 0 for a name without a leading number and 2 for "2x", so comparing the
    // name with the number's own text turns such buttons away.
    if (index < 0 || index >= (int) entries.size() || button->getName() != juce::String (index))
        return;
    auto* entry = entries[(size_t) index].get();
    if (entry == currentEntry)
        toggleCurrentTool();
    else
        selectToolEntry (entry);
}

void SxToolLayoutController::buildToolBar()
{
    // The controls outlive the old bar and are used again in the new one, so they leave it before
    // it is deleted. The listeners are removed while the button pointers are still valid.
    detachControls();
    for (auto* b : toolButtons)
        b->removeListener (this);
    toolButtons.clear();
    if (insideComponent != nullptr)
    {
        removeChildComponent (insideComponent);
        delete insideComponent;
    }
    insideComponent = mainToolsComponent = currentToolComponent = nullptr;

    // The first entry becomes current when none was chosen; an earlier choice survives a rebuild.
    if (currentEntry == nullptr && ! entries.empty())
    {
        currentEntry = entries.front().get();
        currentEntry->selected = true;
    }

    insideComponent = new SxComponent ("insideComponent");
    sxAddAndMakeVisible (insideComponent);
    mainToolsComponent = new SxComponent ("mainToolsComponent");
    mainToolsComponent->setSize (1000, 50);
    insideComponent->addAndMakeVisible (mainToolsComponent);

    int x = 0, widestControls = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto& entry = *entries[i];
        auto* button = new SxImageButton (juce::String ((int) i));
        // Buttons take half the picture's size: two pictures 60 wide give buttons 30 wide at x = 0
        // and 35, and x ends at 70.
        button->setBounds (x, 0, entry.normalImage.getWidth() / 2, entry.normalImage.getHeight() / 2);
        if (entry.tool != nullptr)
            button->setTooltip (entry.tool->getTooltip());
        button->addListener (this);
        mainToolsComponent->addAndMakeVisible (button);
        toolButtons.push_back (button);
        // showLook finds the button through toolButtons, so it can only run after the push_back.
        showLook (entry, entry.selected);
        x += button->getWidth() + 5;
        // The widest controls of all entries set the area's width, so choosing another tool
        // doesn't move the bar.
        if (entry.controls != nullptr)
            widestControls = juce::jmax (widestControls, entry.controls->getWidth());
    }
    mainToolsComponent->setBounds (0, 0, x, getHeight());

    auto* separator = new juce::ImageComponent ("toolSeparator");
    separator->setImage (getWidgetImage ("tool_divider_1"), juce::RectanglePlacement::stretchToFit);
    separator->setBounds (mainToolsComponent->getWidth() + 5, 4, 2, 19);
    insideComponent->addAndMakeVisible (separator);

    currentToolComponent = new SxComponent ("currentToolComponent");
    insideComponent->addAndMakeVisible (currentToolComponent);
    // With a row 70 wide and widest controls of 200, the separator stands at 75 and this area
    // starts at 85 with a width of 200.
    setRelativeBounds (*currentToolComponent, juce::String::formatted ("%d, 0, left + %d, top + parent.height",
                                                                       mainToolsComponent->getWidth() + 15, widestControls));
    if (currentEntry != nullptr && currentEntry->controls != nullptr)
    {
        currentToolComponent->addAndMakeVisible (currentEntry->controls.get());
        currentEntry->controls->setTopLeftPosition (0, 0);
    }
    currentToolComponent->setVisible (currentEntry == nullptr || currentEntry->selected);

    // With the same numbers the left edge lies 100 + 35 = 135 before the parent's middle, and the
    // width is 200 + 70 + 15 = 285.
    setRelativeBounds (*insideComponent,
                       juce::String::formatted ("(parent.width / 2) - %d, 0, left + %d, top + parent.height",
                                                widestControls / 2 + mainToolsComponent->getWidth() / 2,
                                                widestControls + mainToolsComponent->getWidth() + 15));
}
