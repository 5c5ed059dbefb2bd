#pragma once

#include "optional/ui/placeditems/SxFunStuffPlacementTool.h"
#include "panels/layers/LayerControllerDelegate.h"

#include <vector>

class Layer;
class LayerController;
class LayerManager;

/**
    The fun-stuff placement tool for documents whose items live on layers: every
    layer above the base that implements SxFunStuffPlacementToolCallback lends its
    items, and an item counts as selected when its layer is selected in the layer
    panel. Beyond the single-item tool it selects several items (through the panel,
    Ctrl+click or a marquee), moves, scales and turns them as a group inside an
    upright group frame, stretches free-form items by their edge midpoints, moves
    along one axis with Shift, nudges with the arrow keys (1 pixel a press, 5 from
    the 21st press of a burst, one final report 1000 ms after the last release), and
    deletes the selected items' layers with Delete or Backspace.

    The owner sets layerManager and layerPanel and registers the tool as one of the
    panel's layer-changed delegates. Message thread.
*/
class SxLayerFunStuffPlacementTool : public SxFunStuffPlacementTool,
                                     public LayerChangedDelegate
{
public:
    /** What the current press does. */
    enum class LayerAction { none, move, corner0, corner1, corner2, corner3, edgeTop, edgeBottom, edgeRight, edgeLeft,
                             marquee, edit, close, clone, lock, reset };

    /** The tool's name and button images; marquee selection on. */
    SxLayerFunStuffPlacementTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down);
    ~SxLayerFunStuffPlacementTool() override;

    //==============================================================================
    /** The placement tool's own handling, then the group frame of two or more selected items. */
    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const PixelRect& imageViewRect) override;
    void pointerDown (const juce::MouseEvent& e) override;
    void pointerDrag (const juce::MouseEvent& e) override;
    void pointerUp (const juce::MouseEvent& e) override;
    void pointerMove (const juce::MouseEvent& e) override;
    void pointerEnter (const juce::MouseEvent&) override      { repaintCanvas(); }
    void pointerExit (const juce::MouseEvent&) override       { repaintCanvas(); }
    /** Arrow keys nudge the selection (consumed); Delete and Backspace click the panel's
        remove-layer button (not consumed). */
    bool toolKeyPressed (const juce::KeyPress& key) override;
    /** The last key released after nudges starts the final report's timer. */
    bool toolKeyStateChanged (bool isKeyDown) override;
    /** Timer 10081: the final nudge report. */
    void timerCallback (int timerID) override;
    /** Whether a press at the canvas point handles an item or the group frame. */
    bool hitTest (const StrokePoint& imagePoint) override;
    /** "resetToolButton" resets the selected items; others go to the tool's button. */
    void buttonClicked (juce::Button* button) override;
    /** Nothing: the panel orders the layers. */
    void bringSelectedToFront() override {}
    void sendSelectedToBack() override {}
    /** Measured from a point 34 view pixels inside the top edge. */
    juce::Point<float> buttonPosition (SxFunItem* item, float spacing, int kind) override;

    /** The panel's selection changed: repaint, tool options, group frame rebuilt. */
    void layerChanged (Layer* layer) override;

    //==============================================================================
    /** The items of every item-holding layer above the base, bottom up (none without a panel). */
    std::vector<SxFunItem*> getAllItems();
    /** The items whose layer is selected, in the same order. */
    std::vector<SxFunItem*> getSelectedItems();
    /** The item-holding layer whose list holds the item, or none. */
    Layer* ownerLayerOf (SxFunItem* item);
    /** That layer as the items' owner, or none. */
    SxFunStuffPlacementToolCallback* ownerCallbackOf (SxFunItem* item);
    /** Whether the item's layer is selected. */
    bool isOnSelectedLayer (SxFunItem* item);
    /** The union of the items' whole-pixel bounds; (0, 0, 0, 0) for none. */
    PixelRect unionBoundsOf (const std::vector<SxFunItem*>& list);
    /** Selects the item's layer through the panel (extend: add it); null clears. */
    virtual void selectItemOnLayer (SxFunItem* item, bool extend);
    /** Deletes the selected items' layers through the panel. */
    virtual void removeSelectedLayers();
    /** Asks each selected item's layer to reset it. */
    virtual void resetSelectedItems();
    /** Reports the selected items' moves against their placements at the press. */
    virtual void reportPlacementsChanged (bool isFinal);
    /** Reports the nudged items' moves against their placements before the burst. */
    virtual void reportNudgedPlacements (bool isFinal);
    /** Shows or hides the tool's option panel. */
    virtual void showToolOptions (bool show);
    /** With exactly one selected item, tells its layer. */
    virtual void reportSingleSelection();
    /** The frame of an item or the group: outline, and with fullFrame its corner and centre discs. */
    virtual void paintItemFrame (juce::Graphics& g, SxPlacement* item, bool fullFrame, bool edgeHandles, bool isLocked, float alpha);
    /** The upright group frame around the union rectangle. */
    void setGroupFrame (const PixelRect& unionRect);

    //==============================================================================
    LayerManager* layerManager = nullptr;     ///< the document's layers (not owned)
    LayerController* layerPanel = nullptr;    ///< the layer panel (not owned); no items without it
    bool showOtherLayerItems = false;
    bool hoverOtherLayerItems = true;
    std::vector<SxPlacement> dragStartPlacements;
    bool nudging = false;
    int nudgeRepeat = 0;
    std::vector<SxPlacement> nudgeStartPlacements;
    std::vector<SxFunItem*> nudgeItems;
    int axisLock = 0;                         ///< 0 none, 1 horizontal only, 2 vertical only
    SxPlacement groupFrame;
    SxPlacement previousGroupFrame;
    StrokePoint marqueeStart;
    StrokePoint marqueePoint;                 ///< the moving corner of the marquee
    StrokePoint pressAt;                      ///< the press (canvas)
    LayerAction layerAction = LayerAction::none;

private:
    void resetGroupFrame();
    void rebuildGroupFrame();
    PixelRect marqueeRect() const;
    bool pressOnGroup (const juce::Point<float>& at, const StrokePoint& p);
    bool pressOnItem (SxFunItem* item, const juce::Point<float>& at, const StrokePoint& p);
    void turnStart (const StrokePoint& centre, double orientation, const StrokePoint& p);
    float cornerRatio (float largerSide, float r);

    JUCE_DECLARE_NON_COPYABLE (SxLayerFunStuffPlacementTool)
};
