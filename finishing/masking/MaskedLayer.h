#pragma once

#include "finishing/masking/MaskBrushPainter.h"
#include "layers/mask/EffectMask.h"

#include "layers/Layer.h"
#include "layers/LayerToolFactory.h"
#include "layers/effect/SelectiveMaskDelegate.h"
#include "layers/effect/SxBrushToolCallback.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <type_traits>
#include <vector>

/** A finishing layer limited by a painted mask (pen contours, aged paint, abrasion):
    the layer class (Base, a Layer) plus its EffectMask, the two mask brushes that
    paint it and the selective-mask wizard's answers. The layer keeps the mask image
    the strokes merge into (paintedMask), how it takes a selective mask
    (setSelectMask) and what a rescale drops besides the edits (scaleEdits).

    Everything runs on the message thread. */
template <typename Base>
class MaskedLayer : public Base,
                    public SxBrushLineToolCallback,
                    public SelectiveMaskDelegate
{
    static_assert (std::is_base_of<Layer, Base>::value, "a masked layer is a layer");

public:
    /** The mask brushes over the class's shared values (process-wide), the mask with
        the class's band rule. */
    MaskedLayer (MaskBrushValues& sharedBrushValues, MaskBandRule bandRule)
        : maskEdits (bandRule), brushPainter (sharedBrushValues) {}

    //==============================================================================
    // Layer

    /** 1: the masked finishing layers' control panel. */
    int getControlPanelStyle() const override                 { return 1; }

    /** Remembers the selected mask tool and forgets the tools, then the base teardown. */
    void destroyControls() override
    {
        brushPainter.forgetTools();
        Base::destroyControls();
    }

    /** Drops the caches and the painted strokes (the selective mask stays). */
    void sourceChanged (SxImageRgbaBytes* image, bool flag) override
    {
        Base::sourceChanged (image, flag);
        this->freeCachedImages();
        maskEdits.clearStrokes();
    }

    /** Maps the edits from a's size to b's. */
    void rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override
    {
        Base::rescaleEditsFrom (a, b);
        if (a != nullptr && b != nullptr)
            scaleEdits (a->width, a->height, b->width, b->height);
    }

    /** Maps the edits from b's size to a's. */
    void rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override
    {
        Base::rescaleEditsTo (a, b);
        if (a != nullptr && b != nullptr)
            scaleEdits (b->width, b->height, a->width, a->height);
    }

    //==============================================================================
    // Mask

    /** Takes a copy of the selective mask (bands, recipe and painted strokes dropped,
        the painted mask made again by the next render); a render when asked. */
    virtual void setSelectMask (const SelectMaskData& data, bool shouldRender)
    {
        maskEdits.setSelectMask (data);
        clearMaskStrokes();
        paintedMask().reset();
        if (shouldRender)
            this->requestRender (nullptr);
    }

    //==============================================================================
    // Brush tools

    /** A fifth of the brush width. */
    float dabSpacing (float brushWidth) override              { return brushWidth / 5.0f; }

    /** Whether the output image and both mask tools exist. */
    bool canPaint() override                                  { return this->outputImage != nullptr && brushPainter.hasTools(); }

    /** One dab of the live stroke (the painted mask made first when missing). */
    void paintSegment (LayerTool*, const StrokePoint& point, const StrokePoint&, const SxBrush*, bool) override
    {
        const auto* output = this->outputImage.get();
        if (output == nullptr)
            return;
        auto& mask = paintedMask();
        if (mask == nullptr)
        {
            mask = sxAdopt (SxImageAlphaByte::tryCreateBlank (output->width, output->height));
            if (mask != nullptr)
                preparePaintedMask (*mask);
        }
        if (mask != nullptr)
            brushPainter.paintDab (point, output->width, output->height);
    }

    /** Asks for a composite of what the dabs since the last step covered. */
    void strokeStep() override                                { brushPainter.strokeStep (*this); }

    /** Records the stroke and merges it into the painted mask. */
    void strokeFinished (LayerTool* tool, const std::vector<StrokePoint>& points) override
    {
        maskEdits.strokes.push_back (brushPainter.finishStroke (tool, points, paintedMask().get()));
        this->pushUndoState();
    }

    /** Gives the layer its mask tools (owned by the tool strip; null forgets them). */
    void setBrushTools (LayerTool* paintOn, LayerTool* paintOff) noexcept { brushPainter.setTools (paintOn, paintOff); }

    //==============================================================================
    // Selective mask wizard

    /** Takes the wizard's mask and asks for a render. */
    void applySelectMask (const SelectMaskData& mask) override
    {
        brushPainter.reselectPaintOnTool (*this);
        setSelectMask (SelectMaskData (mask), true);
    }

    /** Keeps the recipe. */
    void setSelectMaskRecipe (const SelectMaskRecipe& recipe) override { maskEdits.recipe = recipe; }

    /** The mask stays as it was. */
    void selectMaskCancelled() override                       { brushPainter.reselectPaintOnTool (*this); }

    //==============================================================================
    EffectMask maskEdits;           ///< fill, selective mask, bands, recipe and painted strokes

protected:
    /** The mask image the finished strokes merge into (kept by the layer). */
    virtual SxRef<SxImageAlphaByte>& paintedMask() = 0;

    /** Fills a painted mask just made for a stroke: left blank. */
    virtual void preparePaintedMask (SxImageAlphaByte&)       {}

    /** Maps the edits from one size to another: the live brush dropped, then the edits. */
    virtual void scaleEdits (int fromWidth, int fromHeight, int toWidth, int toHeight)
    {
        brushPainter.dropBrush();
        maskEdits.rescale (fromWidth, fromHeight, toWidth, toHeight);
    }

    /** Drops the painted strokes, the live brush and the live stroke image. */
    void clearMaskStrokes()
    {
        maskEdits.clearStrokes();
        brushPainter.cancelStroke();
    }

    /** Writes the mask edits, their geometry relative to the working image. */
    void saveMaskEdits (SxPropertySet& set) const
    {
        int w = 0, h = 0;
        this->getWorkingImageSize (w, h);
        maskEdits.save (set, w, h);
    }

    /** Reads the mask edits, mapping them to the working image. */
    void loadMaskEdits (const SxPropertySet& set)
    {
        int w = 0, h = 0;
        this->getWorkingImageSize (w, h);
        maskEdits.load (set, w, h);
    }

    /** Makes the two mask tools through the installed tool factory with the tooltips
        and builds their option bars. */
    BrushToolPair addMaskBrushTools (const char* paintOnTip, const char* paintOffTip)
    {
        const BrushToolPair pair = addSharedMaskBrushPair (*this, *this, brushPainter.getShared(), paintOnTip, paintOffTip);
        setBrushTools (pair.brushOn, pair.brushOff);
        brushPainter.buildToolOptions (*this);
        return pair;
    }

    /** Selects the remembered mask tool (the paint-on tool when neither is). */
    void reselectMaskBrushTool (const BrushToolPair& pair)
    {
        reselectRememberedMaskBrush (*this, pair, brushPainter.getShared());
    }

    MaskBrushPainter brushPainter;  ///< the two mask brushes over the class's shared values
};
