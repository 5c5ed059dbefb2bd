#pragma once

#include "layers/LayerControls.h"

namespace juce { class Component; class Graphics; }
class SxComponent;
class SxPaintComponent;

/** A widget that reloads itself from the variable it is bound to.

    It is the layer model's bound-control role, so a layer's updateControls reaches
    every widget registered with it; the default reloads nothing. */
class SxUpdateComponent : public LayerBoundControl
{
public:
    /** Reloads the widget from its bound variable, without notifying anyone; empty here. */
    void update() override {}
};

//==============================================================================
/** Hears of clicks outside a modal SxComponent. */
class SxModelInputCallback
{
public:
    virtual ~SxModelInputCallback() = default;

    /** The user clicked outside the modal component; empty by default. */
    virtual void modalInputAttempted (SxComponent* component) {}
};

//==============================================================================
/** Paints an SxPaintComponent for its owner. */
class SxPaintComponentCallback
{
public:
    virtual ~SxPaintComponentCallback() = default;

    /** Paints the component. */
    virtual void paintComponent (SxPaintComponent* component, juce::Graphics& g) = 0;
};

//==============================================================================
/** Hears of the controls of an SxUIComponent subclass. */
class SxUIComponentCallback
{
public:
    virtual ~SxUIComponentCallback() = default;

    /** One of the component's controls was used; empty by default. */
    virtual void uiComponentChanged (juce::Component* control) {}

    /** A second notification whose meaning the subclass defines; empty by default. */
    virtual void uiComponentEvent (juce::Component* control) {}
};

//==============================================================================
/** The one report of a control to its owner: "this control changed". */
class SxControlChangedCallback
{
public:
    virtual ~SxControlChangedCallback() = default;

    /** The control's value or state changed. */
    virtual void controlChanged (juce::Component* control) = 0;
};
