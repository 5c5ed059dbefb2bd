/*
 * Keeps the aged-paint layer's look and mask edits in step with its controls, saved settings and
 * cached images. A control change is offered to the brush first, then to the special cases by
 * component ID; what remains records an undo state and requests a render. The crack images are
 * dropped here and never built here, so a later render has to supply them.
 */
#include "finishing/aged/AgedPaint.h"

#include "finishing/aged/AgedGenerateThread.h"
#include "finishing/masking/MaskButtons.h"
#include "finishing/masking/SelectiveMaskWizardOpener.h"

#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SharedRandom.h"

#include <algorithm>

MaskBrushValues& AgedPaint::sharedBrush()
{
    static MaskBrushValues settings;
    return settings;
}

//==============================================================================
AgedPaint::AgedPaint()
    // The cracks follow the selective mask's outlines; its density bands grade them
    // only from two bands on, and only once an outline exists.
    : MaskedLayer (sharedBrush(), MaskBandRule::twoOrMoreBandsInOutlines)
{
    opacitySliderShown = true;
    dependsOnLowerLayers = false;
    settings = AgedPaintSettings();
    maskEdits.initialFill = true;
    setNeedsRender (true);
    // Runs last because it replaces the default look and opacity set up before it; with no pages
    // yet, it skips the control update.
    randomize();
}

AgedPaint::~AgedPaint()
{
    // The worker may still be compositing through this layer's images, so it must finish before
    // the members are destroyed.
    releaseAgedWorkerFor (*this);
}

void AgedPaint::randomize()
{
    randomizeAgedPaintSettings (settings);
    // A random value of 0.5 gives an opacity of 0.475.
    opacity = 0.3f + 0.35f * systemRandomFloat();
    if (! tabPages.empty())
        updateControls();
}

void AgedPaint::imageListItemSelected (juce::Component*, int)
{
    pushUndoState();
    requestRender (nullptr);
}

//==============================================================================
void AgedPaint::controlChanged (juce::Component* component)
{
    if (brushPainter.brushControlChanged (*this, component))
        return;
    const auto id = component != nullptr ? component->getComponentID() : juce::String();

    if (id == "selectiveMaskButton")
    {
        openSelectiveMaskWizardFor (*this, *this, maskEdits.selectMask, maskEdits.recipe);
        return;
    }
    if (id == "layerOpacitySlider")
    {
        // Only the composite changes: the cracks are not grown again.
        requestFullRender (false);
        pushUndoState();
        return;
    }

    // The lambdas call the virtual mask methods, so a derived layer's overrides also take effect
    // from the buttons.
    if (handleMaskButton (id, *this, maskEdits, effectMask.get(),
                          { [this] { clearMaskEdits(); }, [this] { invertMaskEdits(); },
                            [this] { return hasSelectMask(); }, [this] { invertSelectMask(); } }))
        return;

    updateControls();
    pushUndoState();
    requestRender (nullptr);
}

bool AgedPaint::keyPressed (const juce::KeyPress& key)
{
    // Without an output image the brush keys are left unhandled.
    return outputImage != nullptr && brushPainter.keyPressed (*this, key);
}

//==============================================================================
void AgedPaint::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveSettings (set, options);
    saveAgedPaintSettings (settings, set);
    saveMaskEdits (set);
}

void AgedPaint::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    loadAgedPaintSettings (settings, set);
    loadMaskEdits (set);
    // A set without the key has no fill: the effect then shows only where painted.
    maskEdits.initialFill = set.getIntValue ("initialFill", 0) != 0;
    updateControls();
    Layer::loadSettings (set, options);
}

void AgedPaint::freeCachedImages()
{
    Layer::freeCachedImages();
    // Only the colour image goes here; the shade image stays until scaleEdits drops it.
    crackColour.reset();
    brushPainter.dropBrush();
}

void AgedPaint::scaleEdits (int fromWidth, int fromHeight, int toWidth, int toHeight)
{
    crackShade.reset();
    MaskedLayer::scaleEdits (fromWidth, fromHeight, toWidth, toHeight);
}
