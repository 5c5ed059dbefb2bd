#pragma once

#include "layers/LayerToolFactory.h"

class Layer;
class LayerTool;
class SxPlacement;
class SxPlacementToolCallback;

namespace juce
{
    class Component;
}

/** Helpers every finishing layer's tool strip shares. */
namespace FinishingTools
{
    /** Makes the "placementTool" of a layer that places a framed item (the canvas
        edge, the signature) through the installed tool factory: the kind given, a
        press on empty canvas clearing the selection, the reset button reporting to
        the layer, every drag step reported when reportsEveryStep. Adds it to the
        layer's tools as the active one and returns it; null without a factory. */
    LayerTool* addPlacementTool (Layer& layer, LayerToolKind kind, SxPlacementToolCallback& callback,
                                 bool reportsEveryStep);

    /** The tool strip of a layer that places one framed item: the base strip, then
        addPlacementTool (kept in placementTool when made), the item selected and
        the controls refreshed. Returns the layer's panel. */
    juce::Component* buildPlacementStrip (Layer& layer, LayerToolKind kind, SxPlacementToolCallback& callback,
                                          bool reportsEveryStep, LayerTool*& placementTool, SxPlacement& item);
}
