#pragma once

#include "core/geometry/SxSegment.h"
#include "tools/SxTool.h"

#include <vector>

/** The owner of the segments a segment tool edits. The tool never deletes it. */
class SxSegmentToolCallback
{
public:
    /** The segment list (owned by the callback's owner), asked for at every use. */
    virtual std::vector<SxSegment>& getSegments() = 0;
    /** The selected segment was moved, created or deleted; the selected index then. */
    virtual void segmentChanged (int index) = 0;
    /** selectSegment picked a segment. */
    virtual void segmentSelected (int index) = 0;

protected:
    ~SxSegmentToolCallback() = default;
};

/**
    A canvas tool for drawing and editing straight segments over the photo.

    A drag on empty canvas longer than 10 image pixels draws a new segment whose
    second end follows the pointer; a press within 25 view pixels of an end of the
    selected segment moves that end, near its middle or within 25 image pixels of
    its body moves the whole segment; a press near another segment selects it. The
    close button above the selected segment, Delete or Backspace delete it. A click
    on empty canvas toggles the hidden state of the overlay (which hides it only
    when allowHiding is set). The segments live in the callback's list; every change
    is reported through the callback. Message thread.

    The crease tool is this interaction with more buttons and a second list: it
    replaces the protected operations below (the list, the buttons, the picking
    rules, what appending and erasing do, when the overlay shows).
*/
class SxSegmentTool : public SxTool
{
public:
    /** What the current press does. */
    enum class DragMode { firstEnd, secondEnd, wholeSegment, deleteButton, cloneButton, editButton, none, picked, idle };

    /** The tool button with its three pictures, reporting to the callback (not owned). */
    SxSegmentTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                   const juce::Image& down, SxSegmentToolCallback* callback);

    /** Stores the index and tells the callback (segmentSelected). */
    virtual void selectSegment (int index);
    /** Tells the callback that the selected segment changed (segmentChanged). */
    virtual void reportSegmentChanged();
    /** Appends a segment between two image points and selects it (without a
        selection report), reports the change and repaints; nothing without a callback. */
    virtual void addSegment (const StrokePoint& first, const StrokePoint& second);
    /** Erases the selected segment when there is one, selects the last remaining one
        (without a selection report), reports the change and repaints; nothing
        without a callback. */
    virtual void deleteSelectedSegment();

    /** The base behaviour; on selection a selection outside the list becomes the last
        segment (without a report) and the overlay is shown again. */
    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const PixelRect& shownImageRect) override;
    /** Delete or Backspace erase the selected segment; the key always travels on. */
    bool toolKeyPressed (const juce::KeyPress& key) override;
    bool toolKeyStateChanged (bool) override                { return false; }

    void pointerDown (const juce::MouseEvent& e) override;
    void pointerDrag (const juce::MouseEvent& e) override;
    void pointerUp (const juce::MouseEvent& e) override;
    void pointerMove (const juce::MouseEvent&) override     {}
    void pointerEnter (const juce::MouseEvent&) override    {}
    void pointerExit (const juce::MouseEvent&) override     {}

    /** Whether an index names a segment of the callback's list. */
    bool isInList (int index) const;
    DragMode getDragMode() const noexcept                   { return dragMode; }
    /** The close button's centre (view pixels) over the selected segment. */
    juce::Point<float> closeButtonCentre() const;

    //==============================================================================
    // Owners set these directly.
    int selectedIndex = 0;                          ///< -1 or past the end: none
    SxSegmentToolCallback* callback;                ///< not owned
    bool overlayHidden = false;                     ///< toggled by a click on empty canvas
    bool allowHiding = false;                       ///< overlayHidden hides the overlay only when set
    bool keepOverlayDuringFullRender = false;       ///< draw even while the program renders at full size

protected:
    //==============================================================================
    // What a tool built on this one (the crease tool) changes of the interaction.

    /** The segment list; null when there is none to edit. */
    virtual std::vector<SxSegment>* segmentList() const;
    /** The button of the selected segment under a press (view point), or none. */
    virtual DragMode buttonAt (juce::Point<float> viewPoint) const;
    /** Whether the midpoint and the 25-pixel body tests of the selected segment are
        used (else its body is picked within the handle radius). */
    virtual bool usesMidpointAndBodyTests() const           { return true; }
    /** A drag on empty canvas appended a segment to the list. */
    virtual void segmentAppended()                          {}
    /** A release on the button the press hit. */
    virtual void buttonReleased (DragMode button);
    /** Erases the segment at the index (inside the list). */
    virtual void eraseSegment (int index);
    /** Whether the overlay is drawn at all now. */
    virtual bool overlayShown() const;

    StrokePoint imagePointOf (const juce::MouseEvent& e) const;
    PixelRect selectedRepaintBounds (const StrokePoint& p) const;

    SxSegment workingSegment;
    DragMode dragMode = DragMode::none;
    StrokePoint lastPoint, downPoint;               ///< image coordinates
    bool pinching = false;
    bool dragging = false;                          ///< hides the buttons
    juce::Image closePicture;

private:

    JUCE_DECLARE_NON_COPYABLE (SxSegmentTool)
};
