/*
 * Keeps a fine-detail pass within its traits row and gives it its own page and brush scale. The
 * central step is enforceDetailSettings, which passes the live looks through FineDetailPaint and
 * writes the held result back; drawing a random look, building the page and handling a control
 * change all go through it. The size fraction and the factors derived from it read the held look
 * instead, so a render scales its brush by the copy it took.
 */
#include "effects/macchia/Macchia.h"
#include "layers/effect/PaintingControlRows.h"
#include "effects/finedetail/FineDetailPaint.h"

#include "core/system/SharedRandom.h"

namespace
{
    /** The value clamped into lo..hi; a value that is no number gives lo. */
    float clampOrLow (float v, float lo, float hi) noexcept
    {
        return v >= lo ? (v <= hi ? v : hi) : lo;
    }
}

const FineDetailTraits& Macchia::detailTraits() const noexcept
{
    // Shared by all effects and never destroyed before program exit, so the returned reference
    // stays valid for an effect without a detail part.
    static const FineDetailTraits none;
    return traits().fineDetail ? *traits().fineDetail : none;
}

float Macchia::getDetailSizeFraction() const noexcept
{
    const float lo = getMinDetailSize(), hi = getMaxDetailSize();
    // Written as a negated comparison so that an empty range, a reversed one and a bound that is
    // no number all give 0 and never reach the division.
    if (! (hi > lo))
        return 0.0f;
    return clampOrLow ((heldLook.look().mBrushSize - lo) / (hi - lo), 0.0f, 1.0f);
}

float Macchia::getDetailSizeScale() const noexcept
{
    const auto& detail = detailTraits();
    const float t = getDetailSizeFraction();
    // Taper and growth act against each other along the size range. At fraction 0 the result is
    // sizeScale * sizeTaper; at fraction 1 it is sizeScale * (sizeTaper - sizeTaperSlope) * (1 +
    // sizeGrowth).
    return detail.sizeScale * (detail.sizeTaper - detail.sizeTaperSlope * t) * (1.0f + detail.sizeGrowth * t);
}

FineDetailLooks Macchia::liveDetailLooks() const
{
    FineDetailLooks looks;
    looks.painting = look;
    looks.impressionism = impressionism;
    looks.macchia = macchia;
    return looks;
}

void Macchia::enforceDetailSettings()
{
    if (! isFineDetail())
        return;
    // Works on copies and assigns all three looks afterwards, so the held values are computed from
    // one consistent state.
    const auto held = FineDetailPaint (liveDetailLooks(), detailTraits());
    look = held.painting;
    impressionism = held.impressionism;
    macchia = held.macchia;
}

void Macchia::drawDetailLook()
{
    const auto& detail = detailTraits();
    look.mBrushSize = detail.firstSizeLow + detail.firstSizeSpan * systemRandomFloat();
    // Draws 0.12 to 0.25, and the opacity below 0.45 to 0.6. The depth may still be lowered by the
    // row's limit when the look is held.
    look.bristleDepth = 0.12f + 0.13f * systemRandomFloat();
    opacity = 0.45f + 0.15f * systemRandomFloat();
    enforceDetailSettings();
    // The base version is called directly to reload the bound values without touching row
    // visibility.
    Layer::updateControls();
}

void Macchia::scaleDetailBrush (MacchiaBrush& brush) const noexcept
{
    if (! isFineDetail())
        return;
    // Multiplies in place, so a brush must pass through here once per load; a second call would
    // compound the factors.
    brush.sheet.size *= getDetailSizeScale();
    brush.sheet.density *= getDetailDensityScale();
}

void Macchia::controlChanged (juce::Component* component)
{
    // Held before the family reacts, so it sees values in range, and again afterwards because its
    // handling may change the look.
    enforceDetailSettings();
    Impressionism::controlChanged (component);
    enforceDetailSettings();
}

void Macchia::updateControls()
{
    if (! isFineDetail())
    {
        Impressionism::updateControls();
        return;
    }
    // The bound controls reloaded (not the family's page logic), then the mask holder.
    Layer::updateControls();
    enableDetailControls (true);
}

void Macchia::createDetailPage()
{
    // The look is brought into range before sliders with those same limits are made from it.
    enforceDetailSettings();
    // Skips Impressionism::createControls, which would build the family's full page.
    Layer::createControls();
    auto* page = controlRows.beginAdjustPage();
    if (page == nullptr)
        return;

    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
    if (showsFillStyle())
    {
        const auto& rows = controlRows;
        page->addRow (rows.fillStyleRow ({ "Full", "Blank", "Selective Mask" }), *this);
        auto holder = PaintingControlRows::selectiveMaskRow (40);
        rows.addClipToMask (holder);
        page->addRow (holder, *this);
    }
    if (auto* pageComponent = page->asComponent())
        addLeadingControls (*pageComponent);
    page->addRow (Row::single (Spec::slider ("detailSizeSlider", "Detail Size", look.mBrushSize,
                                             "Fine strokes only; the maximum remains a small detail stroke.",
                                             getMinDetailSize(), getMaxDetailSize(), 0.001)), *this);
    if (usesBristleControls())
        page->addRow (Row::single (Spec::slider ("bristleStrengthSlider", "Bristle Strength", look.bristleStrength,
                                                 "Increase the amount of bristle texture in the brush strokes.")), *this);
    if (showsBristleDepth())
        page->addRow (Row::single (Spec::slider ("detailDepthSlider", "Bristle Depth", look.bristleDepth,
                                                 "Increase the raised paint relief of the detail strokes.",
                                                 0.0, getMaxBristleDepth(), 0.001)), *this);
    if (usesBristleControls())
        page->addRow (Row::single (Spec::segments ("canvasStyleSegment", "Bristle Texture Style", impressionism.bristleCanvasStyle,
                                                   Spec::numberedItems (6), {},
                                                   "Choose the texture within the brush strokes.")).withSpaceAfter (6),
                      *this);
    if (auto* pageComponent = page->asComponent())
        addTrailingControls (*pageComponent);
    page->finishLayout();
    // Runs last because it sets the visibility of the mask holder, which must already be on the
    // page.
    updateControls();
}
