/*
 * Gives Petal Stroke its traits, brush, defaults, random look and stored keys. Each step lets
 * Macchia act first where its values would otherwise win, then sets the petal's own; the soft
 * shadow values are put back at every such point.
 */
#include "effects/macchia/PetalStrokeEffect.h"

#include "layers/SettingKeyTable.h"

#include "core/system/SharedRandom.h"

namespace
{
    using Look = PetalStrokeLook;

    constexpr float kHalfPi = 1.5707964f;

    /** The look's keys, written after Macchia's; a set without them loads Dynamic at 0 radians. */
    const SettingKeyTable<Look>& lookKeys()
    {
        // The last two columns are the value loaded when the key is absent and the value a reset
        // gives.
        static const SettingKeyTable<Look> table { {
            { "strokeDirectionStyle", settingMember<Look, &Look::strokeDirectionStyle>, StoredAs::integer, 0.0, 0.0 },
            { "direction", settingMember<Look, &Look::direction>, StoredAs::real, 0.0, kHalfPi },
        } };
        return table;
    }
}

MacchiaTraits PetalStrokeEffect::traitsRow()
{
    return glossyDabTraitsRow ("Petal Stroke", 1.0f, 12.0f);
}

PetalStrokeEffect::PetalStrokeEffect()
{
    useTraits (traitsRow());
    // Not a reset's gloss and shadow: a new layer is randomized right after.
    look.bristleStrength = 0.4f;
    setSoftFullReliefShadows();
}

void PetalStrokeEffect::resetToDefaults()
{
    Macchia::resetToDefaults();
    look.bristleStrength = 0.4f;
    macchia.paintGloss = 0.25f;
    macchia.castShadowStrength = 0.55f;
    setSoftFullReliefShadows();
    lookKeys().reset (petal);
}

void PetalStrokeEffect::randomize()
{
    Macchia::randomize();
    setSoftFullReliefShadows();
    look.spill = 0.0f;
    look.bristleStrength = 0.3f + 0.35f * systemRandomFloat();
    look.saturation = 0.3f + 0.65f * systemRandomFloat();
    petal.strokeDirectionStyle = systemRandomFloat() > 0.5f ? 1 : 0;
    // Drawn only for Directional, so a Dynamic result keeps the previous angle. A draw of 0.25
    // gives a quarter turn, about 1.57 radians.
    if (petal.strokeDirectionStyle == 1)
        petal.direction = 6.2831855f * systemRandomFloat();
    // A layer randomized before its panel exists has no controls to refresh.
    if (! tabPages.empty())
        updateControls();
}

void PetalStrokeEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    setSoftFullReliefShadows();
    Macchia::saveSettings (set, options);
    lookKeys().save (petal, set);
}

void PetalStrokeEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    Macchia::loadSettings (set, options);
    // After Macchia's load, so that shadow values stored in the set do not replace the fixed ones.
    setSoftFullReliefShadows();
    lookKeys().load (petal, set);
}

std::vector<BrushStyleEntry> PetalStrokeEffect::getBrushStyleTable() const
{
    return { { "Velmoria_2_Brushes", "PetalStroke-1", "PetalStroke-1_Atlas", 1.4142135f, 1.0f, 0.55f } };
}

MacchiaBrush PetalStrokeEffect::loadMacchiaBrush (const RenderRequest&) const
{
    auto brush = loadBrushRow (getBrushStyleTable().front());
    // Replaces the row's size: stroke size 0 gives 0.45 and 1 gives 0.675, which layOutStrokes
    // then multiplies by 3.
    brush.sheet.size = (heldLook.look().mBrushSize * 0.25f + 0.5f) * 0.9f;
    return brush;
}
