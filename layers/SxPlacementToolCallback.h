#pragma once

#include "core/geometry/SxPlacement.h"

#include <vector>

class LayerTool;

/** What a placement tool asks of the layer whose items it moves, rotates and
    scales on the canvas. */
class SxPlacementToolCallback
{
public:
    /** Nothing is owned. */
    virtual ~SxPlacementToolCallback() = default;

    /** The tool moved a placement: transform is the placement's new state, before
        its state when the drag began; isFinal is set after the key timer or on
        mouse up. Nothing by default. */
    virtual void placementChanged (LayerTool* tool, const SxTransform& transform, const SxTransform& before,
                                   bool isFinal) {}

    /** The placements the tool may edit (owned by the layer). */
    virtual std::vector<SxPlacement*> getPlacements (LayerTool* tool) = 0;

    /** The size a new placement starts with: 50 x 50. */
    virtual StrokePoint getDefaultPlacementSize()     { return { 50.0f, 50.0f }; }

    /** The scale a new placement starts with: 1. */
    virtual float getDefaultPlacementScale()          { return 1.0f; }
};
