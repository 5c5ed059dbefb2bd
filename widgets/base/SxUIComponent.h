#pragma once

#include "widgets/base/SxComponent.h"

#include <vector>

/** A component that holds bound widgets: update reloads every one of them, at any
    depth. */
class SxUIComponent : public SxComponent
{
public:
    /** A component with that name and no UI callback. */
    explicit SxUIComponent (const juce::String& name = {});

    /** Calls update on every descendant that is an SxUpdateComponent, in the order
        of collectDescendants; other descendants are skipped. */
    void update() override;

    /** The descendants of a component: its children from the last to the first,
        then, for each child from the last to the first, that child's descendants
        collected the same way. */
    static std::vector<juce::Component*> collectDescendants (juce::Component& root);

    /** Calls update on the SxUpdateComponents among the component's descendants. A
        descendant deleted by an earlier update is skipped. */
    static void updateDescendants (juce::Component& root);

    /** Not owned; null at construction. */
    SxUIComponentCallback* uiCallback = nullptr;
};

//==============================================================================
/** A component whose owner paints it through a callback. */
class SxPaintComponent : public SxComponent
{
public:
    /** The callback is required and never replaced. */
    SxPaintComponent (const juce::String& name, SxPaintComponentCallback& paintCallback);

    /** Hands the painting to the callback. */
    void paint (juce::Graphics& g) override;

private:
    SxPaintComponentCallback& paintCallback;
};
