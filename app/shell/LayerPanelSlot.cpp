/*
 * Holds one process-wide factory that create calls for each panel; replacing it leaves panels
 * already made as they are.
 */
#include "app/shell/LayerPanelSlot.h"

namespace
{
    LayerPanelSlot::Factory& installedFactory()
    {
        // Being local, it is constructed on first use, so installing a factory during static
        // initialisation works too.
        static LayerPanelSlot::Factory factory;
        return factory;
    }
}

void LayerPanelSlot::setFactory (Factory factory)
{
    installedFactory() = std::move (factory);
}

std::unique_ptr<LayerPanelSlot> LayerPanelSlot::create (const LayerPanelContext& context)
{
    return installedFactory() ? installedFactory() (context) : nullptr;
}
