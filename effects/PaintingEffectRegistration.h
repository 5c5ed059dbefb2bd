#pragma once

/** Registers the prototypes of the painting-effect base family in the layer
    registry (VelmoriaEffect, GardenVelmoriaEffect, ImpressionEffect, GlazeEffect)
    and the GlazeSubLayer finish in the sub-layer registry, so that a
    saved stack re-creates them by class name. A class already registered is not
    registered again. */
void registerPaintingEffectPrototypes();
