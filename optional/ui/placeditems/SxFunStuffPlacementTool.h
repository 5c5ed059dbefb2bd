#pragma once

#include "optional/ui/placeditems/SxFunStuffPlacementToolCallback.h"
#include "tools/placement/SxPlacementTool.h"

#include <functional>

class SxFunItem;

/**
    The canvas tool that arranges fun items: a click selects an item (the last one
    under the pointer, unlocked items first), a drag inside it moves it, a corner
    scales it evenly about its centre and turns it (Shift: scale only), and small
    buttons around the selected item close, edit, lock, clone and reset it. With
    cornerScalesAndRotates off, corners resize through the transform's handle drag
    and a rotation handle below the item turns it.

    The items come from the owner (SxFunStuffPlacementToolCallback, set before use);
    the selection is the items' isSelected flag. Distances are tested in view
    pixels ("hit" is closer than 15); items live in canvas pixels. Message thread.
*/
class SxFunStuffPlacementTool : public SxPlacementTool
{
public:
    /** What the current press does. */
    enum class Action { none, move, transform, edit, clone, reset, lock, close };

    /** The tool's name and button images; no callback, nothing current. */
    SxFunStuffPlacementTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down);
    ~SxFunStuffPlacementTool() override;

    //==============================================================================
    /** The placement tool's own handling; when switched on with items, reports the
        first selected item, or selects the first item when none is. */
    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const PixelRect& imageViewRect) override;
    void pointerDown (const juce::MouseEvent& e) override;
    void pointerDrag (const juce::MouseEvent& e) override;
    void pointerUp (const juce::MouseEvent& e) override;
    /** Tracks the item under the pointer (hoveredItem). */
    void pointerMove (const juce::MouseEvent& e) override;
    void pointerEnter (const juce::MouseEvent&) override {}
    void pointerExit (const juce::MouseEvent&) override {}

    /** Moves the selected item to the end of the list (two or more items). */
    virtual void bringSelectedToFront();
    /** Moves the selected item to the front of the list (two or more items). */
    virtual void sendSelectedToBack();
    /** Selects the item alone (null: none), reports it, and with
        bringToFrontOnSelect brings it to the front. */
    virtual void selectItem (SxFunItem* item);

    /** currentItem = the first selected item, or none. */
    void findSelectedItem();
    /** The view position of a button: kind 0 close, 1 edit or lock, 2 clone, 4 reset. */
    virtual juce::Point<float> buttonPosition (SxFunItem* item, float spacing, int kind);
    /** Whether the item's top edge is at least 110 view pixels long. */
    virtual bool hasRoomForButtons (SxFunItem* item);
    /** The view position of the rotation handle. */
    juce::Point<float> rotationHandlePosition (SxFunItem* item);
    /** The owner's items; an empty list without a callback. */
    std::vector<SxFunItem*>& items();

    //==============================================================================
    SxFunItem* currentItem = nullptr;          ///< the item the pointer works on
    bool bringToFrontOnSelect = false;
    bool showHoverOutline = true;
    bool showAllOutlines = true;
    SxFunItem* hoveredItem = nullptr;          ///< the item under the pointer
    bool showDuringFullRender = true;
    bool cornerScalesAndRotates = true;
    bool reportWhileMoving = false;
    SxFunStuffPlacementToolCallback* funCallback = nullptr;   ///< the items' owner (not owned)
    Action activeAction = Action::none;
    int dragHandleIndex = 0;                   ///< 0-3 the corner, 4 the rotation handle
    bool pinching = false;
    StrokePoint grabPoint;                     ///< the press, or for a move its offset from the centre
    float lastDistance = 0.0f;
    float startOrientation = 0.0f;
    float startAngle = 0.0f;

    /** Spacing of the top buttons (view pixels). */
    static constexpr float kButtonSpacing = 34.0f;
    /** Reach of a handle or button (view pixels). */
    static constexpr float kHitReach = 15.0f;

protected:
    /** The whole displayed image as a canvas rectangle. */
    PixelRect wholeImage() const;
    /** The picture of a button, decoded once. */
    static juce::Image buttonPicture (const juce::String& name);
    /** Draws the enabled buttons of the item at their positions. */
    void paintButtons (juce::Graphics& g, SxFunItem* item);
    /** The view position of a button in the row centred on middle along the unit
        direction: kind 1 (edit or lock) before, 2 (clone) after, and 0 (close) in the
        middle, or half a spacing aside when it has one neighbour and room. */
    juce::Point<float> buttonInRow (SxFunItem* item, juce::Point<float> middle, juce::Point<float> along,
                                    float spacing, int kind);
    /** The last item of the list under the canvas point, unlocked items before locked
        ones, among those isEligible accepts (all when it is empty); none when no item
        is there. */
    SxFunItem* itemAt (const std::vector<SxFunItem*>& list, const StrokePoint& p,
                       const std::function<bool (SxFunItem*)>& isEligible = nullptr);
    /** Makes the item (or none) the hovered one and repaints around the old and new
        one, where they are still in the list; nothing when it already is. */
    void setHoveredItem (const std::vector<SxFunItem*>& list, SxFunItem* found);
    /** A second pointer down starts a pinch (handed to the tool's own handling).
        True when the press is that pinch's or comes while one is on: the item
        handling leaves it alone. */
    bool pressBelongsToPinch (const juce::MouseEvent& e);

private:
    void pick (const StrokePoint& p);
    std::vector<SxFunItem*> noItems;

    JUCE_DECLARE_NON_COPYABLE (SxFunStuffPlacementTool)
};
