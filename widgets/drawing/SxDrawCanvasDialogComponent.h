#pragma once

#include "widgets/base/SxComponent.h"
#include "widgets/drawing/SxDrawOnCanvasComponent.h"

class SxDrawCanvasDialogComponent;
class SxInputCloseComponent;

/** Hears of the paint editor's Apply. */
class SxDrawCanvasDialogCallback
{
public:
    virtual ~SxDrawCanvasDialogCallback() = default;

    /** Apply: every stroke of the editor (the ones it was given and the new ones). */
    virtual void drawDialogApplied (SxDrawCanvasDialogComponent* dialog, SxStrokeList strokes) = 0;
};

/** The paint editor: an 800 x 396 overlay on the main component with a title, a
    700 x 250 drawing surface and "Clear", "Cancel" and "Apply" buttons. The object
    itself is never shown; each showDialog builds a new overlay, which deletes its
    parts when it closes. Message thread only. */
class SxDrawCanvasDialogComponent : public SxComponent,
                                    public juce::Button::Listener,
                                    public SxControlChangedCallback,
                                    public SxDrawOnCanvasComponentCallback
{
public:
    /** No parts yet; the owner is not owned. */
    SxDrawCanvasDialogComponent (const juce::String& name, SxDrawCanvasDialogCallback* owner);
    /** Closes an open overlay. */
    ~SxDrawCanvasDialogComponent() override;

    /** The surface's brush size (only while the editor is open). */
    virtual void setBrushSize (float size);
    /** Builds and shows the editor with a copy of the strokes drawing into the mask
        (not owned; it must outlive the editor). */
    virtual void showDialog (const SxStrokeList& strokes, SxImageAlphaByte* mask, const juce::String& title);

    /** The buttons, by name: Clear empties the surface, Cancel closes, Apply hands
        the strokes to the owner and closes. */
    void controlChanged (juce::Component* component) override;
    void buttonClicked (juce::Button* button) override        { controlChanged (button); }
    void update() override {}

    /** The open editor's surface, or null. */
    SxDrawOnCanvasComponent* getSurface() const noexcept      { return surface.getComponent(); }
    /** The open editor's overlay, or null. */
    juce::Component* getOverlay() const noexcept              { return overlay.getComponent(); }

private:
    SxDrawCanvasDialogCallback* owner;
    juce::Component::SafePointer<SxDrawOnCanvasComponent> surface;
    juce::Component::SafePointer<juce::Component> overlay;

    void closeOverlay();

    JUCE_DECLARE_NON_COPYABLE (SxDrawCanvasDialogComponent)
};
