/*
 * Sets up a dry dab style on Macchia's pipeline, with four brush rows, its own random look and a
 * colour jitter for each stroke. The held brushStyle ties the parts together: it selects the brush
 * row, one of the dab scales and the jitter rule.
 */
#include "effects/macchia/PointillismD.h"

#include "core/system/SharedRandom.h"
#include "imaging/color/ColourJitter.h"

PointillismD::PointillismD()
{
    useTraits (traitsRow());
    // Named with its class because a constructor does not dispatch to later overrides; the traits
    // are set before it.
    PointillismD::resetToDefaults();
}

MacchiaTraits PointillismD::traitsRow()
{
    auto row = Macchia::traitsRow();
    row.displayName = "Pointillism";
    row.paintDetailPasses = false;
    row.spillFactor = 0.0f;
    row.depthFactor = 1.0f;
    row.wetMode = false;
    row.brushSheetCount = 4;
    row.minStrokeSize = 5.0f;
    row.maxStrokeSize = 35.0f;
    row.dabSizeFactor = 1.5f;
    return row;
}

void PointillismD::randomize()
{
    const auto r = [] { return systemRandomFloat(); };
    look.strokeFillStyle = 0;
    // The clamp covers a draw of exactly 1, which would give 4, one past the last row.
    look.brushStyle = juce::jlimit (0, 3, (int) (4.0f * r()));
    impressionism.bristleCanvasStyle = (int) (2.0f * r());
    look.strokeColorShift = 0.3f + 0.6f * r();
    look.mBrushSize = 0.25f + 0.55f * r();
    look.brushThickness = 0.5f + 0.5f * r();
    look.mVariation = 0.25f + 0.35f * r();
    look.canvasDepth = 0.25f + 0.35f * r();
    look.saturation = 0.35f * r();
    look.bristleDepth = 0.25f + 0.65f * r();
    look.bristleStrength = 0.25f + 0.75f * r();
    look.spill = 0.0f;
    look.seed = 100.0f * r();
    randomizeOverlay();
    EffectLight::setUpDefault (*shading);
    if (! tabPages.empty())
        updateControls();
}

std::array<float, 6> PointillismD::getDabScale() const
{
    return { 0.5f, heldLook.look().brushStyle == 3 ? 0.625f : 0.5f, 1.0f, 0.0f, 0.0f, 0.0f };
}

PointillismD::StrokeColourJitter PointillismD::drawStrokeColourJitter (int flag, float t) const
{
    using Kind = ColourJitterStep::Kind;
    StrokeColourJitter jitter;
    const auto& look = heldLook.look();
    // Runs from 0.18 at no colour shift to 1.2 at full shift, so styles 1 to 3 vary a little even
    // at 0.
    const float k = (look.strokeColorShift * 0.85f + 0.15f) * 1.2f;
    if (look.brushStyle == 0)
    {
        // Leaves before any draw, so the shared random sequence does not advance.
        if (look.strokeColorShift == 0.0f)
            return jitter;
        const float hue = (0.8f * sharedRandomFloat() - 0.4f) * k;
        const float lightness = (0.5f * sharedRandomFloat() - 0.25f) * k;
        jitter[0] = { Kind::lightness, hue, lightness };
        return jitter;
    }
    if (look.brushStyle < 1 || look.brushStyle > 3)
        return jitter;
    const float hue = (0.6f * sharedRandomFloat() - 0.3f) * k;
    // Leans towards lighter: from -0.15 to 0.25, times k.
    const float lightness = (0.4f * sharedRandomFloat() - 0.15f) * k;
    jitter[0] = { Kind::lightness, hue, lightness };
    // At t = 0.9 only a stroke with a nonzero flag counts as near its end.
    const bool nearEnd = (flag != 0 && t > 0.85f) || (flag == 0 && t > 0.95f);
    if (look.strokeColorShift != 0.0f && nearEnd)
    {
        const float chance = sharedRandomFloat();
        // About one such dab in four is darkened, by up to 0.65 k. The second number is drawn only
        // then, so the count of draws varies from dab to dab.
        if (chance < 0.25f)
            jitter[1] = { Kind::lightness, 0.0f, -0.65f * sharedRandomFloat() * k };
    }
    return jitter;
}

std::vector<BrushStyleEntry> PointillismD::getBrushStyleTable() const
{
    // Row order is the meaning of brushStyle. The last two rows share a sheet and differ in one
    // factor, 0.15 against 0.225.
    const juce::String g ("Pointillism_Brushes");
    return {
        { g, "Pointillism-1", "Pointillism-1_Atlas", 4.5f, 0.15f, 1.0f },
        { g, "Pointillism-2", "Pointillism-2_Atlas", 4.5f, 0.15f, 1.0f },
        { g, "Pointillism-3", "Pointillism-3_Atlas", 4.5f, 0.15f, 1.0f },
        { g, "Pointillism-3", "Pointillism-3_Atlas", 4.5f, 0.225f, 1.0f },
    };
}

MacchiaBrush PointillismD::loadMacchiaBrush (const RenderRequest&) const
{
    const auto table = getBrushStyleTable();
    const int style = heldLook.look().brushStyle;
    // A style outside the table falls back to the first row.
    const int row = juce::isPositiveAndBelow (style, (int) table.size()) ? style : 0;
    auto brush = loadBrushRow (table[(size_t) row]);
    brush.sheet.bristle = 1.0f;   // the caller's value
    brush.dampenNormals = 0.65f;
    // layOutStrokes copies this into the effect's depthFusion, which the renderer's surface
    // settings then take.
    brush.depthFusion = 3.0f;
    return brush;
}
