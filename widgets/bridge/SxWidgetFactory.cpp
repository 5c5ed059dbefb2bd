/*
 * Supplies the layers with toolkit widgets through the abstract factory interface, so layer code
 * need not name the concrete classes.
 */
#include "widgets/bridge/SxWidgetFactory.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/bridge/SxTabPage.h"
#include "widgets/bridge/SxToolOptionRow.h"

std::unique_ptr<juce::Component> SxWidgetFactory::createPanel()
{
    return std::make_unique<SxUIComponent> ("layerPanel");
}

std::unique_ptr<LayerTabPage> SxWidgetFactory::createTabPage (int style, int index)
{
    return std::make_unique<SxTabPage> (style, index);
}

juce::Component* SxWidgetFactory::fillToolOptions (juce::Component& optionsPanel,
                                                   const std::vector<LayerControlSpec>& controls, Layer& owner)
{
    // A JUCE parent does not delete its children by itself, so the options panel has to delete
    // this row.
    auto* row = new SxToolOptionRow (controls, owner);
    optionsPanel.addAndMakeVisible (row);
    setRelativeBounds (*row, "0, 0, left + parent.width, top + parent.height");
    return row;
}

void installWidgetControlFactory()
{
    // Being static, the factory outlives this call, and installing again passes the same object.
    static SxWidgetFactory factory;
    setLayerControlFactory (&factory);
}
