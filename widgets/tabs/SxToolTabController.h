#pragma once

#include "layers/SxToolCallback.h"
#include "widgets/base/SxComponent.h"
#include "widgets/tabs/SxMainTabController.h"

#include <memory>
#include <utility>
#include <vector>

class LayerCallback;
class LayerManager;
class LayerTool;

/** The strip of the main window with the canvas-tool buttons (24 x 24 each): first
    the tools the main component shares between all layers, then the tools of the
    selected layer, a thin divider and, right of it, the options of the current
    tool. The tools belong to the main component or to their layer: the strip only
    adds and removes their buttons and option panels, never deletes them. It is the
    selection listener of every tool it shows and swaps the options when a tool is
    selected. Message thread. */
class SxToolTabController : public SxComponent,
                            public SxToolCallback,
                            public SxControlChangedCallback,
                            public SxMainTabControllerCallback
{
public:
    /** A strip over the stack's selection; owner is asked to make tools current
        (neither is owned). */
    SxToolTabController (LayerManager* layerManager, LayerCallback* owner);
    ~SxToolTabController() override;

    /** The tools shared by every layer (the main component's; not owned), in order. */
    void setSharedTools (std::vector<LayerTool*> tools)       { sharedTools = std::move (tools); }
    /** The main component's default tool (not owned; null for none). */
    void setDefaultTool (LayerTool* tool)                     { defaultTool = tool; }

    /** Lays the strip out again: the shared tools, then (with includeLayerTools and
        exactly one selected layer) that layer's tools, the divider and the options
        container (shown when showToolControls); keeps or picks the current tool and
        asks the owner to make it current. */
    virtual void rebuild (bool includeLayerTools, bool showToolControls);

    /** Shows the selected tool's options; a shared tool also becomes the current tool. */
    void toolSelectionChanged (LayerTool* tool, bool selected) override;

    void controlChanged (juce::Component*) override           {}
    void mainTabChanged() override                            {}

    /** Disabling covers the strip with a "blockingComponent" that takes its clicks. */
    void sxSetEnabled (bool shouldBeEnabled) override;

    /** The strip's current tool (not owned; null when none). */
    LayerTool* getCurrentTool() const noexcept                { return currentTool; }
    /** The container of the current tool's options ("toolInsideUIComponent"), or null. */
    juce::Component* getToolOptionsContainer() const noexcept { return toolUI.get(); }
    /** The tools whose buttons the strip shows, left to right. */
    const std::vector<LayerTool*>& getShownTools() const noexcept { return shownTools; }

private:
    /** Puts the tool's option bar into the options area, sized to it. */
    void showToolOptions (juce::Component& options);
    void detachShownTools();

    LayerManager* layerManager = nullptr;
    LayerCallback* owner = nullptr;
    std::vector<LayerTool*> sharedTools, shownTools;
    std::vector<std::pair<LayerTool*, juce::Component::SafePointer<juce::Component>>> shownButtons;
    LayerTool* defaultTool = nullptr;
    LayerTool* currentTool = nullptr;
    std::unique_ptr<juce::Component> divider, toolUI, blocking;

    JUCE_DECLARE_NON_COPYABLE (SxToolTabController)
};
