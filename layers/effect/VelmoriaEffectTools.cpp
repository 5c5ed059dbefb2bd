// The painting effect's canvas tools: made through the installed tool factory when
// the effect's controls show, forgotten (the layer deletes them) when they go.

#include "layers/effect/VelmoriaEffect.h"

#include "layers/LayerCallback.h"
#include "layers/LayerControls.h"
#include "layers/LayerToolFactory.h"

#include "core/system/SharedRandom.h"

#include <cctype>

namespace
{
    const juce::Colour resetColours[4] { juce::Colour (119, 119, 119), juce::Colour (99, 99, 99),
                                         juce::Colour (119, 119, 119), juce::Colour (99, 99, 99) };
    const juce::Colour applyColours[4] { juce::Colour (79, 195, 212), juce::Colour (79, 195, 212),
                                         juce::Colour (81, 196, 212), juce::Colour (61, 176, 192) };

    // The value is passed by reference so that the slider works on the caller's variable, here a
    // field of the shared brush settings. The range starts at 10 unless a minimum is given, and
    // moves in steps of 1.
    LayerControlSpec brushSizeSlider (const juce::String& id, const juce::String& label, float& value,
                                      double maximum, double minimum = 10.0)
    {
        auto spec = LayerControlSpec::slider (id, label, value, "Changes the diameter of the brush", minimum, maximum, 1.0);
        spec.kind = LayerControlKind::brushSizeSlider;
        return spec;
    }

    /** The slider shows the effect's own brush while it moves. */
    LayerControlSpec previewedBy (BrushPreviewProvider& effect, bool strokeSample, LayerControlSpec spec)
    {
        // The spec holds only a pointer to the provider, so the provider has to outlive any use of
        // the spec.
        spec.brushPreview = &effect;
        spec.previewStrokeSample = strokeSample;
        spec.previewFineScale = false;
        return spec;
    }

    LayerControlSpec resetButton (const juce::String& id, const juce::String& text, const juce::String& tooltip)
    {
        return LayerControlSpec::button (id, text, tooltip, resetColours[0], resetColours[1], resetColours[2], resetColours[3]);
    }

    LayerControlSpec markButton (const juce::String& id, const juce::String& mark, const juce::String& tooltip)
    {
        // The four colours stay at their defaults because the kind is switched to an image button
        // right after.
        auto spec = LayerControlSpec::button (id, mark, tooltip, {}, {}, {}, {});
        spec.kind = LayerControlKind::imageButton;
        return spec;
    }

    /** A descendant of the component with the ID (depth first), or null. */
    juce::Component* findDescendant (juce::Component& root, const juce::String& id)
    {
        for (auto* child : root.getChildren())
        {
            if (child->getComponentID() == id)
                return child;
            if (auto* found = findDescendant (*child, id))
                return found;
        }
        return nullptr;
    }

}

// Builds the strip in dependent steps: the base strip first, then the tools, then the option
// controls inside the tools' panels, then the enabled states of those controls, and last the
// selection. The tools must exist before their panels can be filled, and the panels must be filled
// before findControl is asked for the ellipse buttons.
juce::Component* VelmoriaEffect::createToolStrip()
{
    Layer::createToolStrip();
    auto& shared = sharedManualBrush();

    // Size and opacities come from the shared brush settings rather than from this effect, so they
    // carry over when the controls are torn down and built again.
    const BrushToolPair pair = addBrushToolPair (*this, manualEdits, 0.2f, shared.brushSize, shared.paintOnOpacity,
                                                 shared.paintOffOpacity,
                                                 "Add back in the effect that was removed (B)",
                                                 "Remove the effect on specific parts of the image (E)");
    toolStrip.setBrushTools (pair.brushOn, pair.brushOff);

    LayerToolSpec light;
    light.kind = LayerToolKind::light;
    light.name = "lightTool";
    light.tooltip = "Drag light around to move light and shadow direction. Use sub-menus to edit, delete and clone a "
                    "selected light. Click anywhere on the desktop area to hide and show lights.";
    light.lightCallback = &lightEdits;
    light.shading = shading.get();
    light.hideLightHandles = true;
    // The raw pointer is noted before release() empties the unique_ptr. After addTool it is only a
    // way to reach the tool, not ownership, and destroyControls clears it again.
    if (auto tool = createLayerTool (light))
    {
        lightTool = tool.get();
        addTool (tool.release(), true);
    }

    // Effects whose traits have no ellipse tool skip this block, so the code below and the key
    // handling have to cope with a null ellipseTool.
    if (traits().ellipseTool)
    {
        LayerToolSpec ellipse;
        ellipse.kind = LayerToolKind::ellipse;
        ellipse.name = "ellipseTool";
        ellipse.tooltip = "Show or hide the detail tool ellipse. Move and resize the ellipse to an area where fine detail "
                          "or focus is needed (D)";
        ellipse.ellipseCallback = &ellipseEdits;
        if (auto tool = createLayerTool (ellipse))
        {
            ellipseTool = tool.get();
            addTool (tool.release(), true);
        }
    }

    toolStrip.updateBrushTools();
    // The light tool is left out because describeToolOptions has no controls for it. A tool
    // without an options panel, or with an empty description, is passed over.
    if (auto* factory = getLayerControlFactory())
        for (LayerTool* tool : { brushOnTool, brushOffTool, ellipseTool })
            if (tool != nullptr && tool->getOptionsPanel() != nullptr)
            {
                std::vector<LayerControlSpec> controls;
                describeToolOptions (tool, controls);
                if (! controls.empty())
                    factory->fillToolOptions (*tool->getOptionsPanel(), controls, *this);
            }
    // Deleting and the detail size need at least one ellipse. Adding stops at the tool's maximum:
    // with a maximum of 4, three ellipses leave the button enabled (3 < 4) and four disable it.
    // Without an ellipse tool there is no limit to ask for, so the add button stays enabled.
    if (auto* remove = controlRows.findControl ("removeEllipseTool"))
        remove->setEnabled (! focusEllipses.empty());
    if (auto* add = controlRows.findControl ("addEllipseTool"))
        add->setEnabled (ellipseTool == nullptr || (int) focusEllipses.size() < ellipseTool->getMaximumEllipses());
    if (auto* detail = controlRows.findControl ("detailBrushSizeSlider"))
        detail->setEnabled (! focusEllipses.empty());
    // The paint-on brush is the starting choice, and the remembered flags then decide in a fixed
    // order: paint on, paint off, and the ellipse tool only when neither brush flag is set.
    reselectLayerTool (*this, brushOnTool);
    if (shared.paintOnSelected)
        reselectLayerTool (*this, brushOnTool);
    else if (shared.paintOffSelected)
        reselectLayerTool (*this, brushOffTool);
    else if (shared.ellipseToolWasSelected && ellipseTool != nullptr && owner != nullptr)
    {
        // The selection is emptied first so that the ellipse tool is chosen from a state with no
        // other tool selected.
        owner->selectTool (nullptr);
        owner->selectTool (ellipseTool);
    }
    updateControls();
    return getPanel();
}

// Picks one of three layouts: the ellipse controls, the compact brush bar or the full brush bar.
// Null and tools other than the ellipse and the two brushes leave the vector untouched, which the
// caller takes as nothing to fill. The first two layouts replace the vector's content while the
// full bar appends to it, so callers should pass an empty one.
void VelmoriaEffect::describeToolOptions (LayerTool* tool, std::vector<LayerControlSpec>& controls)
{
    auto& shared = sharedManualBrush();
    using Spec = LayerControlSpec;
    // The null test matters: ellipseTool is itself null when the effect has none, and a null tool
    // would then match it.
    if (tool != nullptr && tool == ellipseTool)
    {
        auto detail = Spec::slider ("detailBrushSizeSlider", "Detail Size:", look.detailBrushSize,
                                    "Change the brush size on the area inside the ellipse");
        auto apply = Spec::button ("applyEllipseButton", "Apply",
                                   "Apply your ellipse changes to the image. You can also see the changes by changing any "
                                   "other control in the adjust area.",
                                   applyColours[0], applyColours[1], applyColours[2], applyColours[3]);
        controls = { Spec::caption ("Add Detail", "Add Detail:").at ("0, 4, left + 90, top + 23"),
                     markButton ("addEllipseTool", "+", "Add a detail tool ellipse or several. Move and resize each ellipse "
                                                        "to the area where fine detail or focus is needed.")
                         .at ("52, 2, left + 52, top + 27"),
                     Spec::caption ("Delete Detail", "Delete Detail:").at ("103, 4, left + 99, top + 23"),
                     markButton ("removeEllipseTool", "-", "Use this to delete the detail tool ellipse(s)")
                         .at ("167, 2, left + 50, top + 27"),
                     detail.at ("212, -1, left + 190, top + 50"),
                     apply.at ("412, 6, left + 75, top + 18") };
        return;
    }
    const bool on = tool != nullptr && tool == brushOnTool;
    if (! on && (tool == nullptr || tool != brushOffTool))
        return;
    // These suffixes keep the IDs of the two brushes' controls apart, for example clearButton1 and
    // manualBrushOpacitySliderPaintOn against clearButton2 and manualBrushOpacitySliderPaintOff.
    const juce::String n = on ? "1" : "2";
    const juce::String paint = on ? "PaintOn" : "PaintOff";

    if (traits().compactMaskBar)
    {
        // Each brush has its own opacity, while both edit the same shared brush size.
        auto opacity = Spec::slider ("manualBrushOpacitySlider" + paint, {},
                                     on ? shared.paintOnOpacity : shared.paintOffOpacity,
                                     "Changes the opacity of the brush", 0.0, 1.0, 0.01);
        opacity.kind = LayerControlKind::plainSlider;
        // Position strings may refer to another control by its ID, as in "brushOpacityLabel1.right
        // + 5". The ID in the string must match the one given to that control, so renaming one
        // means changing the other.
        controls = { Spec::caption ("brushSize", "Brush Size:").at ("0, 4, left + 190, top + 23"),
                     previewedBy (brushPreview, true, brushSizeSlider ("manualBrushSizeSlider", {}, shared.brushSize, 250.0))
                         .at ("65, 6, left + 150, top + 21"),
                     Spec::caption ("brushOpacityLabel" + n, "Opacity:").at ("220, 3, left + 50, top + 23"),
                     opacity.at ("brushOpacityLabel" + n + ".right + 5, 6, left + 150, top + 21"),
                     resetButton ("clearButton" + n, "Clear", "Clears entire image")
                         .at ("manualBrushOpacitySlider" + paint + ".right + 5, 3, left + 55, top + 23") };
        return;
    }

    const juce::String label = on ? "brushAreaLabel" : "brushOffAreaLabel";
    const juce::String size = "manualBrushSizeSlider" + paint;
    controls.push_back (Spec::caption (label, "Brush Dabs:").at ("5, 4, left + 70, top + 24"));
    // The full bar limits the paint-on dab to 175 but the paint-off dab to 250, and only the
    // paint-on slider gets the brush preview.
    auto manual = brushSizeSlider (size, {}, shared.brushSize, on ? 175.0 : 250.0);
    controls.push_back ((on ? previewedBy (brushPreview, true, manual) : manual).at (label + ".right + 5, 6, left + 110, top + 21"));
    // The reset button sits to the right of the last slider. That is the dab slider for paint off,
    // and the stroke size slider added below for paint on.
    juce::String resetAnchor = size;
    if (on)
    {
        // This slider sets the size of the painted strokes, not of the dab area, so its range
        // comes from the effect's traits.
        controls.push_back (previewedBy (brushPreview, false, brushSizeSlider ("multiBrushSizeSliderPaintOn", "Brush Size:",
                                                                        shared.multiBrushSize, traits().maxStrokeSize,
                                                                        traits().minStrokeSize))
                                .at (size + ".right + 5, -1, left + 160, top + 50"));
        resetAnchor = "multiBrushSizeSliderPaintOn";
    }
    controls.push_back (resetButton ("clearButton" + n, "Reset", "Resets and removes all the manual strokes")
                            .at (resetAnchor + ".right + 7, 5, left + 55, top+20"));
}

// Stores the brush selection in the shared settings, where createToolStrip finds it the next time,
// and then lets go of the tools. The brush flags have to be read before selectTool (nullptr)
// clears the selection.
void VelmoriaEffect::destroyControls()
{
    auto& shared = sharedManualBrush();
    if (brushOnTool != nullptr)
        shared.paintOnSelected = brushOnTool->isSelected();
    if (brushOffTool != nullptr)
        shared.paintOffSelected = brushOffTool->isSelected();
    if (owner != nullptr && (brushOnTool != nullptr || brushOffTool != nullptr))
        owner->selectTool (nullptr);
    shared.ellipseToolWasSelected = ellipseTool != nullptr && ellipseTool->isSelected();
    if (ellipseTool != nullptr && owner != nullptr)
        owner->selectTool (nullptr);
    // The pointers are dropped before the base class tears the controls down, so none is left
    // pointing at a deleted tool. Later calls see null and skip the tools.
    brushOnTool = brushOffTool = lightTool = ellipseTool = nullptr;
    liveStroke = false;
    SubLayer::destroyControls();
}

// Handles the bracket keys for the brush size and B, E and D for the tools. It returns true only
// when a bracket changed the size; after a letter it returns false, so the key is still offered to
// other handlers. While a stroke is being painted, nothing is handled.
bool VelmoriaEffect::keyPressed (const juce::KeyPress& key)
{
    if (liveStroke)
        return false;
    const int raw = key.getKeyCode();
    if ((raw == '[' || raw == ']') && brushOnTool != nullptr && brushOffTool != nullptr)
    {
        // The compact bar uses one slider ID for both brushes, so both pointers name the same
        // slider. The full bar has two, and both must be present.
        const bool compact = traits().compactMaskBar;
            auto* onSlider = toolStrip.findToolSlider (compact ? "manualBrushSizeSlider" : "manualBrushSizeSliderPaintOn");
        auto* offSlider = compact ? onSlider : toolStrip.findToolSlider ("manualBrushSizeSliderPaintOff");
        if (onSlider == nullptr || offSlider == nullptr)
            return false;
        const float lo = (float) onSlider->getMinimum(), hi = (float) onSlider->getMaximum();
        // A step is 5% of the slider's maximum, cut to a whole number: 175 gives 8.75 and so 8,
        // 250 gives 12.
        const float step = (float) (int) (hi * 0.05f);
        auto& shared = sharedManualBrush();
        if (raw == '[')
        {
            // The exact comparison works because the clamp below lands on the limit itself. With a
            // minimum of 10 and a step of 8, a size of 14 becomes max (10, 6) = 10, and the next
            // press stops here.
            if (shared.brushSize == lo)
                return false;
            shared.brushSize = std::max (lo, shared.brushSize - step);
        }
        else
        {
            if (shared.brushSize == hi)
                return false;
            shared.brushSize = std::min (hi, shared.brushSize + step);
        }
        toolStrip.updateBrushTools();
        // The list covers the IDs of both bar layouts, so the sliders follow the new size
        // whichever one is in use.
        for (auto* id : { "manualBrushSizeSlider", "manualBrushSizeSliderPaintOn", "manualBrushSizeSliderPaintOff" })
            toolStrip.showOnToolSliders (id, shared.brushSize);
        // Reached only after a real change, so pressing a bracket at the limit adds no undo state.
        pushUndoState();
        return true;
    }
    // Upper-casing lets b and B select the same tool. A letter whose tool does not exist gives
    // null and is ignored.
    const int code = std::toupper (raw);
    LayerTool* tool = code == 'B' ? brushOnTool : code == 'E' ? brushOffTool : code == 'D' ? ellipseTool : nullptr;
    if (tool != nullptr && ! tool->isSelected() && owner != nullptr)
        owner->selectTool (tool);
    return false;
}
