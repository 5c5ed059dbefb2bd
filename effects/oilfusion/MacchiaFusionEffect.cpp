#include "effects/oilfusion/MacchiaFusionEffect.h"

#include "layers/SettingKeyTable.h"

namespace
{
    using Look = MacchiaFusionLook;

    /** The look's key, written after the oil-fusion keys as 0 or 1; a set without it
        mixes no knife strokes in, any other number than 0 mixes them. */
    const SettingKeyTable<Look>& lookKeys()
    {
        static const SettingKeyTable<Look> table { [] {
            SettingKey<Look> mix { "mixKnifeStrokes", settingMember<Look, &Look::mixKnifeStrokes>, StoredAs::integer, 0.0, 1.0 };
            mix.repairInteger = [] (int v) { return v != 0 ? 1 : 0; };
            return std::vector<SettingKey<Look>> { mix };
        }() };
        return table;
    }
}

MacchiaFusionEffect::MacchiaFusionEffect()
{
    useTraits (traitsRow());
    look.brushStyle = 0;
}

KnifeTraits MacchiaFusionEffect::traitsRow()
{
    auto row = OilFusionEffect::traitsRow();
    row.displayName = "Macchia Fusion";
    row.flatSheetWidthScale = 1.0f;
    row.patternParticipationBoost = 0.7f;
    row.patternReachBoost = 0.85f;
    row.patternOverlapRelaxation = 0.35f;
    return row;
}

void MacchiaFusionEffect::resetToDefaults()
{
    OilFusionEffect::resetToDefaults();
    look.brushStyle = 0;
    lookKeys().reset (*this);
}

void MacchiaFusionEffect::randomize()
{
    OilFusionEffect::randomize();
    look.brushStyle = 0;
}

void MacchiaFusionEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    look.brushStyle = 0;
    OilFusionEffect::saveSettings (set, options);
    lookKeys().save (*this, set);
}

void MacchiaFusionEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    OilFusionEffect::loadSettings (set, options);
    look.brushStyle = 0;
    lookKeys().load (*this, set);
}

std::vector<BrushStyleEntry> MacchiaFusionEffect::getBrushStyleTable() const
{
    return { { "Velmoria_2_Brushes", "MultiColor-1", "MultiColor-1_Atlas", 0.7866066f, 0.375f, 1.0f } };
}

StrokeChainParameters MacchiaFusionEffect::getStrokeChainParameters() const
{
    auto p = OilFusionEffect::getStrokeChainParameters();
    p.thinningRelief = 1.0f;
    p.thinningFullAmount = getChainAmount();
    return p;
}

std::array<float, 6> MacchiaFusionEffect::scaleDabSizeForStyle (std::array<float, 6>& size) const
{
    size[0] *= 2.0f;
    size[1] *= 2.0f;
    return size;
}
