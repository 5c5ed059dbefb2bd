#pragma once

#include "tools/SxTool.h"

#include "widgets/base/SxWidgetCallbacks.h"

class SxCallOutBox;
class SxLight;
class SxLightToolCallback;
class SxShading;

/** Places and edits the lights of a shading on the canvas. A bulb's position
    encodes its light's direction: the centre of the shown image is a light straight
    above, the ellipse through the image corners a grazing light. Dragging a bulb
    turns its light (on release), clicking selects it, and unless the owner hides
    them three handles beside the selected bulb remove, clone or edit it. Clicking
    empty canvas hides or shows the bulbs. */
class SxLightTool : public SxTool,
                    public SxControlChangedCallback,
                    public juce::Slider::Listener
{
public:
    enum HandleKind { removeHandle = 0, editHandle = 1, cloneHandle = 3, bulbCentre = 4 };
    enum DragMode { noDrag = 0, dragBulb = 1, removePressed = 2, clonePressed = 3, editPressed = 4 };

    SxLightTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                 SxLightToolCallback* callback, SxShading* shading);
    /** Closes the call-out and deletes the light controls first. */
    ~SxLightTool() override;

    /** Adds a "resetLightButton" to the container that resets the lights through
        this tool (the container deletes it). */
    virtual void addResetButton (juce::Component& container);
    /** The first selected light, or null. */
    virtual SxLight* selectedLight() const;
    /** A copy of the selected light, nudged, appended and selected. */
    virtual void cloneSelectedLight();
    /** Destroys the selected light unless it is the only one; the first becomes selected. */
    virtual void removeSelectedLight();
    virtual void setShading (SxShading* newShading)        { shading = newShading; }
    /** The rectangle of a handle beside a bulb at the position (view pixels). */
    virtual PixelRect handleRect (const StrokePoint& bulb, int kind) const;
    virtual bool isLightEditable (const SxLight* light) const;
    /** Where the light's bulb sits on the canvas (view pixels). */
    virtual StrokePoint lightHandlePosition (const SxLight& light) const;
    /** Sets the light's azimuth and elevation from a canvas position (view pixels). */
    virtual void setLightFromPosition (SxLight& light, const StrokePoint& position) const;
    /** Replaces every light by the one default light. */
    void resetLights();

    /** Opens the call-out with the light's sliders beside its bulb, over the main
        component's modal overlay (a previous one is closed first). */
    virtual void openLightCallout (SxLight* light);
    /** Builds the light's controls into the control panel (the call-out's content or
        the owner's panel): Light Strength and Shadow Strength with their colour
        chips, Shadow Height and Shadow Softness, as the show flags allow. */
    virtual void showLightControls (SxLight* light);
    /** The owner's panel receives the light controls from now on (not owned). */
    virtual void setControlPanel (juce::Component* panel);
    /** Reloads every light control from the light. */
    virtual void refreshControls();

    /** "LightEditCalloutBox": the call-out was dismissed and is deleted with its
        controls; "resetLightButton" resets the lights; every change, the reset too,
        ends with lightChanged for the selected light. */
    void controlChanged (juce::Component* control) override;
    /** "resetLightButton" goes to controlChanged; the tool's own button (de)selects it. */
    void buttonClicked (juce::Button* button) override;
    /** A light slider moved: lightChanged for the selected light. */
    void sliderValueChanged (juce::Slider* slider) override;

    /** The open call-out, or null. */
    SxCallOutBox* getCallout() const noexcept                { return callout.get(); }
    /** The light controls of the control panel, in order (not owned). */
    const std::vector<juce::Component*>& getLightControls() const noexcept { return controls; }

    bool showLightStrength = true, showShadow = true, showShadowSoftness = true;

    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const PixelRect& shownImageRect) override;
    void pointerDown (const juce::MouseEvent& e) override;
    void pointerDrag (const juce::MouseEvent& e) override;
    void pointerUp (const juce::MouseEvent& e) override;

    bool showEditHandle = true;
    bool hideHandles = false;
    bool alternateBulbImages = false;
    bool isOverlayHidden() const noexcept                    { return overlayHidden; }
    int getDragMode() const noexcept                         { return dragMode; }

private:
    PixelRect shownRect() const;
    void drawBulb (juce::Graphics& g, const StrokePoint& at, bool isSelected) const;
    static void drawHandle (juce::Graphics& g, const PixelRect& r, int kind);

    void closeCallout();

    SxShading* shading = nullptr;
    SxLightToolCallback* callback = nullptr;
    std::unique_ptr<SxCallOutBox> callout;
    std::unique_ptr<juce::Component> calloutContent;
    juce::Component* controlPanel = nullptr;
    bool embeddedPanel = false;
    std::vector<juce::Component*> controls;
    bool twoFingerGesture = false;
    bool overlayHidden = false;
    int dragMode = noDrag;
    SxLight* editedLight = nullptr;
    StrokePoint downPoint, currentPoint, dragOffset;
};
