#pragma once

#include "core/geometry/SxPlacement.h"

#include <vector>

class LayerTool;
namespace juce { class Component; class Graphics; }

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

    /** The tool changed which placements are selected: the placement it selected or
        toggled, null when it cleared the selection or several are selected. Nothing by default. */
    virtual void selectionChanged (LayerTool* tool, SxPlacement* placement) {}

    /** Whether the tool's drag steps composite the stack for their region (true) or
        only repaint the canvas view (false, when the owner draws its own preview). True by default. */
    virtual bool shouldRenderRegion (LayerTool* tool)  { return true; }

    /** Drawn over the canvas view after the tool's own overlay. Nothing by default. */
    virtual void paintOverlay (LayerTool* tool, juce::Graphics& g, juce::Component* canvasView) {}

    /** Delete or Backspace while the tool is current. Nothing by default. */
    virtual void deleteRequested (LayerTool* tool)    {}

    /** The edit, close and duplicate handles were clicked (close gets null for a group's
        frame). Nothing by default. */
    virtual void editHandleClicked (LayerTool* tool, SxPlacement* placement)      {}
    virtual void closeHandleClicked (LayerTool* tool, SxPlacement* placement)     {}
    virtual void duplicateHandleClicked (LayerTool* tool, SxPlacement* placement) {}

    /** The smallest size (width, height in image pixels) a side-handle drag leaves: 50 x 50. */
    virtual StrokePoint minimumSize()                 { return { 50.0f, 50.0f }; }

    /** The size a new placement starts with: 50 x 50. */
    virtual StrokePoint getDefaultPlacementSize()     { return { 50.0f, 50.0f }; }

    /** The scale a new placement starts with: 1. */
    virtual float getDefaultPlacementScale()          { return 1.0f; }
};
