#pragma once

#include "app/shell/ui/CanvasViewTool.h"
#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"
#include "layers/LayerTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppDocument;
class SxToolCallback;

/** One pointer pressed on the canvas as a pinch reads it: its input source index,
    where it is and where it went down (view pixels). */
struct ToolPointer
{
    int source = 0;
    juce::Point<int> position, downPosition;
};

/** Gives the canvas view's calls names of their own: a tool is also a button, and
    the button's own mouse and key callbacks share the view's names. */
class CanvasToolHooks : public CanvasViewTool
{
public:
    virtual void pointerDown (const juce::MouseEvent&)      {}
    virtual void pointerDrag (const juce::MouseEvent&)      {}
    virtual void pointerUp (const juce::MouseEvent&)        {}
    virtual void pointerMove (const juce::MouseEvent&)      {}
    virtual void pointerEnter (const juce::MouseEvent&)     {}
    virtual void pointerExit (const juce::MouseEvent&)      {}
    virtual bool toolKeyPressed (const juce::KeyPress&)     { return false; }
    virtual bool toolKeyStateChanged (bool isKeyDown)       { return false; }

private:
    void mouseDown (const juce::MouseEvent& e) final        { pointerDown (e); }
    void mouseDrag (const juce::MouseEvent& e) final        { pointerDrag (e); }
    void mouseUp (const juce::MouseEvent& e) final          { pointerUp (e); }
    void mouseMove (const juce::MouseEvent& e) final        { pointerMove (e); }
    void mouseEnter (const juce::MouseEvent& e) final       { pointerEnter (e); }
    void mouseExit (const juce::MouseEvent& e) final        { pointerExit (e); }
    bool keyPressed (const juce::KeyPress& k) final         { return toolKeyPressed (k); }
    bool keyStateChanged (bool isKeyDown) final             { return toolKeyStateChanged (isKeyDown); }
};

/** The base of every canvas tool: a small image button for a tool strip and, while
    it is the current tool, the receiver of the canvas view's pointer, paint and key
    calls (in view coordinates). Selection always goes through the main component,
    which calls setSelected. The pointer operations of the base run a two-finger
    pinch (zoom and pan) in the touch modes only; subclasses call them when two
    pointers are down. Message thread. */
class SxTool : public juce::ImageButton,
               public juce::Button::Listener,
               public juce::MultiTimer,
               public LayerTool,
               public CanvasToolHooks
{
public:
    /** The button with the images of the unselected state; not selected, no canvas. */
    SxTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down);
    /** Deletes the child components and the options panel. */
    ~SxTool() override;

    //==============================================================================
    // LayerTool
    bool isSelected() const override                        { return selected; }
    juce::String getToolName() const override               { return getName(); }
    juce::Component* getToolButton() override               { return this; }
    juce::Component* getOptionsPanel() override             { return optionsPanel.get(); }
    void setSelectionListeners (SxToolCallback* primary, SxToolCallback* secondary) override
    {
        primaryListener = primary;
        secondaryListener = secondary;
    }

    //==============================================================================
    // The tool operations (CanvasViewTool); the pointer operations of the base run the pinch.

    /** Stores the flag, tells both listeners, swaps the button images, and on
        deselection clears the canvas's current tool (when it is this one) and
        restores the normal cursor. */
    void setSelected (bool shouldBeSelected) override;
    /** Reloads every child of the options panel that is bound to a value. */
    virtual void refreshToolUI();
    void refreshOptions() override                          { refreshToolUI(); }
    /** Repaints the whole canvas view. */
    virtual void repaintCanvas();

    /** Scripted strokes in view coordinates; nothing here. */
    virtual void beginStrokeAt (int x, int y)               {}
    virtual void continueStrokeTo (int x, int y)            {}
    virtual void endStrokeAt (int x, int y)                 {}

    /** Starts a pinch (touch modes only). */
    void pointerDown (const juce::MouseEvent& e) override;
    /** Continues a pinch (touch modes only). */
    void pointerDrag (const juce::MouseEvent& e) override;
    /** Ends a pinch (touch modes only). */
    void pointerUp (const juce::MouseEvent& e) override;

    /** The tool's own button: asks the main component to make this tool current, or
        none when it already is. */
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override               {}

    //==============================================================================
    /** The listeners told of selection changes (not owned). */
    SxToolCallback* primaryListener = nullptr;
    SxToolCallback* secondaryListener = nullptr;

    /** The canvas the tool works on (null until first current). */
    GenericAppDocument* getCanvas() const noexcept          { return canvas; }

    /** A view point as an image point (pressure and pen values carried). */
    StrokePoint viewToImage (const StrokePoint& p) const;
    /** An image point as a view point (pressure and pen values carried). */
    StrokePoint imageToView (const StrokePoint& p) const;
    /** The canvas zoom (view pixels per image pixel); 1 without a canvas. */
    float canvasZoom() const;
    /** The pointers pressed on the canvas (none without a canvas). */
    std::vector<juce::MouseEvent> activePointers() const;
    /** The same pointers as the pinch reads them, in press order. */
    std::vector<ToolPointer> pressedPointers() const;
    /** The opening of a one-pointer tool's press: with two pointers down the press
        starts a two-pointer gesture (twoPointerGesture set, SxTool's press). True
        only when one pointer is down outside such a gesture. */
    bool opensSinglePointerPress (const juce::MouseEvent& e, bool& twoPointerGesture);
    /** The opening of a one-pointer tool's drag: two pointers down go to SxTool's
        drag. True only when one pointer is down outside a two-pointer gesture. */
    bool continuesSinglePointerDrag (const juce::MouseEvent& e, bool twoPointerGesture);

    //==============================================================================
    // The two-pointer gesture. The pointer operations feed it the canvas's pressed
    // pointers; a caller that tracks its pointers itself (a touch source the
    // framework does not report as separate pointers) calls these directly.

    /** A pointer went down: with exactly two pressed, the pinch starts at their
        midpoint and press distance. */
    virtual void pinchDown (const std::vector<ToolPointer>& pressed);
    /** A pointer moved: with exactly two pressed and the move from source 0, zooms by
        the change of their distance and pans by the move of their midpoint. */
    virtual void pinchDrag (int movedSource, const std::vector<ToolPointer>& pressed);
    /** A pointer was released; the list holds those still pressed. Ends the pinch. */
    virtual void pinchUp (const std::vector<ToolPointer>& stillPressed);

    /** Asks the program to composite the image rectangle at once and repaint it. */
    static void renderRegion (const PixelRect& imageRect, bool interactive);

    /** The event's pen pressure; 1 where the pointer reports none (a mouse). */
    static float penPressure (const juce::MouseEvent& e) noexcept { return e.isPressureValid() ? e.pressure : 1.0f; }

    /** The integer position of an event as a point record (pressure 1). */
    static StrokePoint eventPoint (const juce::MouseEvent& e);

    /** The pinch centre (view) and distance of the base pinch. */
    StrokePoint pinchCentre;
    float pinchDistance = 0.0f;

protected:
    std::unique_ptr<juce::Component> optionsPanel;   ///< "toolUIComponent"
    juce::Image normalImage, overImage, downImage;

private:
    void applyButtonImages();
    static bool touchModes();

    JUCE_DECLARE_NON_COPYABLE (SxTool)
};
