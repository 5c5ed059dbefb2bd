#pragma once

#include "layers/LayerPrototypeOrder.h"

/** The prototypes of the painting-effect base family (AllaPrimaEffect stored as
    "VelmoriaEffect", GardenVelmoriaEffect, ImpressionEffect, GlazeEffect), each with
    its stored class name. */
std::vector<LayerPrototypeMaker> paintingEffectPrototypeMakers();

/** The finish sub-layers of the painting effects (GlazeSubLayer). */
std::vector<SubLayerPrototypeMaker> paintingEffectSubLayerMakers();

/** Registers the prototypes of the painting-effect base family in the layer
    registry and the GlazeSubLayer finish in the sub-layer registry, in the
    application's order, so that a saved stack re-creates them by class name. A class
    already registered is not registered again. */
void registerPaintingEffectPrototypes();
