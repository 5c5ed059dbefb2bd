#pragma once

#include "widgets/base/SxWidgetCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The base component of the toolkit.

    An SxComponent owns its children: an owner creates a child with new, adds it
    and never deletes it itself; the destructor deletes the children, last first,
    before the component is gone. A child that something else owns (a layer's tab
    page) is marked with setOwnedElsewhere and is only detached.

    The framework's size, add and enable operations are not virtual, so the toolkit
    calls the virtual wrappers sxSetSize, sxAddAndMakeVisible and sxSetEnabled,
    which subclasses may override.

    When the component is modal and the user clicks something the modal state
    blocks, the framework's reaction runs first (modal components to the front,
    the look-and-feel's alert sound), then modalInputHook, which by default passes
    the click on to the modal-input listener. */
class SxComponent : public juce::Component,
                    public SxUpdateComponent,
                    public SxModelInputCallback
{
public:
    /** A component with that name and no listener. */
    explicit SxComponent (const juce::String& name = {});

    /** Deletes every owned child before the framework component is destroyed. */
    ~SxComponent() override;

    //==============================================================================
    /** Sets the size; the toolkit's overridable form of setSize. */
    virtual void sxSetSize (int width, int height)                 { setSize (width, height); }

    /** Adds and shows a child; the toolkit's overridable form of addAndMakeVisible. */
    virtual void sxAddAndMakeVisible (juce::Component* child, int zOrder = -1) { addAndMakeVisible (child, zOrder); }

    /** Enables or disables; the toolkit's overridable form of setEnabled. */
    virtual void sxSetEnabled (bool shouldBeEnabled)              { setEnabled (shouldBeEnabled); }

    //==============================================================================
    /** The framework's reaction to a blocked click, then modalInputHook. */
    void inputAttemptWhenModal() override;

    /** Called on the modal component for a click outside it: tells the modal-input
        listener, when one is set. */
    virtual void modalInputHook();

    /** Not owned; null at construction. Owners assign it directly. */
    SxModelInputCallback* modalInputListener = nullptr;

    //==============================================================================
    /** Marks a component as owned by someone other than its parent: an SxComponent
        parent detaches it instead of deleting it. */
    static void setOwnedElsewhere (juce::Component& component, bool ownedElsewhere = true);

    /** Whether setOwnedElsewhere marked the component. */
    static bool isOwnedElsewhere (const juce::Component& component);

    /** Deletes the children of a component that owns them (last first), detaching
        the ones owned elsewhere. */
    static void deleteOwnedChildren (juce::Component& parent);

    /** Takes the component off the screen and out of its parent at once, and deletes
        it on a later turn of the message loop, so that a callback of the component
        (or of one of its children) still on the stack never runs in a deleted object.
        A component whose turn has not come when the framework shuts down (the
        program quit, or a test ended, on the turn that closed it) is deleted then.
        Message thread only. */
    static void deleteWhenIdle (juce::Component* component);

    /** Deletes now every component handed to deleteWhenIdle and not deleted yet (and
        those their deletion hands over); the framework's shutdown calls it. Only
        where no callback of theirs can be on the stack. Returns how many went. */
    static int deleteComponentsWaitingForIdle();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxComponent)
};
