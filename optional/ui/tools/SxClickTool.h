#pragma once

#include "tools/SxTool.h"

class SxClickTool;

/** What a click tool reports to its owner. */
class SxClickToolCallback
{
public:
    virtual ~SxClickToolCallback() = default;

    /** Not called by the tool; free for the owner's use. Nothing by default. */
    virtual void toolEvent (SxClickTool* tool) { juce::ignoreUnused (tool); }

    /** A click at the image point (shiftDown: Shift was held). */
    virtual void toolClicked (SxClickTool* tool, const StrokePoint& point, bool shiftDown) = 0;
};

//==============================================================================
/** A canvas tool that reports plain clicks in image coordinates. Two-finger
    pinches (touch modes) zoom as with every tool, and the releases that end one
    report nothing. Message thread. */
class SxClickTool : public SxTool
{
public:
    SxClickTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                 const juce::Image& down, SxClickToolCallback* callback);

    /** Forgets an earlier pinch, then the base press. */
    void pointerDown (const juce::MouseEvent& e) override;
    /** Ends a pinch while a pointer is still down; else, unless this press sequence
        was a pinch, reports the click. */
    void pointerUp (const juce::MouseEvent& e) override;

    /** The release that ends a pinch with pointers still down; the remaining pointers
        (as the canvas lists them) are given, so a caller that tracks its own touch
        pointers can use it too. */
    void pointerUpWith (const juce::MouseEvent& e, const std::vector<ToolPointer>& stillPressed);

    SxClickToolCallback* callback;   ///< not owned
    bool pinched = false;            ///< a pinch ended since the last press
};
