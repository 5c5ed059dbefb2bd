#pragma once

#include "layers/LayerPrototypeOrder.h"

/** The prototypes of the brush painting effects (the Impressionism family), each
    with its class name, for the application's ordered registration. */
std::vector<LayerPrototypeMaker> brushEffectPrototypeMakers();

/** Registers the brush painting effects' prototypes in the application's order with
    the layer registry (a class already registered is not registered again). */
void registerBrushEffectPrototypes();
