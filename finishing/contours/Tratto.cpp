/*
 * Covers the editing side of the pen-contour layer: its starting look, its controls, saving and
 * loading, and the release of cached masks. A control event goes first to the brush painter, then
 * to the mask buttons; if neither takes it, the settings may change, the panel is refreshed, an
 * undo state is pushed and a render is requested.
 */
#include "finishing/contours/Tratto.h"

#include "finishing/masking/MaskButtons.h"

#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SharedRandom.h"

#include <algorithm>

namespace
{
    template <typename Control>
    Control* as (juce::Component* component) { return dynamic_cast<Control*> (component); }
}

MaskBrushValues& Tratto::sharedBrush()
{
    // Created on the first call and shared by every layer, so a brush size set in one applies to
    // the others.
    static MaskBrushValues settings;
    return settings;
}

const BristleTable& Tratto::getBristleTable() const
{
    // With an empty table, collectPieces leaves each mark's bristle pointer null.
    static const BristleTable table;
    return table;
}

bool Tratto::StrokeSnapshot::matches (const TrattoSettings& s) const noexcept
{
    return lostEdges == s.lostEdges && brokenStrokes == s.brokenStrokes && brushTexture == s.brushTexture
        && strokeDensity == s.strokeDensity && seed == s.contourSeed;
}

//==============================================================================
Tratto::Tratto()
    : MaskedLayer (sharedBrush(), MaskBandRule::anyBand)   // any band replaces the outlines
{
    settings.strokeColor = PackedArgb::fromArgb (255, 0, 0, 0);
    settings.opacity = 1.0f;
    settings.strokeDensity = 0.0f;
    maskEdits.initialFill = true;
    setNeedsRender (true);
    // During construction this runs Tratto's own randomize, even when a derived class overrides
    // it.
    randomize();
}

Tratto::~Tratto() = default;

void Tratto::resetToDefaults()
{
    destroySelectMaskList (maskEdits.densityBands);
    resetSelectMaskRecipe (maskEdits.recipe);
    randomize();
}

void Tratto::randomize()
{
    randomizeTrattoSettings (settings);
    // Without pages there are no controls to refresh.
    if (! tabPages.empty())
        updateControls();
}

//==============================================================================
void Tratto::controlChanged (juce::Component* component)
{
    if (brushPainter.brushControlChanged (*this, component))
        return;
    const auto id = component != nullptr ? component->getComponentID() : juce::String();

    // The callbacks go through the virtual methods, so a derived class's overrides take effect for
    // the buttons too.
    if (handleMaskButton (id, *this, maskEdits, penMask.get(),
                          { [this] { clearPenMaskEdits(); }, [this] { invertPenMaskEdits(); },
                            [this] { return hasSelectMask(); }, [this] { invertSelectMask(); } }))
        return;

    if (id == "pigmentModeCombo")
    {
        // JUCE reports 0 when nothing is selected; the clamp turns the resulting -1 into mode 0.
        if (auto* combo = as<juce::ComboBox> (component))
            settings.pigmentMode = std::clamp (combo->getSelectedId() - 1, 0, 2);
    }
    else if (id == "varyContourButton")
    {
        // A random value of 0.25 gives seed 250001.
        settings.contourSeed = 1 + (int) (systemRandomFloat() * 1000000.0f);
        if (usesPaintedStrokes())
        {
            // Lands between 0.05 and 0.5, so a new variation has at least a slight fade.
            settings.lostEdges = systemRandomFloat() * 0.45f + 0.05f;
            settings.brokenStrokes = 0.0f;
        }
    }
    updateControls();
    pushUndoState();
    requestRender (nullptr);
}

bool Tratto::keyPressed (const juce::KeyPress& key)
{
    // Keys are left unhandled until there is an output image.
    return outputImage != nullptr && brushPainter.keyPressed (*this, key);
}

//==============================================================================
void Tratto::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveSettings (set, options);
    saveTrattoSettings (settings, set, usesPaintedStrokes());
    saveMaskEdits (set);
}

void Tratto::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    loadTrattoSettings (settings, set, usesPaintedStrokes());
    // Only the stroke mask is dropped; the contour mask stays and can be reused if its snapshot
    // still fits the loaded settings.
    strokeMask.reset();
    loadMaskEdits (set);
    updateControls();
    Layer::loadSettings (set, options);
}

void Tratto::freeContourCaches()
{
    brushPainter.dropBrush();
    contourMask.reset();
    strokeMask.reset();
    // An edge type of -1 matches no valid setting, so the next comparison reports a change.
    contourSnapshot.edgeType = -1;
}

void Tratto::freeCachedImages()
{
    Layer::freeCachedImages();
    freeContourCaches();
}

void Tratto::scaleEdits (int fromWidth, int fromHeight, int toWidth, int toHeight)
{
    // The cached masks have the old size, so they are released before the edits are rescaled.
    freeContourCaches();
    maskEdits.rescale (fromWidth, fromHeight, toWidth, toHeight);
}

//==============================================================================
float Tratto::dabSpacing (float)
{
    // Ignores the width passed in: a shared brush size of 40 spaces the dabs 8 apart.
    return sharedBrush().brushSize / 5.0f;
}
