#include "widgets/tabs/SxToolTabController.h"

#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "layers/LayerTool.h"
#include "widgets/base/WidgetImages.h"

#include <algorithm>

namespace
{
    constexpr int kToolStep = 39;

    /** The thin divider between the tool buttons and the current tool's options. */
    class ToolStripDivider : public juce::Component
    {
    public:
        ToolStripDivider() { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colour (45, 45, 45));
            g.fillRect (0, 0, 1, getHeight());
            g.setColour (juce::Colour (110, 110, 110));
            g.fillRect (1, 0, 1, getHeight());
        }
    };

    bool listsTool (const std::vector<LayerTool*>& tools, const LayerTool* tool)
    {
        return std::find (tools.begin(), tools.end(), tool) != tools.end();
    }
}

SxToolTabController::SxToolTabController (LayerManager* manager, LayerCallback* ownerToAsk)
    : SxComponent (juce::String()), layerManager (manager), owner (ownerToAsk)
{
}

SxToolTabController::~SxToolTabController()
{
    detachShownTools();
    removeAllChildren();
}

void SxToolTabController::detachShownTools()
{
    // A layer may have deleted its tools by now; a tool is alive while its button is.
    for (auto& shown : shownButtons)
        if (shown.second != nullptr)
            shown.first->setSelectionListeners (nullptr, nullptr);
    shownButtons.clear();
    shownTools.clear();
}

void SxToolTabController::rebuild (bool includeLayerTools, bool showToolControls)
{
    detachShownTools();
    removeAllChildren();
    if (toolUI != nullptr)
        toolUI->removeAllChildren();

    std::vector<LayerTool*> shared = sharedTools;
    Layer* layer = nullptr;
    if (layerManager != nullptr && layerManager->getSelectedLayers().size() == 1)
        layer = layerManager->getSelectedLayer();
    std::vector<LayerTool*> layerTools = layer != nullptr ? layer->getTools() : std::vector<LayerTool*>();

    if (shared.empty() && layerTools.empty())
    {
        currentTool = nullptr;
        return;
    }

    // Keep the current tool when it is shared or one of this layer's tools (its last
    // tool not compared), else pick the layer's active tool, the default tool or the
    // layer's first tool.
    const bool keep = currentTool != nullptr
                   && (listsTool (shared, currentTool)
                       || (layerTools.size() > 1
                           && std::find (layerTools.begin(), layerTools.end() - 1, currentTool) != layerTools.end() - 1));
    if (! keep)
        currentTool = nullptr;
    if (layer != nullptr && layer->getActiveTool() != nullptr && (currentTool == nullptr || ! currentTool->isSelected()))
        currentTool = layer->getActiveTool();
    if (currentTool == nullptr)
        currentTool = defaultTool != nullptr ? defaultTool : (layerTools.empty() ? nullptr : layerTools.front());

    int x = 0;
    auto place = [this, &x] (LayerTool* tool)
    {
        auto* button = tool->getToolButton();
        if (button == nullptr)
            return;
        setOwnedElsewhere (*button);
        addAndMakeVisible (button);
        tool->setSelectionListeners (this, nullptr);
        setRelativeBounds (*button, juce::String (x) + ", 3, left + 24, top + 24");
        shownTools.push_back (tool);
        shownButtons.emplace_back (tool, button);
        x += kToolStep;
    };
    for (LayerTool* tool : shared)
        place (tool);
    if (includeLayerTools)
        for (LayerTool* tool : layerTools)
            place (tool);

    // The divider and the options follow the next free slot.
    const int next = x;
    if (divider == nullptr)
        divider = std::make_unique<ToolStripDivider>();
    setOwnedElsewhere (*divider);
    addAndMakeVisible (divider.get());
    setRelativeBounds (*divider, juce::String (next + 3) + ", 3, left + 2, top + 23");

    toolUI = std::make_unique<SxComponent> ("toolInsideUIComponent");
    toolUI->setComponentID ("toolInsideUIComponent");
    setOwnedElsewhere (*toolUI);
    addChildComponent (toolUI.get());
    // The options end where the strip does, so a bar can fit what is in view.
    setRelativeBounds (*toolUI, juce::String (next + 23) + ", 0, parent.width, top + 24 + 3");
    toolUI->setVisible (showToolControls);

    if (currentTool != nullptr)
    {
        if (owner != nullptr)
            owner->selectTool (currentTool);
        if (auto* options = currentTool->getOptionsPanel())
            showToolOptions (*options);
    }
    if (blocking != nullptr)
    {
        addAndMakeVisible (blocking.get());
        blocking->toFront (false);
    }
}

void SxToolTabController::toolSelectionChanged (LayerTool* tool, bool selected)
{
    if (toolUI == nullptr || tool == nullptr)
        return;
    toolUI->removeAllChildren();
    if (! selected)
        return;
    if (listsTool (sharedTools, tool))
        currentTool = tool;
    if (auto* options = tool->getOptionsPanel())
        showToolOptions (*options);
}

void SxToolTabController::showToolOptions (juce::Component& options)
{
    setOwnedElsewhere (options);
    toolUI->addAndMakeVisible (&options, 0);
    // A bar shown before in an earlier options area (the strip is made again with
    // every layer chosen) takes the size of this one, so that its layout fits it.
    dropRelativeBounds (options);
    setRelativeBounds (options, "0, 0, left + parent.width, top + parent.height");
}

void SxToolTabController::sxSetEnabled (bool shouldBeEnabled)
{
    blocking.reset();
    if (! shouldBeEnabled)
    {
        blocking = std::make_unique<SxComponent> ("blockingComponent");
        setOwnedElsewhere (*blocking);
        addAndMakeVisible (blocking.get());
        setRelativeBounds (*blocking, "0, 0, left + parent.width, top + parent.height");
        blocking->toFront (false);
    }
    setEnabled (shouldBeEnabled);
}
