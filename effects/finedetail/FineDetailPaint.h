#pragma once

#include "effects/macchia/Macchia.h"

#include "core/system/SharedRandom.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Turns a brush effect of the Macchia family into a fine-detail pass: the same
    stroke generator and renderer as the effect, held to small strokes, with the
    look values a detail pass may not change fixed before every render, save and
    control change. It adds no settings of its own; every key is the effect's. */
template <typename Effect>
class FineDetailPaint : public Effect
{
public:
    FineDetailPaint() = default;

    //==============================================================================
    // Layer

    /** The effect's reset, then a detail size, bristle depth and opacity of its own. */
    void resetToDefaults() override
    {
        Effect::resetToDefaults();
        initDetailSettings();
    }

    /** The effect's random look, then a detail size, bristle depth and opacity of its own. */
    void randomize() override
    {
        Effect::randomize();
        initDetailSettings();
    }

    /** The detail values fixed, then the effect's keys. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override
    {
        enforceDetailSettings();
        Effect::saveSettings (set, options);
    }

    /** The effect's keys, then the detail values fixed. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override
    {
        Effect::loadSettings (set, options);
        enforceDetailSettings();
        Layer::updateControls();
    }

    /** The detail values fixed, then the effect's render. */
    void render (const RenderRequest& request) override
    {
        enforceDetailSettings();
        Effect::render (request);
    }

    /** The detail values fixed around the family's handling of the change. */
    void controlChanged (juce::Component* component) override
    {
        enforceDetailSettings();
        Impressionism::controlChanged (component);
        enforceDetailSettings();
    }

    /** The detail pass's own short "Adjust" page (the effect's page is not built):
        fill style and mask holder (where offered), the leading rows, detail size,
        bristle rows (where offered) and the trailing rows. */
    void createControls() override
    {
        enforceDetailSettings();
        Layer::createControls();
        auto* page = this->beginAdjustPage();
        if (page == nullptr)
            return;

        using Spec = LayerControlSpec;
        using Row = LayerControlRow;
        if (showsFillStyle())
        {
            page->addRow (this->fillStyleRow ({ "Full", "Blank", "Selective Mask" }), *this);
            auto holder = VelmoriaEffect::selectiveMaskRow (40);
            this->createClipToMaskRow (holder);
            page->addRow (holder, *this);
        }
        if (auto* pageComponent = page->asComponent())
            addLeadingControls (*pageComponent);
        page->addRow (Row::single (Spec::slider ("detailSizeSlider", "Detail Size", this->mBrushSize,
                                                 "Fine strokes only; the maximum remains a small detail stroke.",
                                                 getMinDetailSize(), getMaxDetailSize(), 0.001)), *this);
        if (usesBristleControls())
            page->addRow (Row::single (Spec::slider ("bristleStrengthSlider", "Bristle Strength", this->bristleStrength,
                                                     "Increase the amount of bristle texture in the brush strokes.")), *this);
        if (showsBristleDepth())
            page->addRow (Row::single (Spec::slider ("detailDepthSlider", "Bristle Depth", this->bristleDepth,
                                                     "Increase the raised paint relief of the detail strokes.",
                                                     0.0, getMaxBristleDepth(), 0.001)), *this);
        if (usesBristleControls())
            page->addRow (Row::single (Spec::segments ("canvasStyleSegment", "Bristle Texture Style", this->bristleCanvasStyle,
                                                       Spec::numberedItems (6), {},
                                                       "Choose the texture within the brush strokes.")).withSpaceAfter (6),
                          *this);
        if (auto* pageComponent = page->asComponent())
            addTrailingControls (*pageComponent);
        page->finishLayout();
        updateControls();
    }

    /** The bound controls reloaded (not the effect's page logic), then the mask holder. */
    void updateControls() override
    {
        Layer::updateControls();
        enableDetailControls (true);
    }

    /** The mask holder only for the selective-mask fill style. */
    void enableDetailControls (bool immediately) override
    {
        if (auto* page = this->firstPage())
        {
            page->clearPendingVisibility();
            page->setRowShown ("maskHolder", this->strokeFillStyle == 2);
            page->layoutRows (immediately);
        }
    }

    /** The effect's brush with the detail pass's size and density scales. */
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override
    {
        auto brush = Effect::loadMacchiaBrush (request);
        brush.sheet.size *= getDetailSizeScale();
        brush.sheet.density *= getDetailDensityScale();
        return brush;
    }

    //==============================================================================
    // The detail pass's hooks

    /** Whether the panel offers the fill style: true. */
    virtual bool showsFillStyle() const                       { return true; }
    /** Whether the panel offers the bristle depth: true. */
    virtual bool showsBristleDepth() const                    { return true; }
    /** Controls after the panel's own rows (the page component; asLayerTabPage gives
        the page to describe rows on): none. */
    virtual void addTrailingControls (juce::Component& page)  {}
    /** Whether the bristle strength and texture are the user's: true. */
    virtual bool usesBristleControls() const                  { return true; }
    /** The largest bristle depth: 1. */
    virtual float getMaxBristleDepth() const                  { return 1.0f; }
    /** Controls before the detail size (the page component, as above): none. */
    virtual void addLeadingControls (juce::Component& page)   {}
    /** The smallest detail size. */
    virtual float getMinDetailSize() const = 0;
    /** The largest detail size. */
    virtual float getMaxDetailSize() const = 0;
    /** The factor on the brush's size. */
    virtual float getDetailSizeScale() const = 0;
    /** The factor on the brush's density. */
    virtual float getDetailDensityScale() const = 0;

    /** Holds the detail size and bristle depth in their ranges and fixes the look
        values a detail pass never changes (a subclass adds its own afterwards). */
    virtual void enforceDetailSettings()
    {
        this->mBrushSize = clampOrLow (this->mBrushSize, getMinDetailSize(), getMaxDetailSize());
        this->bristleDepth = clampOrLow (this->bristleDepth, 0.0f, getMaxBristleDepth());
        this->followContours = 0.0f;
        this->brushThickness = 0.65f;
        this->brushStyle = 0;
        this->paintDetail = 0.0f;
        this->extraPaintDetail = 0.0f;
        this->overlayStrength = 0.0f;
        this->spill = 0.0f;
        this->strokeColorShift = 0.05f;
        this->saturation = 0.15f;
        this->bristleStrength = usesBristleControls() ? clampOrLow (this->bristleStrength, 0.0f, 1.0f) : 0.35f;
        this->castShadowStrength = 0.15f;
        this->paintGloss = 0.15f;
    }

    /** The detail size placed in its range, 0..1. */
    float getDetailSizeFraction() const
    {
        const float lo = getMinDetailSize(), hi = getMaxDetailSize();
        if (! (hi > lo))
            return 0.0f;
        return clampOrLow ((this->mBrushSize - lo) / (hi - lo), 0.0f, 1.0f);
    }

protected:
    /** The detail size, bristle depth and opacity of a new look (constructor, reset, random look). */
    virtual void initDetailSettings() = 0;

    /** The value clamped into lo..hi; a value that is no number gives lo. */
    static float clampOrLow (float v, float lo, float hi) noexcept
    {
        return v >= lo ? (v <= hi ? v : hi) : lo;
    }
};
