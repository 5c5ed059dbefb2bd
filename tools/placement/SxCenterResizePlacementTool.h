#pragma once

#include "tools/placement/SxPlacementTool.h"

/** What a press on the centre-resize tool started. */
enum CenterResizeMode
{
    centreResizeNone = 0,        ///< nothing
    centreResizeMove = 1,        ///< move (the centre stays on the image)
    centreResizeScale = 2        ///< scale uniformly about the centre and turn
};

/**
    The placement tool that handles one placement at a time, the active placement:
    a corner drag scales it uniformly about its centre and turns it (Shift keeps the
    orientation), a drag inside it moves it while its centre stays on the image, and
    arrow keys nudge it. No side, rotation or command handles and no marquee.

    It reports live changes only with liveReports, sends its final report after every
    move or scale gesture (changed or not) and renders the whole image then; the final
    report of a nudge burst comes 1500 ms after the last key release. With several
    placements selected and multiSelect set, presses, drags and releases go to the
    SxPlacementTool behaviour unchanged. Message thread.
*/
class SxCenterResizePlacementTool : public SxPlacementTool
{
public:
    /** The tool's name and button images; no callback, no active placement. */
    SxCenterResizePlacementTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                 const juce::Image& down);

    /** Milliseconds from the last arrow-key release to the final nudge report. */
    static constexpr int nudgeFinalDelayMs = 1500;

    /** Whatever the flag: the first placement becomes the active one, selected alone. */
    void setSelected (bool shouldBeSelected) override;
    void pointerDown (const juce::MouseEvent& e) override;
    void pointerDrag (const juce::MouseEvent& e) override;
    void pointerUp (const juce::MouseEvent& e) override;
    /** Delete/Backspace (not consumed) and the arrow nudges of the active placement (consumed). */
    bool toolKeyPressed (const juce::KeyPress& key) override;
    /** A key release after nudges starts the final report's timer (consumed). */
    bool toolKeyStateChanged (bool isKeyDown) override;
    /** Timer 10081: the final nudge report. */
    void timerCallback (int timerID) override;
    /** Nothing: this tool has no side handles. */
    void paintSideHandles (juce::Graphics&, const PixelRect&, SxPlacement*) override {}
    /** Nothing: this tool has no rotation handle. */
    void paintRotationHandle (juce::Graphics&, const PixelRect&, SxPlacement*) override {}

    /** The handled placement (not owned), or null. */
    SxPlacement* getActivePlacement() const noexcept    { return activePlacement; }

    bool liveReports = false;             ///< a non-final report after every drag step and nudge
    bool clampToImage = true;             ///< a move whose centre would leave the image is refused

private:
    SxPlacement* activePlacement = nullptr;    ///< the handled placement (not owned)
    SxPlacement lastReported;                  ///< the active placement as last reported
    bool nudgePending = false;                 ///< nudges were made; the final report is owed
    int nudgeCount = 0;                        ///< arrow presses since the last key release
    int mode = centreResizeNone;               ///< CenterResizeMode
    StrokePoint grabPoint;                     ///< press point (image); for a move, minus the centre
    float lastDistance = 0.0f;                 ///< pointer-to-centre distance at the previous step
    float orientationAtPress = 0.0f;           ///< orientation of the active placement at the press
    float angleAtPress = 0.0f;                 ///< atan2 (dx, dy) of the press around the centre
    bool gestureActive = false;                ///< a two-pointer pinch runs

    bool handsOnToGroup();
    void showStep (const PixelRect& region);

    JUCE_DECLARE_NON_COPYABLE (SxCenterResizePlacementTool)
};
