#pragma once

#include <juce_core/juce_core.h>

namespace juce { class Component; }
class SxImageRgbaBytes;
class SxToolCallback;
struct SxEllipse;

/** What the layer model needs of a canvas tool. The canvas tools of the tools
    library derive from it; a layer owns its tools through this interface and
    deletes them. The tools are made by the installed LayerToolFactory. */
class LayerTool
{
public:
    /** Tools are deleted through this interface. */
    virtual ~LayerTool() = default;

    /** Whether the tool is the selected (current) tool of the canvas. */
    virtual bool isSelected() const = 0;

    /** The tool's component name ("brushOnTool", "ellipseTool" ...); empty by default. */
    virtual juce::String getToolName() const                  { return {}; }

    /** The button a tool strip places for the tool (owned by the tool); null by default. */
    virtual juce::Component* getToolButton()                  { return nullptr; }

    /** The options panel of the tool that a tool strip shows while the tool is
        current (owned by the tool); null by default. */
    virtual juce::Component* getOptionsPanel()                { return nullptr; }

    /** The listeners told of every selection change (not owned; null for none): the
        primary one is the tool strip's, the secondary one an add-on's. Nothing by default. */
    virtual void setSelectionListeners (SxToolCallback* primary, SxToolCallback* secondary) {}

    /** Brush tools: the brush diameter in image pixels; nothing by default. */
    virtual void setBrushSize (float size)                    {}

    /** Brush tools: the brush opacity 0..1; nothing by default. */
    virtual void setBrushOpacity (float opacity)              {}

    /** Brush tools: the brush softness 0..1; nothing by default. */
    virtual void setBrushSoftness (float softness)            {}

    /** Reloads the controls of the options panel from their bound values; nothing
        by default. */
    virtual void refreshOptions()                             {}

    /** Ellipse tools: appends a selected copy of the ellipse to the owner's list
        unless it is full; nothing by default. */
    virtual void addEllipse (const SxEllipse& ellipse)        {}

    /** Ellipse tools: drops the selected ellipses (the last one only when forced);
        nothing by default. */
    virtual void deleteSelectedEllipse (bool force)           {}

    /** Ellipse tools: how many ellipses the tool lets the owner's list hold; 0 by default. */
    virtual int getMaximumEllipses() const                    { return 0; }

    /** Shows the tool's canvas drawing again after a click on empty canvas hid it;
        nothing by default. */
    virtual void showOverlay()                                {}

    /** Placement tools: shows the image stretched over the picture on the canvas
        view while set (retained; its owner may refill it and set it again), and
        null clears it; the preview a layer draws while its placement is dragged.
        Nothing by default. */
    virtual void setOverlayImage (SxImageRgbaBytes* image)    {}
};
