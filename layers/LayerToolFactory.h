#pragma once

#include "layers/LayerTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Layer;
class SxBrushLineToolCallback;
class SxEllipseToolCallback;
class SxLightToolCallback;
class SxPlacementToolCallback;
class SxShading;

/** The kinds of canvas tool a layer or the program asks for. */
enum class LayerToolKind
{
    brushLine,   ///< paints mask strokes through an SxBrushLineToolCallback
    ellipse,     ///< edits the focus ellipses of an SxEllipseToolCallback
    light,       ///< drags the lights of a shading for an SxLightToolCallback
    pan,         ///< pans and zooms the canvas view
    placement,   ///< selects, moves, scales and turns the placements of an SxPlacementToolCallback
    centreResizePlacement   ///< one placement at a time, scaled and turned about its centre
};

/** What a tool is made from: its kind, its component name, the callback of its
    kind (not owned; set for the kind asked for) and its starting values. */
struct LayerToolSpec
{
    LayerToolKind kind = LayerToolKind::brushLine;
    juce::String name;                                   ///< "brushOnTool", "brushOffTool", "ellipseTool", "lightTool", "panTool"
    juce::String tooltip;                                ///< shown over the tool's button

    // Brush line tools
    SxBrushLineToolCallback* brushCallback = nullptr;
    bool shouldErase = false;                            ///< the brush-off tool removes from the mask
    float brushSize = 40.0f;                             ///< diameter in image pixels
    float brushOpacity = 0.5f;
    float brushSoftness = 1.0f;

    // Ellipse tool
    SxEllipseToolCallback* ellipseCallback = nullptr;

    // Light tool
    SxLightToolCallback* lightCallback = nullptr;
    SxShading* shading = nullptr;                        ///< the lights the tool edits
    bool hideLightHandles = false;                       ///< bulbs can only be selected and dragged

    // Placement tools
    SxPlacementToolCallback* placementCallback = nullptr;
    bool emptyClickClearsSelection = true;               ///< a press on empty canvas toggles the selection
    bool liveReports = false;                            ///< centre-resize: a report after every drag step and nudge

    /** Light and placement tools: a reset button on the tool's own panel reports its
        clicks here ("resetLightButton" for a light tool, "resetImageToolButton" for
        a placement tool); none when null. Not owned. */
    juce::Button::Listener* resetButtonListener = nullptr;
};

/** Makes the canvas tools. The layers and the program ask the one installed
    factory for their tools and own what they get; the tools library implements
    it and the program installs it at start-up (setLayerToolFactory). Without a
    factory no tools are made and layers work without them. Message thread. */
class LayerToolFactory
{
public:
    /** Not deleted through this interface by its users. */
    virtual ~LayerToolFactory() = default;

    /** A new tool of the spec's kind; null when the spec lacks what its kind needs. */
    virtual std::unique_ptr<LayerTool> createTool (const LayerToolSpec& spec) = 0;
};

/** Installs the tool factory (null uninstalls it). The caller keeps ownership. */
void setLayerToolFactory (LayerToolFactory* factory);

/** The installed tool factory, or null. */
LayerToolFactory* getLayerToolFactory();

/** A tool from the installed factory; null without one. */
std::unique_ptr<LayerTool> createLayerTool (const LayerToolSpec& spec);

/** The brush-on and brush-off tools of a masked layer (owned by the layer's tool list). */
struct BrushToolPair
{
    LayerTool* brushOn = nullptr;
    LayerTool* brushOff = nullptr;
};

/** Makes "brushOnTool" and "brushOffTool" for the callback with the softness, size
    and opacities, and adds both to the layer's tools (Layer::addTool, made active);
    both null without a factory. */
BrushToolPair addBrushToolPair (Layer& layer, SxBrushLineToolCallback& callback, float softness, float size,
                                float brushOnOpacity, float brushOffOpacity,
                                const juce::String& brushOnTooltip, const juce::String& brushOffTooltip);

/** Makes the tool current through the layer's owner as a tool strip's first
    selection does: no tool, then the tool, which also becomes the layer's active tool. */
void reselectLayerTool (Layer& layer, LayerTool* tool);
