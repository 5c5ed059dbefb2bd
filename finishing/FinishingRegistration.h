#pragma once

/** Registers the prototypes of the finishing layers in the layer registry (the
    canvas, stylized colour, signature and soft paint layers, in that order) and the
    stylized colour sub-layer in the sub-layer registry, so that a saved stack
    re-creates them by class name. A class already registered is not registered
    again. */
void registerFinishingLayerPrototypes();

/** Stops and joins the finishing layers' worker threads (program shutdown). */
void shutdownFinishingLayers();
