#include "app/shell/GenericAppComponentLayers.h"

#include "app/shell/LayerPanelSlot.h"
#include "app/ui/MainUserInterface.h"

void GenericAppComponentLayers::onInitializeComplete()
{
    // The pause lets an interactive start show its window before the first render;
    // a batch run has nobody watching it, and goes on with the next turn.
    startTimer (1000, batchRun ? 1 : 100);
}

void GenericAppComponentLayers::setUpTooltipsAndLayout()
{
    if (auto* interface = getUserInterface())
        interface->setUpTooltips();
}

void GenericAppComponentLayers::controlChanged (juce::Component* control)
{
    if (control != nullptr && control->getName() == "infoButton" && offersProductTips())
        return showProductTips();
    GenericAppComponent::controlChanged (control);
}

void GenericAppComponentLayers::timerCallback (int timerID)
{
    stopTimer (timerID);
    if (timerID == 1000)
        return GenericAppComponent::onInitializeComplete();
    GenericAppComponent::timerCallback (timerID);
}

void GenericAppComponentLayers::selectAll()
{
    if (auto* panel = getLayerPanel())
        panel->selectAllRows();
}
