/*
 * Records the strokes painted on a layer, turns them into mask coverage and builds the tools and
 * panel that edit them. Segments grow one working stroke and ask the host for a redraw; when the
 * stroke ends it takes on the current brush values and joins the stored list. Size, opacity,
 * colour variance and the selected tool sit in one static record shared by all instances, while
 * the brush colour and the strokes belong to the instance. Control changes come together in
 * controlChanged(), which sorts them by component name. The tools must exist before the panel is
 * built, and destroyControls() deletes them so that they can be made again.
 */
#include "optional/ui/addons/BrisaneBrushPointListAddon.h"

#include "optional/ui/addons/BrushMaskToolRows.h"
#include "optional/ui/layout/SxTabController.h"
#include "optional/ui/sliders/SxLabelSliderPro.h"
#include "optional/ui/sliders/SxProBrushSizeSlider.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/store/ColorHistoryAddon.h"
#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerHost.h"
#include "tools/brush/SxBrushLineTool.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/colour/SxLabelColorPickerWithColorHistory.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/sliders/SxSlider.h"
#include "widgets/sliders/SxSliderBase.h"

namespace
{
    // The brush colour in the user settings, and the layer's keys.
    const char* const kColourKeys[] = { "BrushAddonColor.red", "BrushAddonColor.green", "BrushAddonColor.blue", "BrushAddonColor.alpha" };
    const char* const kSizeKey = "BrisaneBrushBrushSize";
    const char* const kOpacityKey = "BrisaneBrushBrushOpacity";
    const char* const kToolKey = "BrisaneBrushSelectedTool";
    // There is no alpha key here, so loading a layer keeps the alpha that the brush colour already
    // has.
    const char* const kLayerColourKeys[] = { "brushColor.red", "brushColor.green", "brushColor.blue" };
    const char* const kPaletteNameKey = "SxLabelColorPickerWithColorHistoryPaletteName";
    const juce::String kDefaultPaletteName ("Color Palette : ");

    juce::PropertiesFile* userSettings()
    {
        auto* host = getWidgetHost();
        return host != nullptr ? host->getUserSettings() : nullptr;
    }

    // Prefers the main component when it is itself a colour history, otherwise takes the shared
    // one. The result is never null, so callers use it unchecked.
    ColorHistoryAddon* sharedHistory()
    {
        if (auto* history = dynamic_cast<ColorHistoryAddon*> (getMainAppComponent()))
            return history;
        return &getSharedColorHistory();
    }

    // A missing image counts as 0 x 0, which rescaleEditsFrom() takes as a sign to leave the
    // strokes unscaled.
    StrokePoint sizeOf (const SxImageRgbaBytes* image)
    {
        StrokePoint size;
        size.x = image != nullptr ? (float) image->width : 0.0f;
        size.y = image != nullptr ? (float) image->height : 0.0f;
        return size;
    }

    juce::Image picture (const juce::String& name, BrushMaskToolRows::Mark mark, bool active)
    {
        return BrushMaskToolRows::toolPicture (name, mark, active);
    }

    juce::Label* captionLabel (const juce::String& name, const juce::String& text)
    {
        auto* label = new juce::Label (name, text);
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setInterceptsMouseClicks (false, false);
        return label;
    }
}

// The record is made on first use and lives until the program ends, so controls may keep pointers
// to its fields. A change made through one layer's add-on shows up in the others.
BrisaneBrushPointListAddon::Shared& BrisaneBrushPointListAddon::shared()
{
    static Shared values;
    return values;
}

BrisaneBrushPointListAddon::BrisaneBrushPointListAddon (Layer& owner, bool startFilled)
    : BrushPointListAddon (owner, startFilled)
{
    // Red, green, blue, alpha, in the order of kColourKeys; makeColourWord() takes alpha first,
    // hence the shuffled indices below. The word keeps alpha in its low byte, then red, green and
    // blue, so these defaults give 0x8080ffff.
    const int defaults[] = { 255, 128, 128, 255 };
    int channel[4];
    auto* settings = userSettings();
    for (int i = 0; i < 4; ++i)
        channel[i] = settings != nullptr ? settings->getIntValue (kColourKeys[i], defaults[i]) : defaults[i];
    brushColour = makeColourWord ((uint8_t) channel[3], (uint8_t) channel[0], (uint8_t) channel[1], (uint8_t) channel[2]);
}

BrisaneBrushPointListAddon::~BrisaneBrushPointListAddon()
{
    clearSelectionButton = nullptr;
    // A picker is what this add-on hands the history to, so without one the listener may belong to
    // someone else and is left alone.
    if (colourPicker != nullptr)
        sharedHistory()->setListener (nullptr);
    if (! toolsHandedToLayer)
        delete eyeDropperTool;   // never handed over: the layer does not own it
}

//==============================================================================
int BrisaneBrushPointListAddon::styleForTool (LayerTool* tool, int current) const
{
    // Style 1 marks an erasing stroke. A tool that is neither brush leaves the style as it was,
    // and the null checks keep a missing tool from matching a brush that has not been made.
    if (tool != nullptr && tool == static_cast<LayerTool*> (brushOffTool))
        return 1;
    if (tool != nullptr && tool == static_cast<LayerTool*> (brushOnTool))
        return paintStrokeStyle();
    return current;
}

// Takes one more point of the stroke being painted. The point goes both to the working stroke,
// which keeps the whole path, and to the pending list, which feeds partial renders. The first
// segment is what marks a stroke as in progress.
void BrisaneBrushPointListAddon::paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous,
                                               const SxBrush*, bool shouldErase)
{
    const float size = shared().size;
    strokeInProgress = true;
    workingStroke.setDiameter (size);
    workingStroke.strokeStyle = styleForTool (tool, workingStroke.strokeStyle);

    // Half the side of the square to redraw: the radius plus one, cut to a whole number, which is
    // always more than the radius. Size 120 gives 61 and size 5 gives 3 (cut from 3.5).
    const float h = (float) (int) (size * 0.5f + 1.0f);
    PixelRect dirty { point.x - h, point.y - h, point.x + h, point.y + h };
    // Keeps the redraw inside the output image; without a layer or an output the square stays
    // unclipped.
    if (auto* layer = getLayer())
        if (auto* output = layer->getOutputImage())
            dirty.clipTo (PixelRect::ofSize (output->width, output->height));

    // The point is stored before the redraw is requested, so a render started by that request
    // already finds it. The diameter goes in beside it because the size can change between two
    // points of a stroke.
    workingStroke.points.push_back (point);
    pendingPoints.push_back (point);
    workingStroke.brushDiameterList.push_back (size);

    if (strokeListener != nullptr)
        strokeListener->segmentPainted (tool, point, previous, shouldErase);
    if (auto* host = getLayerHost())
        host->renderRegion (dirty, false);
}

// Closes the working stroke and files it. Colour, opacity and variance are read here and not at
// the first point, so the values in force at the end apply to the whole stroke.
void BrisaneBrushPointListAddon::strokeFinished (LayerTool* tool, const std::vector<StrokePoint>&)
{
    const auto& values = shared();
    strokeInProgress = false;
    pendingPoints.clear();

    workingStroke.setColour (brushColour);
    workingStroke.setOpacity (values.opacity);
    workingStroke.setDiameter (values.size);
    workingStroke.setSoftness (1.0f);
    workingStroke.hueVariance = values.colourVariance;
    workingStroke.strokeStyle = styleForTool (tool, workingStroke.strokeStyle);
    // The list gets a copy, so the working stroke can be emptied and used again without touching
    // what was stored.
    colourStrokes.push_back (workingStroke);

    workingStroke.points.clear();
    workingStroke.brushDiameterList.clear();   // the mask colours stay with the working stroke

    // Told last, so that the listener finds the finished stroke already in the list.
    if (strokeListener != nullptr)
        strokeListener->strokeFinished (tool);
}

//==============================================================================
void BrisaneBrushPointListAddon::invertStrokes()
{
    // Swaps the base and the role of each stroke together. With a paint style of 0, the styles 0,
    // 1, 0 become 1, 0, 1, and a second call brings them back. A style that is neither 1 nor the
    // paint style would return as the paint style.
    filled = ! filled;
    for (auto& stroke : colourStrokes)
        stroke.strokeStyle = stroke.strokeStyle == 1 ? paintStrokeStyle() : 1;
}

// Gathers copies of the strokes the mode asks for, then draws them into the mask. The mask is not
// cleared here, and it stays untouched when nothing is gathered: an unknown mode, an empty list,
// or a mode for the current stroke while none is in progress.
void BrisaneBrushPointListAddon::renderStrokes (SxImageAlphaByte& mask, int mode)
{
    std::vector<SxBrisaneStroke> drawn;
    switch (mode)
    {
        case allStrokes:
            drawn = colourStrokes;
            break;
        case pendingPart:
            if (strokeInProgress)
            {
                // The copy brings the look of the working stroke, and only the copy's points are
                // replaced, so the full path remains for wholeCurrent and strokeFinished().
                SxBrisaneStroke part = workingStroke;
                part.points = takePendingPoints();
                drawn.push_back (std::move (part));
            }
            break;
        case wholeCurrent:
            if (strokeInProgress)
            {
                drawn.push_back (workingStroke);
                // The whole stroke has just been gathered, pending points included; left in the
                // list, they would be drawn a second time by the next pendingPart render.
                pendingPoints.clear();
            }
            break;
        case allWithCurrent:
            // The pending points are kept in this mode, so a later partial render still gets them.
            drawn = colourStrokes;
            if (strokeInProgress)
                drawn.push_back (workingStroke);
            break;
        default:
            break;
    }
    // Stored strokes go in the order they were painted and the current one last, so an eraser
    // stroke works on the coverage laid before it.
    for (const auto& stroke : drawn)
        drawStrokeCoverage (mask, stroke);
}

// Letters pick a tool and the brackets change the brush size. Only a bracket that really changes
// the size returns true; the tool keys return false even after a selection, so the key stays open
// to other handlers.
bool BrisaneBrushPointListAddon::keyPressed (const juce::KeyPress& key)
{
    auto* layer = getLayer();
    auto* owner = layer != nullptr ? layer->getOwner() : nullptr;
    auto choose = [owner] (LayerTool* tool)
    {
        if (tool != nullptr && ! tool->isSelected() && owner != nullptr)
            owner->selectTool (tool);
        return false;
    };

    const int code = key.getKeyCode();
    if (code == 'B' || code == 'O')
        return choose (brushOnTool);
    if (code == 'E')
        return choose (brushOffTool);
    if (code == 'I')
        return choose (eyeDropperTool);

    // A reference to the shared value, so the new size also reaches the sliders that point at it
    // once updateControls() runs.
    auto& size = shared().size;
    if (code == '[')
    {
        // Exact comparison works because the clamp below lands on exactly 5; the same holds for
        // 250 at the upper end. At a limit the key is not consumed.
        if (size == 5.0f)
            return false;
        // The step depends on the size before the change: 6 below 50, otherwise 12. So 120 goes to
        // 108 and 8 stops at 5. Steps across 50 do not retrace: 48 goes up to 54, which goes down
        // to 42.
        size = juce::jmax (5.0f, size - (size < 50.0f ? 6.0f : 12.0f));
    }
    else if (code == ']')
    {
        if (size == 250.0f)
            return false;
        size = juce::jmin (250.0f, size + (size < 50.0f ? 6.0f : 12.0f));
    }
    else
        return false;

    for (SxBrushLineTool* tool : { brushOnTool, brushOffTool })
        if (tool != nullptr)
            tool->setBrushSize (size);
    updateControls();
    return true;
}

// Puts back the tool whose number was stored: 0 paint, 1 erase, 2 eye dropper. A value of -1
// selects no tool, and anything outside -1 to 2 leaves the selection as it is.
void BrisaneBrushPointListAddon::selectRememberedTool()
{
    auto* layer = getLayer();
    auto* owner = layer != nullptr ? layer->getOwner() : nullptr;
    const int chosen = shared().selectedTool;
    LayerTool* tool = chosen == 0 ? static_cast<LayerTool*> (brushOnTool)
                    : chosen == 1 ? static_cast<LayerTool*> (brushOffTool)
                    : chosen == 2 ? static_cast<LayerTool*> (eyeDropperTool) : nullptr;
    if (chosen < -1 || chosen > 2)
        return;
    if (owner != nullptr)
        owner->selectTool (tool);
    if (layer != nullptr)
        layer->activateTool (tool);
}

//==============================================================================
void BrisaneBrushPointListAddon::updateControls()
{
    // The casts give the three pointers one common type for the list. Null entries are skipped, so
    // this may run before the tools are made or after they are gone.
    for (auto* tool : { static_cast<SxTool*> (brushOnTool), static_cast<SxTool*> (brushOffTool), static_cast<SxTool*> (eyeDropperTool) })
        if (tool != nullptr)
            tool->refreshToolUI();
    if (tabController != nullptr)
        tabController->update();
}

// Every change first saves the brush colour and passes the shared size and opacity to both
// brushes; then the component's name decides the rest. A null component has an empty name, matches
// no branch and ends in a plain refresh.
void BrisaneBrushPointListAddon::controlChanged (juce::Component* component)
{
    if (auto* settings = userSettings())
    {
        // Takes the word apart in the order of kColourKeys: 0x8080ffff yields 255, 128, 128, 255.
        // The constructor reads these values, so the next add-on made starts with the last colour
        // used.
        const int channel[] = { (int) ((brushColour >> 8) & 0xff), (int) ((brushColour >> 16) & 0xff),
                                (int) ((brushColour >> 24) & 0xff), (int) (brushColour & 0xff) };
        for (int i = 0; i < 4; ++i)
            settings->setValue (kColourKeys[i], channel[i]);
        settings->saveIfNeeded();
    }
    for (SxBrushLineTool* tool : { brushOnTool, brushOffTool })
        if (tool != nullptr)
        {
            tool->setBrushSize (shared().size);
            tool->setBrushOpacity (shared().opacity);
            tool->updateCursor();
        }

    const auto name = component != nullptr ? component->getName() : juce::String();
    auto* layer = getLayer();
    // The panel's sliders end in 01 or 02 by page, so a prefix ending in 0 catches both.
    if (name.startsWith ("manualBrushSizeSlider0") || name.startsWith ("manualBrushOpacitySlider0"))
    {
        if (layer != nullptr && layer->getOwner() != nullptr)
            layer->getOwner()->pushUndoState();
    }
    else if (name == "brushOnTool" || name == "brushOffTool")
    {
        // The tab controller points at the shared tool number, so updating it brings up the page
        // of the brush just chosen; the panel is then laid out again around that page.
        if (tabController != nullptr)
            tabController->update();
        if (panel != nullptr)
            panel->layoutNow();
    }
    else if (name == "fillButton1" || name == "fillButton2")
    {
        // Fill and clear both throw away the stored strokes and differ only in the base they leave
        // behind.
        filled = true;
        colourStrokes.clear();
    }
    else if (name == "clearButton1" || name == "clearButton2")
    {
        filled = false;
        colourStrokes.clear();
    }
    else if (name == "invertButton1" || name == "invertButton2")
    {
        invertStrokes();
    }
    else if (name == "BrisaneBrushColorPicker")
    {
        // The caption is copied before the undo state is pushed, so a state that saves this
        // add-on's settings holds the new palette name.
        if (colourPicker != nullptr && colourPicker->paletteCaption != nullptr)
            paletteName = colourPicker->paletteCaption->getText();
        if (layer != nullptr && layer->getOwner() != nullptr)
            layer->getOwner()->pushUndoState();
        return;
    }
    updateControls();
}

// Makes the three tools once. Both createTools() and buildEffectPanel() call this, and whichever
// comes first does the work; brushOnTool stands for the whole set, so destroyControls() must null
// it before new tools can be made.
void BrisaneBrushPointListAddon::prepareTools (Layer*)
{
    if (brushOnTool != nullptr)
        return;
    using BrushMaskToolRows::Mark;
    const auto onImage = brushOnImage();
    auto makeBrush = [this] (const juce::String& name, const juce::String& image, Mark mark, bool erase,
                             const juce::String& bounds, const juce::String& tooltip)
    {
        const auto normal = picture (image, mark, false);
        auto* tool = new SxBrushLineTool (name, normal, normal, picture (image + "_active", mark, true), erase);
        setRelativeBounds (*tool, bounds);
        tool->setTooltip (tooltip);
        tool->setBrushSoftness (shared().softness);
        // The tool keeps plain pointers to this add-on for its callbacks, so it must not be used
        // after the add-on is gone.
        tool->lineCallback = this;
        tool->setSelectionListeners (this, nullptr);
        return tool;
    };
    brushOnTool = makeBrush ("brushOnTool", onImage, Mark::brush, false, "0, 0, left + 50, top + 27", brushOnTooltip());
    brushOffTool = makeBrush ("brushOffTool", "icon_Mtab_brush_restore", Mark::eraser, true, "48, 0, left + 50, top + 27",
                              "Erase the paint : keyboard ( E )");

    const auto dropper = picture ("icon_Mtab_eye-dropper", Mark::plus, false);
    eyeDropperTool = new SxEyeDropperTool ("eyeDropperTool", dropper, dropper, picture ("icon_Mtab_eye-dropper_active", Mark::plus, true), this);
    setRelativeBounds (*eyeDropperTool, "0, 0, left + 50, top + 27");
    eyeDropperTool->setTooltip ("Color Selection Tool is a quick way to isolate areas for fast and accurate painting. "
                                "Example: If you choose a green color a mask is created for all the green areas found in the image, "
                                "to add more colors to the mask hold the SHIFT key and click on the new color. "
                                "You can also select this tool with keyboard ( I ).");
    eyeDropperTool->setSelectionListeners (this, nullptr);
}

// Fills the options panel of one brush for the tool bar layout. Each brush gets widgets of its
// own, and a tool without an options panel is skipped. The widgets report to the layer, unlike the
// size and opacity sliders in the effect panel, which report to this add-on.
void BrisaneBrushPointListAddon::addToolStrip (SxBrushLineTool& tool, Layer& layer)
{
    auto* strip = tool.getOptionsPanel();
    if (strip == nullptr)
        return;
    auto* reset = new SxImageButton ("resetToolButton");
    const auto resetImage = getWidgetImage ("icon_Mtab_reset");
    reset->setImages (false, true, true, resetImage, 1.0f, {}, resetImage, 1.0f, {}, getWidgetImage ("icon_Mtab_reset_active"), 1.0f, {});
    reset->setBounds (0, 3, 20, 20);
    reset->addListener (&layer);
    reset->setTooltip ("Resets all paint strokes");
    strip->addAndMakeVisible (reset);

    auto* sizeLabel = captionLabel ("brushSize", "Brush Size:");
    strip->addAndMakeVisible (sizeLabel);
    setRelativeBounds (*sizeLabel, "30, 3, left + 190, top + 23");
    auto* size = new SxSlider ("manualBrushSizeSlider", nullptr);
    size->slider->setRange (5.0, 250.0, 1.0);
    // Set without a notification, so that building the strip does not pass for a change by the
    // user.
    size->slider->setValue (shared().size, juce::dontSendNotification);
    size->setBounds (95, 5, 120, 21);
    size->addListener (&layer);
    size->slider->setTooltip ("Increase the size of the brush strokes : keyboard ( ] )");
    strip->addAndMakeVisible (size);

    auto* opacityLabel = captionLabel ("brushOpacity", "Opacity:");
    strip->addAndMakeVisible (opacityLabel);
    setRelativeBounds (*opacityLabel, "210, 3, left + 90, top + 23");
    auto* opacity = new SxSlider ("manualBrushOpacitySlider", nullptr);
    opacity->slider->setValue (shared().opacity, juce::dontSendNotification);
    opacity->setBounds (262, 5, 120, 21);
    opacity->addListener (&layer);
    opacity->slider->setTooltip ("Adjust the strength of the brush strokes");
    strip->addAndMakeVisible (opacity);
}

// Makes the tools if needed and hands them to the layer. Does nothing when tools are switched off
// or there is no layer.
void BrisaneBrushPointListAddon::createTools (Layer* layer)
{
    if (noTools || layer == nullptr)
        return;
    prepareTools (layer);
    layer->addTool (brushOnTool, true);
    layer->addTool (brushOffTool, true);
    layer->addTool (eyeDropperTool, true);
    // From here on the destructor leaves the eye dropper to the layer, and destroyControls() takes
    // the tools out of the layer before deleting them.
    toolsHandedToLayer = true;
    if (usesToolBarLayout)
    {
        // In the other layout the effect panel carries these controls instead.
        addToolStrip (*brushOnTool, *layer);
        addToolStrip (*brushOffTool, *layer);
    }
    for (SxBrushLineTool* tool : { brushOnTool, brushOffTool })
    {
        tool->setBrushSize (shared().size);
        tool->updateCursor();
    }
}

//==============================================================================
void BrisaneBrushPointListAddon::loadSettings (const SxPropertySet& set, const LayerSaveOptions*)
{
    // Size, opacity and tool go into the shared record, so the layer loaded last sets them for all
    // instances.
    shared().size = (float) set.getDoubleValue (kSizeKey, 120.0);
    shared().opacity = (float) set.getDoubleValue (kOpacityKey, 1.0);
    shared().selectedTool = set.getIntValue (kToolKey, 0);
    uint8_t channel[3];
    // Read as a double and cut to a whole number; a missing key gives 120. With none of the keys
    // present the colour becomes a mid grey with its alpha unchanged.
    for (int i = 0; i < 3; ++i)
        channel[i] = (uint8_t) (int) set.getDoubleValue (kLayerColourKeys[i], 120.0);
    brushColour = makeColourWord ((uint8_t) (brushColour & 0xff), channel[0], channel[1], channel[2]);
    paletteName = set.getValue (kPaletteNameKey, kDefaultPaletteName);
    // Covers a key that is present but empty, which the default above does not.
    if (paletteName.isEmpty())
        paletteName = kDefaultPaletteName;
}

// Writes what loadSettings() reads, under the same keys. The alpha byte is left out, and the
// strokes are not part of these settings.
void BrisaneBrushPointListAddon::saveSettings (SxPropertySet& set, const LayerSaveOptions*)
{
    set.setFloat (kSizeKey, shared().size);
    set.setFloat (kOpacityKey, shared().opacity);
    set.setInt (kToolKey, shared().selectedTool);
    set.setInt (kLayerColourKeys[0], (int) ((brushColour >> 8) & 0xff));
    set.setInt (kLayerColourKeys[1], (int) ((brushColour >> 16) & 0xff));
    set.setInt (kLayerColourKeys[2], (int) ((brushColour >> 24) & 0xff));
    set.setString (kPaletteNameKey, paletteName);
}

// Takes the controls down so that the panel can be built again later. The tool in use is noted
// first, since the tools cannot be asked once they are deleted; with none selected the earlier
// number stays.
void BrisaneBrushPointListAddon::destroyControls()
{
    if (brushOnTool != nullptr && brushOnTool->isSelected())
        shared().selectedTool = 0;
    else if (brushOffTool != nullptr && brushOffTool->isSelected())
        shared().selectedTool = 1;
    else if (eyeDropperTool != nullptr && eyeDropperTool->isSelected())
        shared().selectedTool = 2;

    if (colourPicker != nullptr)
        sharedHistory()->setListener (nullptr);

    auto* layer = getLayer();
    auto* owner = layer != nullptr ? layer->getOwner() : nullptr;
    for (auto* tool : { static_cast<SxTool*> (brushOnTool), static_cast<SxTool*> (brushOffTool), static_cast<SxTool*> (eyeDropperTool) })
    {
        if (tool == nullptr)
            continue;
        // The layer, the owner's selection and the parent component may all still refer to the
        // tool, so each lets go of it before the delete at the end.
        if (layer != nullptr && toolsHandedToLayer)
            layer->removeTool (tool);
        if (owner != nullptr)
            owner->selectTool (nullptr);
        if (auto* parent = tool->getParentComponent())
            parent->removeChildComponent (tool);
        delete tool;
    }
    // Null pointers let prepareTools() make a new set and keep the destructor from deleting the
    // eye dropper twice.
    brushOnTool = brushOffTool = nullptr;
    eyeDropperTool = nullptr;
    toolsHandedToLayer = false;
    clearSelectionButton = nullptr;   // the panel owns and deletes its widgets
    tabController = nullptr;
    colourPicker = nullptr;
    // Until the next panel is complete, toolSelectionChanged() ignores selections.
    controlsReady = false;
}

// Scales the strokes from the size of image a to that of image b for the time being. The backup is
// taken before the size check, so rescaleEditsTo() can restore the list even when nothing was
// scaled.
void BrisaneBrushPointListAddon::rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    cache.reset();
    rescaleBackup = colourStrokes;
    const auto from = sizeOf (a), to = sizeOf (b);
    if (from.x <= 0.0f || from.y <= 0.0f || to.x <= 0.0f || to.y <= 0.0f)
        return;
    for (auto& stroke : colourStrokes)
        stroke.rescale (to, from);
}

// Puts the backup back and ignores both images; scaling in reverse could add rounding errors. It
// must follow rescaleEditsFrom(), because an empty backup would empty the list, and strokes added
// between the two calls are dropped.
void BrisaneBrushPointListAddon::rescaleEditsTo (SxImageRgbaBytes*, SxImageRgbaBytes*)
{
    cache.reset();
    colourStrokes = std::move (rescaleBackup);
    // A moved-from vector may hold anything valid, so it is emptied explicitly.
    rescaleBackup.clear();
}

//==============================================================================
void BrisaneBrushPointListAddon::colorChanged (juce::Component* source, SxColourWord colour)
{
    // Stored before the layer is told, because controlChanged() saves whatever brushColour holds
    // at that moment.
    brushColour = colour;
    if (auto* layer = getLayer())
        layer->controlChanged (source);
}

void BrisaneBrushPointListAddon::toolSelectionChanged (LayerTool* tool, bool selected)
{
    // Deselection is ignored, so the stored number stays that of the last tool chosen. Selections
    // made while the panel is being built are ignored too, as they are not the user's.
    if (! controlsReady || ! selected || tool == nullptr)
        return;
    const auto name = tool->getToolName();
    if (name == "brushOnTool")
        shared().selectedTool = 0;
    else if (name == "brushOffTool")
        shared().selectedTool = 1;
    else if (name == "eyeDropperTool")
        shared().selectedTool = 2;
    if (auto* layer = getLayer())
        layer->controlChanged (tool->getToolButton());
}

void BrisaneBrushPointListAddon::colourPicked (SxEyeDropperTool* tool, const StrokePoint& point, bool shiftDown)
{
    // Only passes the pick on; the strokes and the brush colour are not changed here.
    if (strokeListener != nullptr)
        strokeListener->colourPicked (tool, point, shiftDown);
}

//==============================================================================
void BrisaneBrushPointListAddon::buildEffectPanel (SxLayoutComponent& target)
{
    auto* layer = getLayer();
    // The tools are placed in the panel below without null checks, so they have to exist by now.
    prepareTools (layer);
    panel = &target;
    controlsReady = false;

    if (! usesToolBarLayout)
    {
        auto* reset = new SxImageButton ("resetToolButton");
        const auto resetImage = getWidgetImage ("icon_Mtab_reset");
        reset->setImages (false, true, true, resetImage, 1.0f, {}, resetImage, 1.0f, {}, getWidgetImage ("icon_Mtab_reset_active"), 1.0f, {});
        if (layer != nullptr)
            reset->addListener (layer);
        reset->setTooltip ("Resets all paint strokes");

        auto* title = captionLabel ("toolsLabel", "Brushes");
        title->setSize (190, 23);
        title->setJustificationType (juce::Justification::centredLeft);
        target.addRow (title, false);
        target.setSpaceBelow (title, -22);

        auto* box = new SxImageComponent ({});
        box->setImage (getWidgetImage ("tool_divider_2or4"), juce::RectanglePlacement::stretchToFit);
        // In this layout the bounds set here replace the ones the tools were given in
        // prepareTools().
        setRelativeBounds (*box, "-3, 15, left + 251, top + 47");
        box->addAndMakeVisible (brushOnTool);
        setRelativeBounds (*brushOnTool, "33, 3, left + 24, top + 24");
        box->addAndMakeVisible (brushOffTool);
        setRelativeBounds (*brushOffTool, "86, 3, left + 24, top + 24");
        box->addAndMakeVisible (eyeDropperTool);
        setRelativeBounds (*eyeDropperTool, "140, 3, left + 24, top + 24");
        box->addAndMakeVisible (reset);
        setRelativeBounds (*reset, "194, 3, left + 24, top + 24");
        target.addRow (box, true);
        target.setSpaceAbove (box, 14);
    }

    // The shared tool number doubles as the page index, so page 0 belongs to the paint brush, 1 to
    // the eraser and 2 to the eye dropper. The pages below are filled in that order.
    tabController = new SxTabController (&shared().selectedTool, "toolEffectTabController");
    setRelativeBounds (*tabController, "0, 0, left + 230, top + 200");
    target.addSxRow (tabController, true);
    tabController->setSize (230, 200);   // once placed in the panel; the pages are made at this width
    tabController->createPages (3, 0, 0);

    // Adds the same pair of sliders to a page. Both pairs point at the shared size and opacity, so
    // the two pages show the same values; the digits keep the names apart while leaving the prefix
    // that controlChanged() looks for.
    auto addSizeAndOpacity = [this] (SxLayoutComponent& page, const char* digit)
    {
        auto* size = new SxProBrushSizeSlider (juce::String ("manualBrushSizeSlider") + digit, nullptr, "Brush Size");
        size->setValuePointer (&shared().size);
        size->setRange (5.0, 250.0, 0.0);
        size->addListener (this);
        size->slider->setTooltip (juce::String (digit) == "01" ? juce::String() : juce::String ("Increase the size of the brush strokes : keyboard ( ] )"));
        size->update();
        page.addSxRow (size, false);

        auto* opacity = new SxLabelSliderPro (juce::String ("manualBrushOpacitySlider") + digit, nullptr, "Brush Opacity");
        opacity->setValuePointer (&shared().opacity);
        opacity->addListener (this);
        opacity->slider->setTooltip ("Adjust the strength of the brush strokes");
        opacity->update();
        page.addSxRow (opacity, false);
    };

    auto& paintPage = *tabController->getPage (0);
    if (! usesToolBarLayout)
        addSizeAndOpacity (paintPage, "01");
    // The colour picker is offered only for paint style 0. It works directly on brushColour
    // through the pointer, so this add-on must outlive it.
    if (paintStrokeStyle() == 0)
    {
        colourPicker = new SxLabelColorPickerWithColorHistory ("BrisaneBrushColorPicker", "Brush Color", sharedHistory(),
                                                               &brushColour, true, false);
        colourPicker->listener = this;
        if (colourPicker->paletteCaption != nullptr)
            colourPicker->paletteCaption->setText (paletteName, juce::dontSendNotification);
        if (colourPicker->picker != nullptr)
            colourPicker->picker->setTooltip ("Click to choose a color to paint on your image");
        paintPage.addSxRow (colourPicker, false);
    }
    paintPage.layoutNow();

    auto& erasePage = *tabController->getPage (1);
    if (! usesToolBarLayout)
        addSizeAndOpacity (erasePage, "02");
    erasePage.layoutNow();

    auto& dropperPage = *tabController->getPage (2);
    if (! usesToolBarLayout)
    {
        auto* variance = new SxLabelSliderPro ("hueVarianceSlider", nullptr, "Color Variance");
        // strokeFinished() copies this value into the stroke as its hue variance.
        variance->setValuePointer (&shared().colourVariance);
        variance->addListener (this);
        if (layer != nullptr)
            variance->addListener (layer);   // the row keeps the last: its changes reach this add-on through the layer
        variance->slider->setTooltip ("Move the slider right to add similar colors to the mask or move left to reduce the amount");
        variance->update();
        dropperPage.addSxRow (variance, false);

        clearSelectionButton = new SxThreeImageButton ("clearSelectionButton", "Clear Selection", false);
        setRelativeBounds (*clearSelectionButton, "15, 0, left + 214, top + 23");
        if (layer != nullptr)
            clearSelectionButton->addListener (layer);
        clearSelectionButton->setEnabled (false);
        clearSelectionButton->setTooltip ("Remove the Color Selection mask (You can also press X in the top left corner of your image)");
        dropperPage.addRow (clearSelectionButton, true);
    }
    dropperPage.layoutNow();

    tabController->update();
    for (SxBrushLineTool* tool : { brushOnTool, brushOffTool })
    {
        tool->setBrushSize (shared().size);
        tool->updateCursor();
    }
    // The stored tool is selected before controlsReady is set; the other way round,
    // toolSelectionChanged() would report this selection to the layer as a change by the user.
    selectRememberedTool();
    controlsReady = true;
}
