#pragma once

#include "core/geometry/PixelRect.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppDocument;

/** What the canvas view and the main component ask of the current canvas tool:
    its mouse input, its drawing before and after the picture, its keys and its
    selection. The canvas tools (built on LayerTool) implement it; a current tool
    without it only receives nothing. Every operation is empty by default. Message
    thread. */
class CanvasViewTool
{
public:
    /** Tools are not deleted through this interface by the view. */
    virtual ~CanvasViewTool() = default;

    /** The canvas view the next call comes from (given before every call). */
    virtual void setCanvas (GenericAppDocument* view)                          { canvas = view; }

    /** Selection as the main component sets it when the tool becomes current or stops being it. */
    virtual void setSelected (bool shouldBeSelected)                           { selected = shouldBeSelected; }

    virtual void mouseDown (const juce::MouseEvent&)                           {}
    virtual void mouseDrag (const juce::MouseEvent&)                           {}
    virtual void mouseUp (const juce::MouseEvent&)                             {}
    virtual void mouseMove (const juce::MouseEvent&)                           {}
    virtual void mouseEnter (const juce::MouseEvent&)                          {}
    virtual void mouseExit (const juce::MouseEvent&)                           {}

    /** Drawn before the picture. */
    virtual void paintUnderlay (juce::Graphics&)                               {}

    /** Drawn after the picture, the top image and the mask, over the picture's view rectangle. */
    virtual void paintOverlay (juce::Graphics&, const PixelRect& imageViewRect) {}

    /** The view's scale or offsets changed. */
    virtual void updateCursor()                                                {}

    /** A key for the tool; false when not used. */
    virtual bool keyPressed (const juce::KeyPress&)                            { return false; }

    /** A change of the keys held; false when not used. */
    virtual bool keyStateChanged (bool isKeyDown)                              { return false; }

    GenericAppDocument* canvas = nullptr;   ///< the view of the last call (not owned)
    bool selected = false;                  ///< set by setSelected
};
