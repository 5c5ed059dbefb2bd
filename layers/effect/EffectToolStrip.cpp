/*
 * Carries values and button presses from the effect's controls to its canvas tools. Brush sizes
 * and opacities come from the shared manual brush, and option sliders are found by component ID in
 * the tools' panels. The ellipse buttons edit the focus ellipses through the ellipse tool, then
 * refresh the controls, select the tool and push an undo state. The tool pointers may be null, so
 * they are tested before use.
 */
#include "layers/effect/EffectToolStrip.h"

#include "layers/effect/VelmoriaEffect.h"
#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"

#include "core/system/SharedRandom.h"

namespace
{
    // Walks the tree depth first, testing a child before its own children; root itself is not
    // tested. The order matters to findToolSlider, which takes the first match.
    void collectSliders (juce::Component& root, const juce::String& id, std::vector<juce::Slider*>& found)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                if (slider->getComponentID() == id)
                    found.push_back (slider);
            collectSliders (*child, id, found);
        }
    }
}

void EffectToolStrip::setBrushTools (LayerTool* brushOn, LayerTool* brushOff) noexcept
{
    effect.brushOnTool = brushOn;
    effect.brushOffTool = brushOff;
}

bool EffectToolStrip::handleEllipseButton (const juce::String& id)
{
    if (effect.ellipseTool == nullptr || (id != "addEllipseTool" && id != "removeEllipseTool"))
        return false;
    const int maximum = effect.ellipseTool->getMaximumEllipses();
    if (id == "addEllipseTool")
    {
        if ((int) effect.focusEllipses.size() >= maximum)
            return true;   // full: nothing at all
        // Leaves the new ellipse as the only selected one, so a press of the delete button acts on
        // it.
        effect.ellipseEdits.deselectAll();
        const auto* working = effect.owner != nullptr ? effect.owner->getWorkingImage() : nullptr;
        const int W = working != nullptr ? working->width : (effect.outputImage != nullptr ? effect.outputImage->width : 0);
        const int H = working != nullptr ? working->height : (effect.outputImage != nullptr ? effect.outputImage->height : 0);
        SxEllipse ellipse;
        // The working image sets the size, or else the last output. A 1000 by 800 picture gives
        // centre 500, 400 and radii 200, 160.
        ellipse.center = { (float) (W / 2), (float) (H / 2), 1.0f, 0.0f, 0.0f, 0.0f };
        ellipse.radii = { (float) (W / 5), (float) (H / 5), 1.0f, 0.0f, 0.0f, 0.0f };
        // A draw from 0 to 1 becomes a slight tilt between -0.1 and 0.1; updateTrig has to follow
        // once the rotation is set.
        ellipse.rotation = systemRandomFloat() * 0.2 - 0.1;
        ellipse.inner = 0.4;
        ellipse.selected = true;
        ellipse.updateTrig();
        effect.ellipseTool->addEllipse (ellipse);
    }
    else
        effect.ellipseTool->deleteSelectedEllipse (true);

    effect.updateControls();
    // The count has changed by now, so adding is barred at the maximum, and deleting and the
    // detail size are barred with no ellipse left.
    if (auto* add = effect.controlRows.findControl ("addEllipseTool"))
        add->setEnabled ((int) effect.focusEllipses.size() < maximum);
    for (auto* dependent : { "removeEllipseTool", "detailBrushSizeSlider" })
        if (auto* c = effect.controlRows.findControl (dependent))
            c->setEnabled (! effect.focusEllipses.empty());
    effect.ellipseTool->showOverlay();
    if (! effect.ellipseTool->isSelected() && effect.owner != nullptr)
    {
        effect.owner->selectTool (nullptr);
        effect.owner->selectTool (effect.ellipseTool);
    }
    effect.pushUndoState();
    if (effect.owner != nullptr)
        effect.owner->repaintCanvas();
    // Deleting asks for a new render, while adding only repaints the canvas.
    if (id == "removeEllipseTool")
        effect.requestRender (nullptr);
    return true;
}

juce::Slider* EffectToolStrip::findToolSlider (const juce::String& id) const
{
    std::vector<juce::Slider*> sliders;
    for (LayerTool* tool : effect.getTools())
        if (auto* options = tool->getOptionsPanel())
            collectSliders (*options, id, sliders);
    return sliders.empty() ? nullptr : sliders.front();
}

void EffectToolStrip::showOnToolSliders (const juce::String& id, double value)
{
    std::vector<juce::Slider*> sliders;
    for (LayerTool* tool : effect.getTools())
        if (auto* options = tool->getOptionsPanel())
            collectSliders (*options, id, sliders);
    // Sends no notification, so showing a value does not set off the sliders' listeners as a
    // user's drag would.
    for (auto* slider : sliders)
        slider->setValue (value, juce::dontSendNotification);
}

void EffectToolStrip::updateBrushTools()
{
    const auto& shared = sharedManualBrush();
    // Both tools share one size but keep separate opacities, set below.
    for (LayerTool* tool : { effect.brushOnTool, effect.brushOffTool })
        if (tool != nullptr)
            tool->setBrushSize (shared.brushSize);
    if (effect.brushOnTool != nullptr)
        effect.brushOnTool->setBrushOpacity (shared.paintOnOpacity);
    if (effect.brushOffTool != nullptr)
        effect.brushOffTool->setBrushOpacity (shared.paintOffOpacity);
}
