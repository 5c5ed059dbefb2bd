/*
 * Puts the two line brushes of a stroke-based mask, a reset button and two sliders into an effect
 * panel, and saves brush size, opacity and chosen tool. Size and opacity live in sharedBrush: the
 * sliders, the bracket keys and loaded settings change them there, and both tools are then given
 * copies. The tools are built once, whether the panel or createTools asks first, and
 * toolsHandedToLayer records who must delete them. While the panel is being built, panelReady
 * stays false so that selection callbacks can't overwrite the saved choice.
 */
#include "optional/ui/addons/BrushPointListAddonEffectUI.h"

#include "optional/ui/addons/BrushMaskToolRows.h"
#include "optional/ui/sliders/SxProBrushSizeSlider.h"

#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/SettingKeyTable.h"
#include "tools/brush/SxBrushLineTool.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/layout/SxLayoutComponent.h"

BrushPointListAddonEffectUI::BrushPointListAddonEffectUI (Layer& owner, bool initialFill)
    : BrushPointListAddon (owner, initialFill)
{
}

BrushPointListAddonEffectUI::~BrushPointListAddonEffectUI()
{
    // Once handed over, the tools belong to the layer and must not be deleted here. For tools that
    // stayed with the add-on, destroyControls has already nulled both pointers if it ran, so these
    // deletes then do nothing.
    if (! toolsHandedToLayer)
    {
        delete brushOnTool;
        delete brushOffTool;
    }
}

const SettingKeyTable<BrushPointListAddonEffectUI>& BrushPointListAddonEffectUI::keys()
{
    using Key = SettingKey<BrushPointListAddonEffectUI>;
    // Built on the first call and shared by every instance, so the lambdas take the add-on as an
    // argument instead of capturing one.
    static const SettingKeyTable<BrushPointListAddonEffectUI> table { [] {
        // Size and opacity resolve to the process-wide brush, not to a member: loading one layer's
        // settings changes the brush of every add-on in the family.
        Key size { "BrisaneBrushBrushSize", [] (BrushPointListAddonEffectUI&) { return SettingField::of (sharedBrush().size); },
                   StoredAs::real };
        // Same as the initial SharedBrush::size, as the 1.0 below is for opacity.
        size.loadDefault = 120.0;
        Key opacity { "BrisaneBrushBrushOpacity",
                      [] (BrushPointListAddonEffectUI&) { return SettingField::of (sharedBrush().opacity); }, StoredAs::real };
        opacity.loadDefault = 1.0;
        Key tool { "BrisaneBrushSelectedTool", settingMember<BrushPointListAddonEffectUI, &BrushPointListAddonEffectUI::selectedTool>,
                   StoredAs::integer };
        return std::vector<Key> { size, opacity, tool };
    }() };
    return table;
}

void BrushPointListAddonEffectUI::loadSettings (const SxPropertySet& set, const LayerSaveOptions*)
{
    // Only the values change here. Existing tools take them at the next refreshToolBrushes, which
    // createTools, buildEffectPanel and controlChanged call.
    keys().load (*this, set);
}

void BrushPointListAddonEffectUI::saveSettings (SxPropertySet& set, const LayerSaveOptions*)
{
    keys().save (*this, set);
}

//==============================================================================
void BrushPointListAddonEffectUI::prepareTools (Layer*)
{
    // Both tools are built together, so testing one is enough. The guard lets createTools and
    // buildEffectPanel run in either order and use the same pair.
    if (brushOnTool != nullptr)
        return;
    auto makeTool = [this] (const char* name, bool erase, const juce::String& image, const char* bounds, const char* tooltip)
    {
        const auto mark = erase ? BrushMaskToolRows::Mark::eraser : BrushMaskToolRows::Mark::brush;
        const auto normal = BrushMaskToolRows::toolPicture (image, mark, false);
        auto* tool = new SxBrushLineTool (name, normal, normal, BrushMaskToolRows::toolPicture (image + "_active", mark, true), erase);
        tool->setBrushSoftness (0.2f);
        BrushMaskToolRows::styleTool (*tool, { name, erase, image, image + "_active", bounds, tooltip, mark });
        // Stroke steps and finished point lists come back through lineCallback and end up in the
        // inherited stroke list.
        tool->lineCallback = this;
        tool->secondaryListener = this;
        SxComponent::setOwnedElsewhere (*tool);   // a panel that shows it never deletes it
        return tool;
    };
    brushOnTool = makeTool ("brushOnTool", false, "icon_Mtab_brush_orig", "0, 0, left + 50, top + 27",
                            "Remove the effect on specific parts of the image.");
    brushOffTool = makeTool ("brushOffTool", true, "icon_Mtab_brush_restore", "48, 0, left + 50, top + 27",
                             "Add back the effect that was removed.");
    // The add-on owns the new pair until createTools passes it on.
    toolsHandedToLayer = false;
}

void BrushPointListAddonEffectUI::createTools (Layer* layer)
{
    if (noTools || layer == nullptr)
        return;
    prepareTools (layer);
    layer->addTool (brushOnTool, true);
    layer->addTool (brushOffTool, true);
    // Must follow prepareTools, which clears the flag when it builds the pair. From here on
    // neither the destructor nor this class's part of destroyControls deletes the tools.
    toolsHandedToLayer = true;
    refreshToolBrushes();
}

// Pushes the shared values to whichever tools exist; before prepareTools both pointers are null
// and nothing happens. The cursor is updated last, after the new size and opacity are set.
void BrushPointListAddonEffectUI::refreshToolBrushes()
{
    const auto& shared = sharedBrush();
    for (auto* tool : { brushOnTool, brushOffTool })
        if (tool != nullptr)
        {
            tool->setBrushSize (shared.size);
            tool->setBrushOpacity (shared.opacity);
            tool->updateCursor();
        }
}

void BrushPointListAddonEffectUI::buildEffectPanel (SxLayoutComponent& panel)
{
    auto* layer = getLayer();
    prepareTools (layer);
    // Selecting a tool further down can call toolSelectionChanged; while this is false, such a
    // call neither changes selectedTool nor notifies the layer.
    panelReady = false;

    // The name matters: controlChanged recognises the reset by it. Clicks are reported to the
    // layer, since this add-on does not register itself as a listener on the button.
    auto* reset = new SxImageButton ("resetToolButton");
    reset->setComponentID ("resetToolButton");
    const auto resetImage = getWidgetImage ("icon_Mtab_reset");
    reset->setImages (false, true, true, resetImage, 1.0f, {}, resetImage, 1.0f, {}, getWidgetImage ("icon_Mtab_reset_active"), 1.0f, {});
    if (layer != nullptr)
        reset->addListener (layer);
    reset->setTooltip ("Reset all paint strokes");

    auto* title = new SxLabel ("toolsLabel", "Brushes");
    title->setFont (juce::Font (12.0f));
    title->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    title->setSize (190, 23);
    title->setTopLeftPosition (2, 0);
    title->setJustificationType (juce::Justification::centredLeft);
    // The title's row overlaps the tool box because of the negative gap below, so the label has to
    // let clicks through.
    title->setInterceptsMouseClicks (false, false);
    panel.addRow (title, false);
    panel.setSpaceBelow (title, -22);

    auto* box = new SxImageComponent ({});
    box->setImageName ("tool_divider_3");
    box->setImagePlacement (juce::RectanglePlacement::stretchToFit);
    setRelativeBounds (*box, "-3, 15, left + 251, top + 47");
    // The box only shows the tools. They were marked as owned elsewhere when built, so removing
    // the panel leaves them alive.
    box->addAndMakeVisible (brushOnTool);
    setRelativeBounds (*brushOnTool, "62, 3, left + 24, top + 24");
    box->addAndMakeVisible (brushOffTool);
    setRelativeBounds (*brushOffTool, "114, 3, left + 24, top + 24");
    box->addAndMakeVisible (reset);
    setRelativeBounds (*reset, "167, 3, left + 24, top + 24");
    panel.addRow (box, true);
    panel.setSpaceAbove (box, 14);

    sizeSliderPro = new SxProBrushSizeSlider ("manualBrushSizeSlider02", nullptr, "Brush Size");
    // The slider works directly on the shared float. That is why controlChanged never reads a
    // slider's value and only copies sharedBrush to the tools.
    sizeSliderPro->setValuePointer (&sharedBrush().size);
    sizeSliderPro->addListener (this);
    sizeSliderPro->slider->setTooltip ("Increase the size of the brush strokes");
    sizeSliderPro->setRange (5.0, 250.0, 0.0);
    sizeSliderPro->update();
    panel.addSxRow (sizeSliderPro, false);

    opacitySliderPro = new SxLabelSliderPro ("manualBrushOpacitySlider02", nullptr, "Brush Opacity");
    opacitySliderPro->setValuePointer (&sharedBrush().opacity);
    opacitySliderPro->addListener (this);
    opacitySliderPro->slider->setTooltip ("Adjust the strength of the brush strokes");
    opacitySliderPro->update();
    panel.addSxRow (opacitySliderPro, false);

    refreshToolBrushes();

    // Any saved value other than 1 falls back to the brush-on tool.
    LayerTool* chosen = selectedTool == 1 ? brushOffTool : brushOnTool;
    if (layer != nullptr)
    {
        if (auto* owner = layer->getOwner())
            owner->selectTool (chosen);
        layer->activateTool (chosen);
    }
    panelReady = true;
}

//==============================================================================
void BrushPointListAddonEffectUI::controlChanged (juce::Component* component)
{
    // Runs for every control, not just the sliders, so the tools match the shared brush whichever
    // control reported.
    refreshToolBrushes();
    // Only the finished strokes go; filled keeps its value, so the mask returns to its base state.
    if (component != nullptr && component->getName() == "resetToolButton")
        strokes.clear();
    updateControls();
}

void BrushPointListAddonEffectUI::toolSelectionChanged (LayerTool* tool, bool selected)
{
    // Deselection is ignored: when the user switches tools, the newly selected one reports itself
    // and sets the choice.
    if (! selected || ! panelReady || tool == nullptr)
        return;
    const auto name = tool->getToolName();
    if (name == "brushOnTool")
        selectedTool = 0;
    else if (name == "brushOffTool")
        selectedTool = 1;
    if (auto* layer = getLayer())
        layer->controlChanged (tool->getToolButton());
}

bool BrushPointListAddonEffectUI::keyPressed (const juce::KeyPress& key)
{
    // Prefers the typed character and falls back to the key code when there is none. Upper-casing
    // makes "b" and "B" equal.
    const int c = juce::CharacterFunctions::toUpperCase (key.getTextCharacter() != 0 ? key.getTextCharacter()
                                                                                       : (juce::juce_wchar) key.getKeyCode());
    auto* layer = getLayer();
    auto* owner = layer != nullptr ? layer->getOwner() : nullptr;
    auto choose = [owner] (SxBrushLineTool* tool)
    {
        // A tool that is already current is not selected again. The result is false in every case,
        // so a tool key is reported as unused even when it switched tools.
        if (tool != nullptr && ! tool->isSelected() && owner != nullptr)
            owner->selectTool (tool);
        return false;
    };
    if (c == 'B' || c == 'O')
        return choose (brushOnTool);
    if (c == 'E')
        return choose (brushOffTool);

    // The step is written straight into the shared size, for example 120 to 145 for "]", and then
    // copied to both tools below. At a bound nothing changed, so the key is reported as unused.
    if (! BrushMaskToolRows::stepSizeByKey (key, sharedBrush().size, BrushMaskToolRows::kMinimumSize,
                                            BrushMaskToolRows::kMaximumSize))
        return false;
    for (auto* tool : { brushOnTool, brushOffTool })
        if (tool != nullptr)
            tool->setBrushSize (sharedBrush().size);
    updateControls();
    return true;
}

void BrushPointListAddonEffectUI::destroyControls()
{
    // The current tool is released before deletion so that the layer's owner isn't left pointing
    // at a deleted tool. Nulling the pointers then keeps the base class, called next, from
    // handling these tools a second time.
    if (! toolsHandedToLayer)
    {
        // Tools shown only in the panel: taken out of it and deleted here.
        if (auto* layer = getLayer())
            if (auto* owner = layer->getOwner())
                if (owner->getCurrentTool() == brushOnTool || owner->getCurrentTool() == brushOffTool)
                    owner->selectTool (nullptr);
        delete brushOnTool;
        delete brushOffTool;
        brushOnTool = brushOffTool = nullptr;
    }
    BrushPointListAddon::destroyControls();
    toolsHandedToLayer = false;
    // The panel owns the sliders, so they are forgotten here, not deleted.
    sizeSliderPro = nullptr;
    opacitySliderPro = nullptr;
    panelReady = false;
}
