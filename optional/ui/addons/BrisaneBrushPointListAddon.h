#pragma once

#include "optional/ui/addons/BrushPointListAddon.h"
#include "optional/ui/strokes/SxBrisaneStroke.h"
#include "optional/ui/tools/SxEyeDropperTool.h"

#include "layers/SxToolCallback.h"
#include "widgets/base/ColourWords.h"
#include "widgets/base/SxWidgetCallbacks.h"
#include "widgets/colour/SxColorPicker.h"

#include <vector>

class SxLabelColorPickerWithColorHistory;
class SxLayoutComponent;
class SxTabController;
class SxThreeImageButton;

/** Hears what the colour-stroke add-ons paint and pick: the host that colours the
    photo from the strokes and builds the colour-selection mask. */
class ColourStrokeListener
{
public:
    virtual ~ColourStrokeListener() = default;

    /** A brush tool painted one step of a stroke. */
    virtual void segmentPainted (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous, bool shouldErase) {}
    /** A stroke ended and was stored. */
    virtual void strokeFinished (LayerTool* tool) {}
    /** The eye-dropper picked a point (shiftDown: add to the selection). */
    virtual void colourPicked (SxEyeDropperTool* tool, const StrokePoint& point, bool shiftDown) {}
};

//==============================================================================
/** A layer add-on for painting colour onto the photo by hand. Its brush-on tool
    paints strokes of the chosen colour (style 0), its brush-off tool erase strokes
    (style 1); an eye-dropper ("Color Selection Tool") picks colours for the host's
    colour-selection mask. Every stroke is kept as an SxBrisaneStroke with the brush
    size at each point; the host gets the coverage through renderStrokes and the
    painted steps, finished strokes and picked colours through its listener.

    The brush size, opacity, softness, colour variance and chosen tool are shared by
    every add-on of this kind in the process (shared()); the brush colour is kept in
    the user settings. The panel has three tabs, one per tool. Message thread. */
class BrisaneBrushPointListAddon : public BrushPointListAddon,
                                   public SxColorPickerCallback,
                                   public SxToolCallback,
                                   public juce::Button::Listener,
                                   public juce::Slider::Listener,
                                   public SxControlChangedCallback,
                                   public SxEyeDropperToolCallback
{
public:
    /** The values every colour-stroke add-on shares; 0 brush-on, 1 brush-off,
        2 eye-dropper, -1 no tool. */
    struct Shared
    {
        float size = 120.0f;
        float opacity = 1.0f;
        float softness = 1.0f;
        float colourVariance = 0.5f;
        int selectedTool = 0;
    };
    static Shared& shared();

    /** Registers with the layer (which owns the add-on); the brush colour comes from
        the user settings ("BrushAddonColor.red" ... , 255, 128, 128, 255 by default). */
    BrisaneBrushPointListAddon (Layer& layer, bool startFilled);
    ~BrisaneBrushPointListAddon() override;

    //==============================================================================
    // The brush tools' callback
    /** Records the step (point, size) into the working stroke, tells the listener
        and asks for a render of the brush's square, clipped to the layer's output. */
    void paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous,
                       const SxBrush* toolBrush, bool shouldErase) override;
    /** Stores the working stroke with the brush colour, shared opacity, size and
        colour variance; the tool's point list is not used. */
    void strokeFinished (LayerTool* tool, const std::vector<StrokePoint>& points) override;

    //==============================================================================
    /** Flips filled; erase strokes become paint strokes (paintStrokeStyle) and the others erase strokes. */
    void invertStrokes() override;
    /** Draws strokes into the mask by the mode (BrushPointListAddon::RenderMode). */
    void renderStrokes (SxImageAlphaByte& mask, int mode) override;
    /** 'B'/'O', 'E', 'I' make their tool current (key not used); '[' and ']' step
        the size by 6 below 50, else by 12, within 5 .. 250 (used unless at the bound). */
    bool keyPressed (const juce::KeyPress& key) override;

    /** The style of brush-on strokes: 0 paints with the brush colour. */
    virtual int paintStrokeStyle() const                   { return 0; }
    /** Whether the brush-on (or brush-off) tool exists and is the chosen tool. */
    bool isPaintToolActive() const noexcept                { return brushOnTool != nullptr && shared().selectedTool == 0; }
    bool isEraseToolActive() const noexcept                { return brushOffTool != nullptr && shared().selectedTool == 1; }
    /** Makes the chosen tool current (none for -1) and the layer's active tool. */
    virtual void selectRememberedTool();
    /** The selected brush tool refreshes its cursor. */
    void updateActiveBrushCursor()                         { updateSelectedCursor(); }
    /** Builds the tools box and the three tabs into the panel. */
    virtual void buildEffectPanel (SxLayoutComponent& panel);

    //==============================================================================
    // AddonCallback
    void updateControls() override;
    void controlChanged (juce::Component* component) override;
    /** Builds the three tools once (not handed to the layer). */
    void prepareTools (Layer* layer) override;
    /** Unless noTools: the three tools handed to the layer. */
    void createTools (Layer* layer) override;
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Remembers the tool chosen now, then takes the tools back and deletes them. */
    void destroyControls() override;
    void rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    void rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;

    //==============================================================================
    void colorChanged (juce::Component* source, SxColourWord colour) override;
    void toolSelectionChanged (LayerTool* tool, bool selected) override;
    void buttonClicked (juce::Button* button) override       { controlChanged (button); }
    void sliderValueChanged (juce::Slider* slider) override  { controlChanged (slider); }
    void colourPicked (SxEyeDropperTool* tool, const StrokePoint& point, bool shiftDown) override;

    /** The finished colour strokes, oldest first. */
    const std::vector<SxBrisaneStroke>& getColourStrokes() const noexcept { return colourStrokes; }
    /** The stroke being painted. */
    const SxBrisaneStroke& getWorkingStroke() const noexcept             { return workingStroke; }

    SxColourWord brushColour = 0;
    /** Owned by the layer once handed over; null once whoever owns it deleted it. */
    juce::Component::SafePointer<SxEyeDropperTool> eyeDropperTool;
    SxThreeImageButton* clearSelectionButton = nullptr;      ///< in the panel
    SxLabelColorPickerWithColorHistory* colourPicker = nullptr;  ///< in the panel (plain add-on)
    SxLayoutComponent* panel = nullptr;                      ///< the panel last built into
    juce::String paletteName { "Color Palette : " };
    SxTabController* tabController = nullptr;                ///< in the panel
    ColourStrokeListener* strokeListener = nullptr;          ///< not owned; null for none
    bool controlsReady = false;
    /** Set by an owner whose program lays tools out in a tool bar: the size and
        opacity rows then go under the tools instead of into the tabs. */
    bool usesToolBarLayout = false;

protected:
    /** The pictures and tooltip of the brush-on tool. */
    virtual juce::String brushOnImage() const       { return "icon_Mtab_brush_paint"; }
    virtual juce::String brushOnTooltip() const     { return "Paint using a custom color : keyboard ( B )"; }

    std::vector<SxBrisaneStroke> colourStrokes;
    SxBrisaneStroke workingStroke;
    std::vector<SxBrisaneStroke> rescaleBackup;

private:
    int styleForTool (LayerTool* tool, int current) const;
    void addToolStrip (SxBrushLineTool& tool, Layer& layer);
    bool toolsHandedToLayer = false;

    JUCE_DECLARE_NON_COPYABLE (BrisaneBrushPointListAddon)
};

//==============================================================================
/** The colour-stroke add-on that paints with the photo's own colours: brush-on
    strokes carry style 2 and the panel has no colour picker. */
class BrisaneColorizeBrushPointListAddon : public BrisaneBrushPointListAddon
{
public:
    using BrisaneBrushPointListAddon::BrisaneBrushPointListAddon;

    int paintStrokeStyle() const override           { return 2; }

protected:
    juce::String brushOnImage() const override      { return "icon_Mtab_brush_orig"; }
    juce::String brushOnTooltip() const override    { return "Paint using the original color : keyboard ( B )"; }
};
