#pragma once

/** Registers the prototypes of the brush painting effects, in the application's
    order, with the layer registry (once at start-up, after the painting-effect base). */
void registerBrushEffectPrototypes();
