#pragma once

/** Registers the prototypes of the finishing layers in the layer registry (the
    canvas layer and the soft paint layer), so that a saved stack re-creates them by
    class name. A class already registered is not registered again. */
void registerFinishingLayerPrototypes();

/** Stops and joins the finishing layers' worker threads (program shutdown). */
void shutdownFinishingLayers();
