/*
 * Builds the effect's adjust page, keeps its rows in step with the look, and turns control events
 * into changes of the look, the manual mask, the dabs or the shared brush values. A slider or
 * button arrives in controlChanged, which dispatches on the control's id, while a pick in an image
 * list arrives in imageListItemSelected. A branch of controlChanged either returns after its own
 * ending or falls through to finishControlChange, the common end. Branches that only set shared
 * brush values return with neither an undo step nor a render.
 */
#include "layers/effect/VelmoriaEffect.h"

#include "layers/GlobalRenderLock.h"
#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"
#include "layers/effect/PaintingControlRows.h"
#include "layers/effect/SelectiveMaskState.h"
#include "layers/mask/SelectiveMaskWizardOpener.h"

#include "core/formats/ContentBundle.h"
#include "core/system/SharedRandom.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteList.h"

namespace
{
bool isOneOf (const juce::String& id, const char* a, const char* b)  { return id == a || id == b; }

// A null component or one that is no slider gives 0, because the cast then yields null.
double sliderValue (juce::Component* component)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (component))
        return slider->getValue();
    return 0.0;
}

/** The end of most control changes: the look held as stored (a slider may leave a value
    outside its key's range), the controls reloaded, an undo snapshot and a render. */
void finishControlChange (VelmoriaEffect& effect)
{
    // This comes first so that the controls, the undo snapshot and the render all see the values
    // as held, not the raw slider values.
    effect.look.keepAsStored();
    effect.updateControls();
    effect.pushUndoState();
    effect.requestRender (nullptr);
}
} // namespace

//==============================================================================

//==============================================================================
void VelmoriaEffect::createControls()
{
    // The base class builds its controls first; without an adjust page the method stops there and
    // the effect adds no rows of its own.
    SubLayer::createControls();
    auto* page = controlRows.beginAdjustPage();
    if (page == nullptr)
        return;

    using Spec = LayerControlSpec;
    using Row = LayerControlRow;

    const auto& rows = controlRows;
    rows.addStrokeOpeningRows (*page);
    page->addRow (Row::pair (Spec::slider ("strokeConformSlider", "Conform Strokes", look.spill,
                                           "Conforms the brush strokes on the edges of the image. Higher values will keep "
                                           "the strokes looking more realistic and lower values will be more abstract"),
                             Spec::slider ("seedSlider", "Stroke Variation", look.seed,
                                           "Move left to give the strokes an overall different look", 0.0, 100.0, 0.0)), *this);
    rows.addBrushLookRows (*page);
    if (traits().overlayTexture)
        rows.addArtisticFinishRow (*page);

    page->finishLayout();
    // The first pass lays the rows out at once. The updateControls call that follows ends in the
    // same method with false, by which time the rows already stand where the fill style wants
    // them.
    enableDetailControls (true);
    updateControls();
}

void VelmoriaEffect::updateControls()
{
    SubLayer::updateControls();
    if (auto* box = controlRows.findControl ("conformToMaskCheckbox"))
        box->repaint();
    enableDetailControls (false);
}

// Shows the rows that matter for the current fill style. Style 0 shows the four brush sliders and
// hides the mask row, style 1 hides both, and style 2 shows both. This matches buildMask, where
// style 1 leaves the mask blank and style 2 paints the selection into it.
void VelmoriaEffect::enableDetailControls (bool immediately)
{
    auto* page = controlRows.firstPage();
    if (page == nullptr)
        return;

    page->clearPendingVisibility();
    page->setRowShown ("maskHolder", look.strokeFillStyle == 2);
    for (auto* id : { "brushSizeSlider", "brushThicknessSlider", "paintDetailSlider", "extraPaintDetailSlider" })
        page->setRowShown (id, look.strokeFillStyle != 1);
    page->layoutRows (immediately);
}

//==============================================================================
void VelmoriaEffect::imageListItemSelected (juce::Component* list, int index)
{
    const auto id = layerControlId (list);
    if (id == "artisticFinishImageList")
    {
        // An empty group keeps the previous name instead of indexing an empty list.
        const auto names = ContentBundle::listBundleImageNames ("Artistic_Overlay", false);
        if (juce::isPositiveAndBelow (index, names.size()))
            look.overlayTextureFileName = names[index];
    }
    else if (id == "brushStyleImageList")
    {
        look.brushStyle = index;
    }
    pushUndoState();
    requestRender (nullptr);
}

void VelmoriaEffect::controlChanged (juce::Component* component)
{
    Layer::controlChanged (component);   // the add-ons hear every change
    const auto id = layerControlId (component);
    auto& brush = sharedManualBrush();

    // Opacity has its own ending: a full render and an undo step, without holding the look as
    // stored or reloading the controls.
    if (id == "layerOpacitySlider")
    {
        requestFullRender (false);
        pushUndoState();
        return;
    }
    if (id == "selectiveMaskButton")
    {
        // The wizard lives with the layer panel: the installed opener shows it in the
        // first page over the working image, editing copies of the mask and recipe.
        if (owner != nullptr)
            owner->selectTool (nullptr);
        // Opening the wizard changes no setting by itself, so this branch pushes no undo step and
        // asks for no render; applySelectMask requests one when a mask is applied.
        openSelectiveMaskWizardFor (*this, selectiveMaskDelegate, selective->selectMask, selective->recipe);
        return;
    }
    // "conformToMaskCheckbox": the box has written conformToMask; the common end follows.

    if (isOneOf (id, "clearButton1", "clearButton2"))
    {
        if (manualMask != nullptr)
            manualMask->fill (0);
        // The compact mask bar records its edits as mask strokes, the other tool strips as dab
        // lists, so only the kind in use is emptied.
        if (traits().compactMaskBar)
            manualMaskStrokes.clear();
        else
            manualEdits.dabLists().clear();
        finishControlChange (*this);
        return;
    }
    if (isOneOf (id, "fillButton1", "fillButton2"))
    {
        if (manualMask != nullptr)
            manualMask->fill (255);
        look.initialFill = true;
        // Recorded strokes are dropped because rasterizeManualStrokes would otherwise replay them
        // onto the mask of the next render.
        manualMaskStrokes.clear();
        requestFullRender (false);
        pushUndoState();
        return;
    }
    if (isOneOf (id, "invertButton1", "invertButton2"))
    {
        // Each byte is mirrored, so 0 becomes 255 and 200 becomes 55, and a second invert restores
        // the mask. The sides are widened to size_t before multiplying so that a large image can't
        // overflow an int. The recorded edits are inverted as well, to stay in step with the
        // bytes.
        if (manualMask != nullptr)
            for (size_t i = 0, n = (size_t) manualMask->width * (size_t) manualMask->height; i < n; ++i)
                manualMask->pixels[i] = (std::uint8_t) (255 - manualMask->pixels[i]);
        manualEdits.invert();
        requestFullRender (false);
        pushUndoState();
        return;
    }

    // The tool strip's brush sliders change the shared brush values and the tools.
    if (isOneOf (id, "manualBrushSizeSliderPaintOn", "manualBrushSizeSliderPaintOff") || id == "manualBrushSizeSlider")
    {
        // The on and off tools share one brush size, so the value is shown on all three sliders
        // whichever of them moved.
        brush.brushSize = (float) sliderValue (component);
        for (auto* other : { "manualBrushSizeSlider", "manualBrushSizeSliderPaintOn", "manualBrushSizeSliderPaintOff" })
            toolStrip.showOnToolSliders (other, brush.brushSize);
        toolStrip.updateBrushTools();
        return;
    }
    if (id == "multiBrushSizeSliderPaintOn")
    {
        brush.multiBrushSize = (float) sliderValue (component);
        return;
    }
    if (id == "manualBrushOpacitySliderPaintOn")
    {
        brush.paintOnOpacity = (float) sliderValue (component);
        toolStrip.updateBrushTools();
        return;
    }
    if (id == "manualBrushOpacitySliderPaintOff")
    {
        brush.paintOffOpacity = (float) sliderValue (component);
        toolStrip.updateBrushTools();
        return;
    }
    if (toolStrip.handleEllipseButton (id))
        return;

    // The look's brush size also sets the multi-brush size, mapped onto that slider's own range:
    // with a range of 10 to 110 and mBrushSize 0.25 it becomes 35. Without the slider on the page
    // the multi-brush size stays as it was.
    if (id == "brushSizeSlider")
    {
        if (auto* multi = dynamic_cast<juce::Slider*> (controlRows.findControl ("multiBrushSizeSliderPaintOn")))
        {
            const double lo = multi->getMinimum(), hi = multi->getMaximum();
            brush.multiBrushSize = (float) (lo + (hi - lo) * look.mBrushSize);
            // No notification is sent, so this change doesn't come back through controlChanged as
            // if the user had moved the slider.
            multi->setValue (brush.multiBrushSize, juce::dontSendNotification);
        }
    }
    else if (id == "bristleStrengthSlider")
    {
        // The render thread reads these dabs and draws from the shared generator.
        const juce::ScopedLock randomLock (getGlobalRenderLock());
        // Dabs already painted get a new random strength by the formula paintSegment uses for new
        // ones. For a random draw of 1, a slider at 0 gives 0.0475 and a slider at 1 gives 0.95.
        // The lock is released at the end of this branch, before finishControlChange asks for a
        // render.
        for (auto& list : manualEdits.dabLists())
            for (auto& dab : list->sprites)
                dab->setCanvasStrength (sharedRandomFloat() * 0.95f * (look.bristleStrength * 0.95f + 0.05f));
    }

    finishControlChange (*this);
}
