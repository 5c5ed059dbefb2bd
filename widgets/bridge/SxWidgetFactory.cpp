#include "widgets/bridge/SxWidgetFactory.h"

#include "widgets/bridge/SxTabPage.h"

std::unique_ptr<juce::Component> SxWidgetFactory::createPanel()
{
    return std::make_unique<SxUIComponent> ("layerPanel");
}

std::unique_ptr<LayerTabPage> SxWidgetFactory::createTabPage (int style, int index)
{
    return std::make_unique<SxTabPage> (style, index);
}

void installWidgetControlFactory()
{
    static SxWidgetFactory factory;
    setLayerControlFactory (&factory);
}
