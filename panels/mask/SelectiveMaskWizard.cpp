/*
 * Lets the user edit a layer's selective mask over the canvas, by brush strokes or by generating,
 * inverting or resetting it. Each change goes into the builder's working mask and recipe;
 * runRebuild() then has a worker call rebuildMask() while the message thread waits, and
 * takeOverPreviews() fetches the images that paintOnCanvas() draws. Generated masks and finished
 * strokes start the rebuild through a short timer. Events still arrive during the wait, so
 * rendering, rebuildAgain and pendingEnd put off what may not run then. Closing the panel leads
 * through end() to applyMask() or cancelMask(), which answers the delegate.
 */
#include "panels/mask/SelectiveMaskWizard.h"

#include "layers/LayerCallback.h"
#include "core/raster/PackedArgb.h"
#include "layers/LayerToolFactory.h"
#include "layers/mask/SelectiveMaskWizardOpener.h"
#include "panels/mask/MaskPageResources.h"
#include "panels/mask/SelectiveMaskRenderThread.h"
#include "panels/mask/SelectiveMaskWizardUI.h"
#include "platform/AppEnvironment.h"
#include "presets/analysis/ModelFiles.h"
#include "panels/wizards/SxInfoWizardController.h"
#include "tools/brush/SxBrushLineTool.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/sliders/SxBrushSizeSlider.h"

namespace
{
    /** The opener the layers' "Selective Mask" buttons reach: a new wizard each time,
        owned by its slide-in panel once shown. */
    class WizardOpener : public SelectiveMaskWizardOpener
    {
    public:
        bool openSelectiveMaskWizard (LayerCallback& owner, SelectiveMaskDelegate& delegate, juce::Component& page,
                                      SxImageRgbaBytes& workingImage, const SelectMaskData& mask,
                                      const SelectMaskRecipe& recipe) override
        {
            auto* wizard = new SelectiveMaskWizard (&delegate, &owner);
            // The first rebuild runs inside open(). The user may close the panel during that wait
            // and so end the wizard, which is why the pointer is not used afterwards.
            wizard->open (page, workingImage, mask, recipe);
            return true;
        }
    };

    /** Whether the mask has pixels both inside and outside. */
    bool separatesSomething (const SxImageAlphaByte* mask)
    {
        if (mask == nullptr || mask->width <= 0 || mask->height <= 0)
            return false;
        bool inside = false, outside = false;
        const std::size_t count = mask->getPixelCount();
        // Any value but 0 counts as inside, and the scan stops once both kinds are seen: 0, 0, 7
        // ends at the third pixel with true, while a mask of only 255 is read to its end and gives
        // false.
        for (std::size_t i = 0; i < count && ! (inside && outside); ++i)
            (mask->pixels[i] != 0 ? inside : outside) = true;
        return inside && outside;
    }

    /** Whether the photo has two pixels of different colour. */
    bool hasTwoColours (const SxImageRgbaBytes* photo)
    {
        if (photo == nullptr || photo->pixels == nullptr)
            return false;
        const std::size_t count = photo->getPixelCount();
        // Comparing with the first pixel is enough, since two pixels that differ can't both equal
        // it. A photo of one pixel never enters the loop and gives false.
        for (std::size_t i = 1; i < count; ++i)
            if (photo->pixels[i] != photo->pixels[0])
                return true;
        return false;
    }
}

void SelectiveMaskWizard::installOpener()
{
    static WizardOpener opener;
    setSelectiveMaskWizardOpener (&opener);
}

SelectiveMaskWizard::SelectiveMaskWizard (SelectiveMaskDelegate* d, LayerCallback* l)
    : SxComponent (juce::String()), delegate (d), layers (l)
{
    setComponentID ("selectiveMaskWizard");
    setWantsKeyboardFocus (true);
    if (d != nullptr)
        d->watcher = this;
}

SelectiveMaskWizard::~SelectiveMaskWizard()
{
    // Another wizard may have taken the watcher place since, and its registration must stay.
    if (auto* d = delegate.get(); d != nullptr && d->watcher == this)
        d->watcher = nullptr;
    // A panel that has not told this wizard yet (a wizard that ended on its own
    // during a rebuild) must not tell it after this.
    if (slideIn != nullptr)
        slideIn->callback = nullptr;
    for (int id : { kRebuildTimer, kTipsTimer })
        stopTimer (id);
    // This must come before the tools are reset: it recognises the selected tool by comparing it
    // with the two owned ones, and would otherwise leave the layers with a deleted tool.
    leaveCanvas();
    brushOn = brushOff = nullptr;
    brushOnTool.reset();
    brushOffTool.reset();
}

GenericAppDocument* SelectiveMaskWizard::canvasView() const
{
    auto* host = getWidgetHost();
    // Null without a host, or when its canvas view is of another type; callers have to allow for
    // that.
    return host != nullptr ? dynamic_cast<GenericAppDocument*> (host->getCanvasView()) : nullptr;
}

//==============================================================================
void SelectiveMaskWizard::open (juce::Component& widthSource, SxImageRgbaBytes& sourceImage,
                                const SelectMaskData& mask, const SelectMaskRecipe& recipe)
{
    source = sxRetain (&sourceImage);
    builder.setPhoto (source.get());
    builder.getWorkingMask() = mask;
    builder.getRecipe() = recipe;

    builder.requestReplay();
    // While this stays false, closing with "Apply" reports a cancel to the delegate instead of
    // handing back a mask.
    edited = false;
    beforeGenerated.reset();
    if (auto* view = canvasView())
        view->paintCallback = this;

    setRelativeBounds (*this, "0, 0, " + juce::String (widthSource.getWidth()) + ", parent.height");
    rebuildToolColumn();

    slideIn = new SxSlideInComponentDocumentActive ("maskSlideinComponent", this);
    slideIn->showPanel ("Selective Mask", this, "Apply", false);

    // This stays last. The rebuild waits with the panel already open, so everything the events use
    // must be in place, and the wizard may have ended by the time it returns.
    runRebuild();
}

void SelectiveMaskWizard::rebuildToolColumn()
{
    // The column is made once and kept; the brushes inside it are made anew on each call.
    if (toolColumn == nullptr)
    {
        toolColumn = new SelectiveMaskWizardUI();
        toolColumn->uiCallback = this;
        addAndMakeVisible (toolColumn);
    }
    setRelativeBounds (*toolColumn, "0,0, parent.width, parent.height");
    setRelativeBounds (*toolColumn->mainTab, "0,0, parent.width, parent.height");
    createBrushTools();
    toolColumn->update();
    // The tips come from timerCallback(), which puts them off by another 500 ms each time it finds
    // a rebuild running.
    startTimer (kTipsTimer, 500);
}

void SelectiveMaskWizard::createBrushTools()
{
    // The layers must let go of the old brush before it is deleted below.
    if (layers != nullptr)
        layers->selectTool (nullptr);

    brushOn = brushOff = nullptr;
    brushOnTool.reset();
    brushOffTool.reset();
    for (bool erase : { false, true })
    {
        LayerToolSpec spec;
        spec.kind = LayerToolKind::brushLine;
        spec.name = erase ? "brushOffTool" : "brushOnTool";
        spec.brushCallback = this;
        spec.shouldErase = erase;
        spec.brushSize = brushSize;
        spec.brushOpacity = 1.0f;
        spec.brushSoftness = 0.2f;
        auto tool = createLayerTool (spec);
        auto* line = dynamic_cast<SxBrushLineTool*> (tool.get());
        // The tool is dropped here and its pointers stay null, which is why the users of brushOn
        // and brushOff test them.
        if (line == nullptr)
            continue;
        line->setTooltip ({});
        // brushOnTool and brushOffTool own the tools, so the column that shows them must not
        // delete them as its children.
        setOwnedElsewhere (*line);
        toolColumn->inner->addAndMakeVisible (line);
        // Both buttons are 50 wide and 27 high: the first spans 48 to 98, the second starts at
        // 106, which leaves a gap of 8.
        setRelativeBounds (*line, erase ? "106, 10, left + 50, top + 27" : "48, 10, left + 50, top + 27");
        (erase ? brushOff : brushOn) = line;
        (erase ? brushOffTool : brushOnTool) = std::move (tool);
    }

    // The slider works directly on brushSize, so controlChanged() only has to pass the new value
    // on to the tools.
    toolColumn->brushSizeSlider->setValuePointer (&brushSize);
    toolColumn->update();
    if (layers != nullptr && brushOnTool != nullptr)
        layers->selectTool (brushOnTool.get());
}

//==============================================================================
void SelectiveMaskWizard::rebuildMask()
{
    // Runs on the worker thread, called by SelectiveMaskRenderThread::run(). It shows nothing
    // itself but leaves flags that runRebuild() reads once the worker has ended.
    builder.rebuildMask();
    generationRestored = false;
    // Taken before the restoring rebuild below, which would replace the builder's last result. The
    // flag stays set until runRebuild() reports it.
    subjectFailed = subjectFailed || builder.subjectFailedInLastRebuild();
    if (beforeGenerated == nullptr || builder.getMaskImage() == nullptr)
        return;

    // A generated mask that covers everything or nothing (a photo of one colour, a
    // photo of one pixel, no subject found) is no choice: the mask stays as it was.
    if (! hasTwoColours (source.get()) || ! separatesSomething (builder.getMaskImage()))
    {
        // Mask and recipe go back together, so that the recipe still describes the mask, and a
        // second rebuild brings the images in line with them.
        builder.getWorkingMask() = beforeGenerated->mask;
        builder.getRecipe() = beforeGenerated->recipe;
        builder.requestReplay();
        builder.rebuildMask();
        generationRestored = true;
    }
}

void SelectiveMaskWizard::replayStoredStrokes()
{
    builder.replayStoredStrokes();
}

void SelectiveMaskWizard::runRebuild()
{
    // The wait below handles events, so a timer or a click can lead back here. A second worker on
    // the same builder is avoided by noting the wish and letting the loop serve it.
    if (rendering)
    {
        rebuildAgain = true;   // asked from inside the wait: runs when this one has ended
        return;
    }
    rendering = true;
    do
    {
        // Cleared before the run, so that a request made during the wait survives until the loop
        // condition.
        rebuildAgain = false;
        {
            SelectiveMaskRenderThread thread (*this, canvasView());
            thread.runThread (5);
        }
        ++rebuilds;
        // Reported only after the block above has destroyed the "Rendering..." window, so the
        // alert does not compete with it.
        if (subjectFailed)
        {
            subjectFailed = false;
            reportSubjectNotFound();
        }
        if (beforeGenerated != nullptr)
        {
            // A generation that was put back is no edit. If edited was false before a failed "Auto
            // Select Subject", it is false again and "Apply" leaves the layer's mask alone.
            if (generationRestored)
                edited = beforeGenerated->edited;
            beforeGenerated.reset();
        }
        takeOverPreviews();
    }
    while (rebuildAgain && pendingEnd == Ending::none);
    // This must be false before end() is called, or end() would only park the request again.
    // Callers that go on after runRebuild() have to test finished, because the wizard may end
    // right here.
    rendering = false;

    if (pendingEnd != Ending::none)
        end (pendingEnd);
}

void SelectiveMaskWizard::reportSubjectNotFound()
{
    // The generated mask of a failed model covers nothing, so the mask that was
    // there before the click has been put back (rebuildMask).
    const juce::String modelFile = juce::String (ModelFiles::kSubjectModelName) + ".onnx";
    // An empty path means that no model file was found; otherwise the file is there but the
    // builder could not use it. The user needs a different remedy for each.
    const bool missing = ModelFiles::onnxModelPath (ModelFiles::kSubjectModelName).isEmpty();
    const juce::String message = missing
        ? "The subject can't be selected automatically: the subject model \"" + modelFile + "\" is not installed. "
          "Put it beside the program, in " + AppEnvironment::getProgramFolder().getFullPathName() + ".\n\n"
          "The mask stays as it was."
        : "The subject can't be selected automatically: the subject model \"" + modelFile + "\" could not be used "
          "(the file beside the program is not a network it can read; the program's log says more).\n\nThe mask stays as it was.";
    if (auto* host = getWidgetHost())
        host->showAlert ("Auto Select Subject", message);
}

void SelectiveMaskWizard::takeOverPreviews()
{
    shownPreview = builder.getPreviewImage();
    // Dropping the old image makes refreshStrokeArea() start from a transparent one, and leaves no
    // old strokes on screen when the builder has no overlay.
    shownStrokes = {};
    if (auto* overlay = builder.getStrokeOverlay())
        refreshStrokeArea (PixelRect::ofSize (overlay->width, overlay->height));
    if (auto* view = canvasView())
        view->repaint();
}

void SelectiveMaskWizard::refreshStrokeArea (const PixelRect& area)
{
    const SxImageRgbaBytes* overlay = builder.getStrokeOverlay();
    // An area with its right before its left, or its bottom above its top, is empty and copies
    // nothing.
    if (overlay == nullptr || overlay->pixels == nullptr || area.right < area.left || area.bottom < area.top)
        return;
    if (! shownStrokes.isValid() || shownStrokes.getWidth() != overlay->width || shownStrokes.getHeight() != overlay->height)
        shownStrokes = juce::Image (juce::Image::ARGB, overlay->width, overlay->height, true);

    // Both ends of the area are included, with the left and top rounded down and the right and
    // bottom rounded up. For an overlay 100 wide, 10.4 to 20.2 becomes columns 10 to 21, so 12
    // columns are copied; 95 to 130 is cut to 95 to 99.
    const int x0 = juce::jlimit (0, overlay->width - 1, (int) area.left);
    const int y0 = juce::jlimit (0, overlay->height - 1, (int) area.top);
    const int x1 = juce::jlimit (0, overlay->width - 1, (int) std::ceil (area.right));
    const int y1 = juce::jlimit (0, overlay->height - 1, (int) std::ceil (area.bottom));
    // A write-only lock does not promise the old pixels, so the loop fills the whole locked
    // rectangle. Positions in it count from x0, y0, hence the subtraction below.
    juce::Image::BitmapData out (shownStrokes, x0, y0, x1 - x0 + 1, y1 - y0 + 1, juce::Image::BitmapData::writeOnly);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const std::uint32_t w = overlay->getPixel (x, y);
            out.setPixelColour (x - x0, y - y0, juce::Colour (PackedArgb::getRed (w), PackedArgb::getGreen (w),
                                                              PackedArgb::getBlue (w), PackedArgb::getAlpha (w)));
        }
}

//==============================================================================
void SelectiveMaskWizard::controlChanged (juce::Component* control)
{
    // While a rebuild runs the worker is using the builder, so clicks that arrive during the wait
    // are dropped.
    if (control == nullptr || rendering || finished)
        return;
    const juce::String id = control->getComponentID();
    if (id == "randomizeButton")
        requestGeneratedMask (false);
    else if (id == "autoSelectButton")
        requestGeneratedMask (true);
    else if (id == "invertButton")
        invertMask();
    else if (id == "resetButton")
        resetMask();
    else if (id == "brushSizeSlider")
    {
        for (auto* tool : { brushOn, brushOff })
            if (tool != nullptr)
            {
                tool->setBrushSize (brushSize);
                tool->updateCursor();
            }
    }
    else if (id == "infoButton")
        showTips (true);
}

void SelectiveMaskWizard::requestGeneratedMask (bool subject)
{
    // Only the first request before a rebuild takes the snapshot. After three quick clicks on
    // randomize it still holds the mask from before the first, not one of the cleared masks in
    // between.
    if (beforeGenerated == nullptr)
        beforeGenerated.reset (new BeforeGenerated { builder.getWorkingMask(), builder.getRecipe(), edited });
    edited = true;
    // Clearing comes before the request, because it also drops pending requests.
    builder.clearMask();
    if (subject)
        builder.requestAutoSelect();
    else
        builder.requestRandomize();
    // Until the rebuild delivers, the canvas has neither the old mask nor the old strokes to draw.
    shownPreview = {};
    shownStrokes = {};
    strokeInProgress = false;
    // Clicks that come before the timer fires share one rebuild.
    startTimer (kRebuildTimer, 100);
}

void SelectiveMaskWizard::invertMask()
{
    if (source == nullptr)
        return;
    // A generated mask or refinement that is still due has to be worked out first, or the
    // inversion would use curves that are out of date.
    if (isTimerRunning (kRebuildTimer))
    {
        stopTimer (kRebuildTimer);
        runRebuild();
        if (finished)
            return;
    }

    // Only the curves are carried over. Strokes left in the mask would describe the side that was
    // painted before the inversion.
    SelectMaskData inverted;
    inverted.curves = builder.getWorkingMask().curves;
    invertMaskCurves (inverted.curves, (float) source->width, (float) source->height);
    SelectMaskRecipe recipe = builder.getRecipe();
    edited = true;
    // These recipes are kept with their invert flag flipped, so inverting twice gives the first
    // recipe back. Others are reset: mode 2 with a bandCount of 2, for instance, falls into the
    // second branch.
    if (recipe.mode == 1 || (recipe.mode == 2 && recipe.bandCount == 1 && recipe.intersect == 0))
        recipe.invert = ! recipe.invert;
    else
        resetSelectMaskRecipe (recipe);

    strokeInProgress = false;
    // The inverted curves and the recipe were copied out above because this call empties the
    // builder; they can be put back only after it.
    builder.clearMask();   // strokes, guide, overlay, pending requests, GrabCut state
    builder.getWorkingMask() = std::move (inverted);
    builder.getRecipe() = recipe;
    shownStrokes = {};
    runRebuild();
}

// Needs no rebuild, since the cleared builder's preview can be taken over at once. Dropping the
// timer and the snapshot also calls off a generated mask that was still due, and edited is set so
// that "Apply" hands back the empty mask.
void SelectiveMaskWizard::resetMask()
{
    stopTimer (kRebuildTimer);
    edited = true;
    beforeGenerated.reset();
    builder.clearMask();
    shownPreview = builder.getPreviewImage();
    shownStrokes = {};
    (new RepaintMaskCallback (canvasView()))->post();
}

//==============================================================================
void SelectiveMaskWizard::paintSegment (LayerTool*, const StrokePoint& point, const StrokePoint&, const SxBrush*,
                                        bool shouldErase)
{
    if (rendering || finished || source == nullptr)
        return;
    if (beforeGenerated != nullptr && isTimerRunning (kRebuildTimer))
    {
        // The generated mask comes first; the stroke paints over it.
        stopTimer (kRebuildTimer);
        runRebuild();
        if (finished)
            return;
    }

    edited = true;
    // From the first dab on, the mask no longer follows from a recipe.
    resetSelectMaskRecipe (builder.getRecipe());
    // strokeFinished() is not told which brush was used, so it is remembered here.
    eraseStroke = shouldErase;
    strokeInProgress = true;

    // The dab goes into the overlay straight away and only its rectangle is copied and repainted,
    // which keeps painting quick; the mask itself follows after the stroke.
    const PixelRect area = builder.paintStrokeDab (point, brushSize, shouldErase);
    refreshStrokeArea (area);
    if (auto* view = canvasView())
    {
        const auto a = view->imageToViewPoint ({ area.left, area.top });
        // The last pixel is part of the area, so its far edge lies one further: pixels 10 to 19
        // need the corners 10 and 20. The 2 extra view pixels cover rounding and smoothed edges.
        const auto b = view->imageToViewPoint ({ area.right + 1.0f, area.bottom + 1.0f });
        view->repaint (juce::Rectangle<float>::leftTopRightBottom (a.x, a.y, b.x, b.y).getSmallestIntegerContainer().expanded (2));
    }
}

void SelectiveMaskWizard::strokeFinished (LayerTool*, const std::vector<StrokePoint>& points)
{
    if (finished)
        return;
    strokeInProgress = false;
    SxStroke stroke (points, 0xFFFFFFFFu, 1.0f);
    stroke.setDiameter (brushSize);
    // The kept stroke must say whether it adds or removes, as a later replay has only the stored
    // strokes to go by.
    stroke.strokeStyle = eraseStroke ? 1 : 0;
    builder.getWorkingMask().strokes.push_back (std::move (stroke));
    edited = true;
    resetSelectMaskRecipe (builder.getRecipe());
    // The refinement is left to the timer, so strokes finished in quick succession can share one
    // rebuild.
    builder.requestRefinement();
    startTimer (kRebuildTimer, 100);
}

void SelectiveMaskWizard::timerCallback (int timerID)
{
    // Makes both timers fire once per start. It has to come first, because runRebuild() handles
    // events while it waits and the same timer could fire again inside it.
    stopTimer (timerID);
    if (finished)
        return;
    if (timerID == kRebuildTimer)
        runRebuild();
    else if (timerID == kTipsTimer)
    {
        if (rendering)
            startTimer (kTipsTimer, 500);   // not over the "Rendering..." wait
        else
            showTips (false);
    }
}

bool SelectiveMaskWizard::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    return true;
}

void SelectiveMaskWizard::showTips (bool force)
{
    juce::Array<juce::Image> pages;
    // The array order is the reading order. The resource table holds the pages as 01, 03, 02,
    // which does not matter here because they are fetched by name.
    for (const char* name : { "SelectiveMask_WizardPage_01", "SelectiveMask_WizardPage_02", "SelectiveMask_WizardPage_03" })
        pages.add (getMaskPageImage (name));
    // The size is half of the pages' 1360 x 954 pixels. force is true for the info button and
    // false for the tips that come up by themselves.
    SxInfoWizardController::open (pages, "SelectiveMaskTips", force, "Selective Mask Tips", { 680, 477 }, false);
}

//==============================================================================
void SelectiveMaskWizard::slideInComponentClosed (SxSlideInComponent*)
{
    // The pointer is dropped before end(), so that nothing done while ending, nor the destructor,
    // reaches for the closing panel.
    slideIn = nullptr;
    end (Ending::apply);
}

void SelectiveMaskWizard::slideInComponentDismissed (SxSlideInComponent*)
{
    slideIn = nullptr;
    end (Ending::cancel);
}

void SelectiveMaskWizard::selectMaskDelegateDestroyed()
{
    // The layer is inside its destructor and may still be in its stack: selecting
    // no tool now would ask the stack for its selected layer. The wizard ends on the
    // next turn, when the layer has left the stack.
    juce::MessageManager::callAsync ([wizard = juce::Component::SafePointer<SelectiveMaskWizard> (this)]
    {
        // The wizard may have been deleted before this turn came; the pointer is then null.
        if (wizard != nullptr)
            wizard->endWithoutDelegate();
    });
}

void SelectiveMaskWizard::endWithoutDelegate()
{
    end (Ending::cancel);   // the delegate is null: nothing is handed back
    if (slideIn != nullptr)
        slideIn->modalInputHook();   // slides out unless already on its way; then finds this finished
}

void SelectiveMaskWizard::end (Ending how)
{
    if (finished)
        return;
    if (rendering)
    {
        // The panel closed while a rebuild runs: the panel must not delete the
        // wizard under the rebuild, which ends first and then finishes this.
        pendingEnd = how;
        setOwnedElsewhere (*this);
        return;
    }
    // Normally the panel owns the wizard and deletes it. That does not hold after an end that was
    // parked during a rebuild, which took the wizard from the panel, nor for a wizard without a
    // parent; such a wizard deletes itself below.
    const bool deferred = pendingEnd != Ending::none || getParentComponent() == nullptr;
    // Cleared before applyMask(), whose last rebuild would otherwise find it set and call end()
    // again.
    pendingEnd = Ending::none;
    if (how == Ending::apply)
        applyMask();
    else
        cancelMask();
    finished = true;
    if (deferred)
        deleteWhenIdle (this);   // nobody else owns it any more
}

void SelectiveMaskWizard::leaveCanvas()
{
    if (layers != nullptr)
    {
        auto* current = layers->getCurrentTool();
        // Only the wizard's own brushes are deselected, so a tool chosen elsewhere stays. The null
        // test matters when the brushes were never made, as null would then equal null.
        if (current != nullptr && (current == brushOnTool.get() || current == brushOffTool.get()))
            layers->selectTool (nullptr);
    }
    if (auto* view = canvasView(); view != nullptr && view->paintCallback == this)
        view->paintCallback = nullptr;
}

void SelectiveMaskWizard::applyMask()
{
    leaveCanvas();
    stopTimer (kTipsTimer);
    if (isTimerRunning (kRebuildTimer))
    {
        stopTimer (kRebuildTimer);
        runRebuild();   // the result includes the last change
    }
    if (edited)
    {
        auto& recipe = builder.getRecipe();
        // A recipe is also reset when its mode is set but its sourceStamp is 0. One with a stamp
        // and no strokes in the mask goes back to the delegate unchanged.
        if (! builder.getWorkingMask().strokes.empty() || (recipe.mode != 0 && recipe.sourceStamp == 0))
            resetSelectMaskRecipe (recipe);   // a mask the brush touched is hand-made
        if (delegate != nullptr)
        {
            // Both values are copied before the first call, so what the delegate does in
            // applySelectMask() can't change the recipe that follows.
            const SelectMaskData mask (builder.getWorkingMask());
            const SelectMaskRecipe made (recipe);
            delegate->applySelectMask (mask);
            delegate->setSelectMaskRecipe (made);
        }
    }
    else if (delegate != nullptr)
        delegate->selectMaskCancelled();
    (new RepaintMaskCallback (canvasView()))->post();
}

void SelectiveMaskWizard::cancelMask()
{
    // A rebuild that is still due is dropped, unlike in applyMask(), since its result would go
    // nowhere.
    stopTimer (kRebuildTimer);
    stopTimer (kTipsTimer);
    leaveCanvas();
    (new RepaintMaskCallback (canvasView()))->post();
    if (delegate != nullptr)
        delegate->selectMaskCancelled();
}

//==============================================================================
void SelectiveMaskWizard::paintOnCanvas (GenericAppDocument& view, juce::Graphics& g)
{
    if (source == nullptr)
        return;
    // The photo's corners are converted on each paint, so the overlay follows the view's zoom and
    // position.
    const auto a = view.imageToViewPoint ({ 0.0f, 0.0f });
    const auto b = view.imageToViewPoint ({ (float) source->width, (float) source->height });
    const auto target = juce::Rectangle<float>::leftTopRightBottom (a.x, a.y, b.x, b.y);
    // The strokes are drawn second and lie over the preview. Both are stretched to the photo's
    // rectangle, so they line up even if their pixel size differs from the photo's.
    for (const auto* image : { &shownPreview, &shownStrokes })
        if (image->isValid())
            g.drawImage (*image, target, juce::RectanglePlacement::stretchToFit);
    if (brushOn != nullptr && brushOff != nullptr)
        for (auto* tool : { brushOn, brushOff })
            if (tool->isSelected())
                tool->paintCursor (g, view.getImageViewBounds());
}
