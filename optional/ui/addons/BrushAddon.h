#pragma once

#include "layers/AddonCallback.h"
#include "layers/effect/SxBrushToolCallback.h"

#include "core/system/SxSmartPtr.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxBrushTool;
class SxImageAlphaByte;
class SxSlider;

/** The simplest add-on: a pair of brush tools, "brushOnTool" (adds) and
    "brushOffTool" (subtracts), that paint a one-channel mask the size of the
    layer's source image, with a shared size slider in each tool's option row. The
    layer blends its own painting over the image below through the mask with
    applyMask. The mask is rebuilt (to its initial fill) at every source change and
    is neither saved nor rescaled. The brush size is shared by every BrushAddon in
    the process (120 at start, not saved).

    Message thread, except applyMask, which the layer calls while it renders. */
class BrushAddon : public SxBrushToolCallback,
                   public AddonCallback
{
public:
    /** Registers with the layer (which owns the add-on from now on). A new mask
        starts at 255 everywhere with initialFill, else at 0. */
    BrushAddon (Layer& layer, bool initialFill);
    ~BrushAddon() override;

    /** The brush diameter shared by every BrushAddon. */
    static float& sharedBrushSize();

    /** The mask the tools paint into; null before the first sourceChanged. */
    SxImageAlphaByte* getMaskImage() override             { return mask.get(); }

    /** Inside the request's region (clipped to the target): copies the image below
        into the target, then, with a mask, blends the layer image over it through
        the mask. Without a layer image only the copy is skipped. */
    void applyMask (const RenderRequest& request, SxImageRgbaBytes& target, const SxImageRgbaBytes* layerImage);

    /** "[" and "]" step the shared size by a tenth of the first slider's maximum
        within its range; both tools and sliders follow. False for other keys, at
        the bound, or before the tools exist. */
    bool keyPressed (const juce::KeyPress& key);

    //==============================================================================
    // AddonCallback
    /** A size slider sets the shared size, the other slider and both tools;
        "fillButton", "clearButton" and "invertButton" (either row) fill the mask
        with 255, with 0, or invert it. */
    void controlChanged (juce::Component* component) override;
    /** The two tools (softness 0.2) with their option rows, handed to the layer. */
    void createTools (Layer* layer) override;
    void loadSettings (const SxPropertySet&, const LayerSaveOptions*) override {}
    void saveSettings (SxPropertySet&, const LayerSaveOptions*) override {}
    /** A new mask of the image's size at the initial fill; the selected tool's
        cursor is rebuilt. */
    void sourceChanged (SxImageRgbaBytes* image, bool flag) override;
    /** Forgets the tools and sliders (the layer deletes them). */
    void destroyControls() override;
    void rescaleEditsFrom (SxImageRgbaBytes*, SxImageRgbaBytes*) override {}
    void rescaleEditsTo (SxImageRgbaBytes*, SxImageRgbaBytes*) override {}

    const bool initialFill;                    ///< the value a new mask starts at (255 or 0)
    SxBrushTool* brushOnTool = nullptr;        ///< owned by the layer once handed over
    SxBrushTool* brushOffTool = nullptr;       ///< owned by the layer once handed over
    SxSlider* sizeSlider1 = nullptr;           ///< owned by the brush-on tool's row
    SxSlider* sizeSlider2 = nullptr;           ///< owned by the brush-off tool's row

private:
    void applySharedSize();

    SxRef<SxImageAlphaByte> mask;

    JUCE_DECLARE_NON_COPYABLE (BrushAddon)
};
