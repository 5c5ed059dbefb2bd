#pragma once

#include "core/geometry/PixelRect.h"

#include <vector>

class GenericAppDocument;
class SxFunItem;
class SxFunStuffPlacementTool;
class SxPlacement;
namespace juce { class Graphics; }

/** What a fun-stuff placement tool asks of the owner of its items. The owner keeps
    the items (and deletes them, clones the tool appended included). */
class SxFunStuffPlacementToolCallback
{
public:
    virtual ~SxFunStuffPlacementToolCallback() = default;

    /** An item moved, was scaled or turned: before is its placement at the press,
        region the canvas rectangle to composite; isFinal at the end of the gesture. */
    virtual void placementChanged (SxFunStuffPlacementTool* tool, SxFunItem* item, const SxPlacement& before,
                                   const PixelRect& region, bool isFinal) = 0;
    /** The owner's items in stacking order (the last on top); the tool reorders the
        list and appends clones to it. */
    virtual std::vector<SxFunItem*>& getItems (SxFunStuffPlacementTool* tool) = 0;
    /** The item's close button was clicked. */
    virtual void closeRequested (SxFunItem* item) = 0;
    /** The selected item changed (null: none). */
    virtual void selectionChanged (SxFunStuffPlacementTool* tool, SxFunItem* item) = 0;
    /** The item's reset button was clicked. */
    virtual void resetRequested (SxFunItem* item) = 0;
    /** Whether drag steps composite their region (true) or only repaint the view. */
    virtual bool shouldRenderWhileDragging() = 0;
    /** Drawn last over the tool's overlay. */
    virtual void paintOverlay (SxFunStuffPlacementTool* tool, juce::Graphics& g, GenericAppDocument* view) = 0;
};
