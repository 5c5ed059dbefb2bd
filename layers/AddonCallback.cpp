/*
 * Keeps a layer's add-on registration in step with each add-on's construction and destruction.
 */
#include "layers/AddonCallback.h"

#include "layers/Layer.h"

AddonCallback::AddonCallback (Layer& owner) : layer (&owner)
{
    owner.addAddon (this);
}

AddonCallback::~AddonCallback()
{
    if (layer != nullptr)
        layer->removeAddon (this);
}
