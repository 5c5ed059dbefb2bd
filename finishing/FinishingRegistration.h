#pragma once

#include "layers/LayerPrototypeOrder.h"

/** The prototypes of the finishing layers (canvas, stylized colour, signature, soft
    paint, pen contours) and of the oil-contour effect, whose contour guide is the
    pen-contour engine (making its prototype installs that guide), each with its class name. */
std::vector<LayerPrototypeMaker> finishingLayerPrototypeMakers();

/** The finishing sub-layers (the stylized colour sub-layer). */
std::vector<SubLayerPrototypeMaker> finishingSubLayerPrototypeMakers();

/** Registers the prototypes of the finishing layers in the layer registry and the
    stylized colour sub-layer in the sub-layer registry, in the application's order,
    so that a saved stack re-creates them by class name. A class already registered
    is not registered again. */
void registerFinishingLayerPrototypes();

/** Stops and joins the finishing layers' worker threads (program shutdown). */
void shutdownFinishingLayers();
