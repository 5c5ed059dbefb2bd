#pragma once

#include "optional/ui/addons/BrushPointListAddon.h"

#include "layers/SxToolCallback.h"

class SxLabelSliderPro;
class SxLayoutComponent;
class SxProBrushSizeSlider;
template <typename Owner> struct SettingKeyTable;

/** The point-list add-on dressed for an effect panel: instead of option rows under
    the tools it puts a titled tool box ("Brushes": brush-on, brush-off and a reset
    button) and two sliders (brush size and opacity) into a panel it is given,
    handles its own tool keys, and saves the brush size, opacity and chosen tool
    with the layer ("BrisaneBrushBrushSize", "BrisaneBrushBrushOpacity",
    "BrisaneBrushSelectedTool"). Message thread. */
class BrushPointListAddonEffectUI : public BrushPointListAddon,
                                    public juce::Slider::Listener,
                                    public juce::Button::Listener,
                                    public SxToolCallback
{
public:
    /** Registers with the layer; the brush-on tool chosen. */
    BrushPointListAddonEffectUI (Layer& layer, bool initialFill);
    /** Deletes tools that were never handed to the layer. */
    ~BrushPointListAddonEffectUI() override;

    /** "B" / "O" and "E" make the brush-on / brush-off tool current (key not used);
        "[" and "]" step the shared size by 25 within 5..250 (false at the bound). */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Builds the tool box and the two sliders into the panel and makes the chosen
        tool current. */
    virtual void buildEffectPanel (SxLayoutComponent& panel);

    //==============================================================================
    /** Both tools take the shared size and opacity; "resetToolButton" drops every stroke. */
    void controlChanged (juce::Component* component) override;
    /** Builds both tools (not handed to the layer) once. */
    void prepareTools (Layer* layer) override;
    /** Unless noTools: prepareTools, then both tools handed to the layer; no option rows. */
    void createTools (Layer* layer) override;
    /** Reads the shared size and opacity and the chosen tool. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Writes the shared size and opacity and the chosen tool. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** As the plain add-on's, the panel's sliders forgotten too. */
    void destroyControls() override;

    void sliderValueChanged (juce::Slider* slider) override     { controlChanged (slider); }
    void buttonClicked (juce::Button* button) override          { controlChanged (button); }
    /** Once the panel is ready, a tool made current becomes the chosen tool and is
        passed to the layer's controlChanged. */
    void toolSelectionChanged (LayerTool* tool, bool selected) override;

    int selectedTool = 0;                          ///< 0 brush-on, 1 brush-off; saved
    SxProBrushSizeSlider* sizeSliderPro = nullptr; ///< in the panel (owned by it)
    SxLabelSliderPro* opacitySliderPro = nullptr;  ///< in the panel (owned by it)
    bool panelReady = false;

    /** The saved keys. */
    static const SettingKeyTable<BrushPointListAddonEffectUI>& keys();

private:
    void refreshToolBrushes();
    bool toolsHandedToLayer = false;

    JUCE_DECLARE_NON_COPYABLE (BrushPointListAddonEffectUI)
};
