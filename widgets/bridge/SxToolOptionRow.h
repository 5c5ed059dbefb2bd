#pragma once

#include "layers/LayerControls.h"
#include "widgets/base/SxUIComponent.h"

#include <memory>
#include <vector>

class Layer;
class SxLayerControlBridge;

/** The controls of a canvas tool's option strip (brush sizes, opacities, the Reset
    and Clear buttons, the ellipse buttons): built from the layer's descriptions,
    each placed by its relative bounds, filling the tool's options panel. Sliders
    and buttons report to the layer as their listener, like a page's controls; the
    row's update reloads every bound control. Owned by the options panel. */
class SxToolOptionRow : public SxUIComponent
{
public:
    /** Builds the controls (kinds a tool row has no use for are skipped). */
    SxToolOptionRow (const std::vector<LayerControlSpec>& controls, Layer& owner);
    ~SxToolOptionRow() override;

    /** The control of the ID, or null. */
    juce::Component* findControl (const juce::String& id) const;

    /** A picture of a tool-strip button with a mark ("+", "-") in its middle, lit
        when down. */
    static juce::Image markButtonPicture (const juce::String& mark, int width, int height, bool down);

private:
    juce::Component* buildControl (const LayerControlSpec& spec, Layer& owner);

    std::unique_ptr<SxLayerControlBridge> bridge;
    std::vector<std::pair<juce::String, juce::Component*>> controls;   // children, by ID
};
