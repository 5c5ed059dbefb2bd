#pragma once

#include "widgets/base/SxComponent.h"

#include <vector>

class SxImageComponent;

/** A captioned row holding one or two canvas-tool buttons on a divider picture. */
class SxToolHoldingComponent : public SxComponent
{
public:
    /** With no first tool only the name is set up. The tools become children of the
        divider picture (owned with it). */
    SxToolHoldingComponent (const juce::String& name, const juce::String& captionText,
                            juce::Component* firstTool, juce::Component* secondTool);

    /** Reserved; does nothing. */
    virtual void reservedHook() {}

    /** The tool buttons: children of the divider picture, owned by their tool owner
        (the layer), so the row detaches them rather than deleting them. */
    std::vector<juce::Component*> heldTools;
    /** The divider picture the tools sit on (a child). */
    SxImageComponent* divider = nullptr;
};
