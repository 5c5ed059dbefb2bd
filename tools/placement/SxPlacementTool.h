#pragma once

#include "tools/SxTool.h"

#include "core/geometry/SxPlacement.h"
#include "layers/SxPlacementToolCallback.h"

#include <vector>

/** What a press on the placement tool started. */
enum PlacementDragMode
{
    placementCorner0 = 0,        ///< corner handles 0-3: scale and turn about the centre
    placementCorner1 = 1,
    placementCorner2 = 2,
    placementCorner3 = 3,
    placementMove = 5,           ///< move
    placementNone = 10,          ///< nothing
    placementTopSide = 20,       ///< the top side handle (handle 4)
    placementBottomSide = 21,    ///< the bottom side handle (handle 5)
    placementRightSide = 22,     ///< the right side handle (handle 7)
    placementLeftSide = 23,      ///< the left side handle (handle 6)
    placementMarquee = 50,       ///< rubber-band selection
    placementEditPressed = 100,  ///< the edit handle
    placementClosePressed = 101, ///< the close handle
    placementDuplicatePressed = 102 ///< the duplicate handle
};

/**
    The canvas tool that selects, moves, scales, turns and resizes placed items
    (SxPlacement rectangles in image coordinates). It owns no placements: its owner
    implements SxPlacementToolCallback, hands over its list at every event (in
    stacking order, the last on top) and hears of every change, live with
    isFinal false during a drag or a burst of arrow-key nudges, and once with
    isFinal true when the gesture ends (at the release, or 1000 ms after the last
    arrow key went up).

    One selected placement is handled through its corners (scale and turn about the
    centre; Shift only turns), its side midpoints (resize one side; Shift keeps the
    aspect), its inside (move) and optional command icons. Several selected
    placements are handled as a group through the selection frame around them; Ctrl
    toggles a placement in or out of the selection, Ctrl+A selects all and, with
    marqueeSelect, a press on empty canvas draws a rubber band.

    Hit tests are made in view pixels, edits in image pixels. Message thread.
*/
class SxPlacementTool : public SxTool
{
public:
    /** The tool's name and button images; no callback, nothing selected. */
    SxPlacementTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down);
    /** Frees the lists; placements belong to the owner. */
    ~SxPlacementTool() override;

    /** The timer of the final nudge report. */
    static constexpr int nudgeTimerId = 10081;
    /** Milliseconds from the last arrow-key release to the final nudge report. */
    static constexpr int nudgeFinalDelayMs = 1000;

    //==============================================================================
    // Tool operations

    /** SxTool's selection, then (when selected) the selection frame fitted to the selected placements. */
    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const PixelRect& imageViewRect) override;
    void pointerDown (const juce::MouseEvent& e) override;
    void pointerDrag (const juce::MouseEvent& e) override;
    void pointerUp (const juce::MouseEvent& e) override;
    /** Tracks the topmost placement under the pointer (hoveredPlacement). */
    void pointerMove (const juce::MouseEvent& e) override;
    /** Delete/Backspace (not consumed), Ctrl+A (not consumed) and the arrow nudges (consumed). */
    bool toolKeyPressed (const juce::KeyPress& key) override;
    /** A key release after nudges starts the final report's timer (consumed). */
    bool toolKeyStateChanged (bool isKeyDown) override;
    /** Timer 10081: the final nudge report. */
    void timerCallback (int timerID) override;
    /** Shows the owner's drag preview stretched over the picture on the canvas view
        (the view keeps it until cleared); null clears it, and so does deselecting. */
    void setOverlayImage (SxImageRgbaBytes* image) override;
    /** Whether an owner's preview is shown. */
    bool isShowingOverlayImage() const noexcept              { return overlayShown; }

    //==============================================================================
    // The placement tool's own operations

    /** Fits the selection frame to the selected placements and renders the whole image. */
    virtual void refreshSelectionFrame();
    /** Outline of a selected placement (alpha 0..1), with its handle discs when asked. */
    virtual void paintPlacement (juce::Graphics& g, const PixelRect& imageViewRect, SxPlacement* placement,
                                 bool showHandles, float alpha);
    /** Handle discs on the four side midpoints, with sideHandles set. */
    virtual void paintSideHandles (juce::Graphics& g, const PixelRect& imageViewRect, SxPlacement* placement);
    /** A handle 25 view pixels beyond the bottom edge's middle, joined to the centre
        (no placement tool of the program draws it). */
    virtual void paintRotationHandle (juce::Graphics& g, const PixelRect& imageViewRect, SxPlacement* placement);
    /** The enabled command icons around the placement's top edge. */
    virtual void paintCommandHandles (juce::Graphics& g, const PixelRect& imageViewRect, SxPlacement* placement);
    /** View position of command handle 0 close, 1 edit, 2 duplicate. */
    virtual StrokePoint commandHandlePosition (SxPlacement* placement, int which);
    /** Selects the placement alone, or toggles it with toggle; null clears the
        selection. Tells the callback; does not repaint. */
    virtual void selectPlacement (SxPlacement* placement, bool toggle);
    /** The callback's selected placements in list order (none without a callback). */
    virtual std::vector<SxPlacement*> getSelectedPlacements();
    /** The union of the transforms' whole-pixel bounds; (0, 0, 0, 0) for none. */
    virtual PixelRect unionBounds (const std::vector<SxPlacement*>& transforms);
    /** Whether a press at the image point would handle something rather than start a marquee. */
    virtual bool hitTest (const StrokePoint& imagePoint);

    /** The callback's placements; none without a callback. */
    std::vector<SxPlacement*> fetchPlacements();
    /** The drag mode of the current press (placementNone between gestures). */
    int getDragMode() const noexcept                         { return mode; }

    //==============================================================================
    // Options and state (public: owners set the options right after construction)

    bool showEditHandle = false;        ///< the pencil icon
    bool showCloseHandle = false;       ///< the cross icon
    bool showDuplicateHandle = false;   ///< the two-squares icon
    bool marqueeSelect = false;         ///< a press that hits nothing draws a rubber band
    StrokePoint marqueeAnchor;          ///< fixed corner of the marquee (image)
    bool multiSelect = true;            ///< several placements may be selected and handled as a group
    bool groupSideHandles = false;      ///< the group frame has side handles and is drawn as a placement
    SxPlacement selectionFrame;         ///< upright union bounds of the selected placements
    SxPlacement frameAtLastStep;        ///< the frame after the previous group step
    SxPlacement frameAtPress;           ///< the frame at the press
    bool sideHandles = true;            ///< side midpoints resize one side
    bool hoverOutline = false;          ///< thin outline on the unselected placement under the pointer
    SxPlacement* hoveredPlacement = nullptr;   ///< topmost placement under the pointer (not owned)
    bool outlineGroupMembers = true;    ///< a group's members are outlined faintly
    int activeIndex = 0;                ///< list index of the handled placement; -1 none
    StrokePoint pressPoint;             ///< press position (image)
    StrokePoint pointerView;            ///< press position (view)
    StrokePoint lastPoint;              ///< moving corner of the marquee (image)
    StrokePoint grabOffset;             ///< active centre minus the press point (image)
    float lastDistance = 0.0f;          ///< pointer-to-centre distance at the previous step (image)
    float orientationAtPress = 0.0f;    ///< orientation of the handled placement or frame at the press
    float angleAtPress = 0.0f;          ///< angle of the press around that centre, atan2 (dx, dy)
    int mode = placementNone;           ///< PlacementDragMode
    bool emptyClickClearsSelection = false;    ///< a press on empty canvas toggles the selection
    bool gestureActive = false;         ///< a two-pointer pinch runs
    SxPlacement activeAtPress;          ///< the active placement at the press
    SxPlacement activeLastReported;     ///< the active placement as last reported
    std::vector<SxPlacement> selectionAtPress;   ///< the selected placements at the press
    SxPlacementToolCallback* callback = nullptr; ///< the owner (not owned)
    bool nudgePending = false;          ///< nudges were reported live; the final report is owed
    int nudgeCount = 0;                 ///< arrow presses since the last key release
    std::vector<SxPlacement> nudgeBefore;        ///< the nudge targets before the burst
    std::vector<SxPlacement*> nudgeTargets;      ///< the placements the burst moves (not owned)
    bool overlayShown = false;          ///< the owner's drag preview is on the canvas view

protected:
    /** Asks the program to composite the image rectangle (interactive during a gesture). */
    virtual void requestRender (const PixelRect& imageRect, bool interactive);
    /** Repaints the image rectangle's area of the canvas view. */
    void repaintImageRegion (const PixelRect& imageRect);
    /** The rectangle grown by the amount on every side, unless it is unset or all zero. */
    static PixelRect grown (PixelRect r, float amount) noexcept;
    /** The image point as a view point. */
    juce::Point<float> toView (const StrokePoint& imagePoint) const;
    /** The event's position in image coordinates (further values 1, 0, 0, 0). */
    StrokePoint imagePointOf (const juce::MouseEvent& e) const;
    /** Whether the placement is still in the owner's list. */
    bool isListed (const SxPlacement* placement);
    /** Draws the standard grey-under-white discs at the view points. */
    static void paintHandleDiscs (juce::Graphics& g, const std::vector<juce::Point<float>>& points);
    /** After a side-handle drag: the dragged dimension is at least the minimum. */
    static void keepMinimumSide (SxTransform& t, int handle, const StrokePoint& minimum) noexcept;
    /** The frame fit over the selected placements (selectAllCentre: half a pixel up and left). */
    void fitSelectionFrame (bool selectAllCentre = false);
    /** A key release after a burst of nudges: the press count restarts and the final
        report's timer starts again, delayMs long; true (consumed). False, with nothing
        done, for a key going down or when no final report is owed. */
    bool restartFinalNudgeTimer (bool isKeyDown, bool reportOwed, int& pressCount, int delayMs);

private:
    void singlePress (const std::vector<SxPlacement*>& list);
    void groupPress (const std::vector<SxPlacement*>& list, bool ctrl);
    void singleStep (const std::vector<SxPlacement*>& list, const StrokePoint& pointer, const juce::ModifierKeys& mods);
    void groupStep (const std::vector<SxPlacement*>& selected, const StrokePoint& pointer, const juce::ModifierKeys& mods);
    void marqueeStep (const StrokePoint& pointer);
    void singleRelease();
    void groupRelease();
    void marqueeRelease (bool ctrl);
    void selectAll();
    PixelRect marqueeRect() const noexcept;

    JUCE_DECLARE_NON_COPYABLE (SxPlacementTool)
};
