#include "effects/macchia/PetalStrokeEffect.h"

#include "layers/SettingKeyTable.h"

#include "core/system/SharedRandom.h"

namespace
{
    using P = PetalStrokeEffect;

    constexpr float kHalfPi = 1.5707964f;

    /** The direction keys, written after Macchia's; a preset without them loads Dynamic at 0 radians. */
    const SettingKeyTable<P>& directionKeys()
    {
        static const SettingKeyTable<P> table { {
            { "strokeDirectionStyle", settingMember<P, &P::strokeDirectionStyle>, StoredAs::integer },
            { "direction", settingMember<P, &P::direction>, StoredAs::real },
        } };
        return table;
    }
}

PaintingEffectTraits PetalStrokeEffect::traitsRow()
{
    auto row = Macchia::traitsRow();
    row.displayName = "Petal Stroke";
    row.paintDetailPasses = false;
    row.spillFactor = 0.0f;
    row.depthFactor = 1.0f;
    row.wetMode = false;
    row.glossAndShadow = true;
    row.shininess = 12.0f;
    row.brushSheetCount = 1;
    row.minStrokeSize = 10.0f;
    row.maxStrokeSize = 100.0f;
    row.dabSizeFactor = 1.35f;
    return row;
}

PetalStrokeEffect::PetalStrokeEffect()
{
    useTraits (traitsRow());
    // Macchia's construction gave the look; the gloss and shadow strengths of a reset
    // are not applied here (a new layer is randomized right after).
    bristleStrength = 0.4f;
    strokeDirectionStyle = 0;
    direction = kHalfPi;
    setSoftFullReliefShadows();
}

void PetalStrokeEffect::resetToDefaults()
{
    Macchia::resetToDefaults();
    bristleStrength = 0.4f;
    strokeDirectionStyle = 0;
    paintGloss = 0.25f;
    castShadowStrength = 0.55f;
    setSoftFullReliefShadows();
    direction = kHalfPi;
}

void PetalStrokeEffect::randomize()
{
    Macchia::randomize();
    setSoftFullReliefShadows();
    spill = 0.0f;
    bristleStrength = 0.3f + 0.35f * systemRandomFloat();
    saturation = 0.3f + 0.65f * systemRandomFloat();
    strokeDirectionStyle = systemRandomFloat() > 0.5f ? 1 : 0;
    if (strokeDirectionStyle == 1)
        direction = 6.2831855f * systemRandomFloat();
    if (! tabPages.empty())
        updateControls();
}

void PetalStrokeEffect::controlChanged (juce::Component* component)
{
    // The dial writes its angle into direction itself; both controls then refresh the
    // panel, record an undo state and ask for a render.
    const auto id = component != nullptr ? component->getComponentID() : juce::String();
    if (id == "directionSlider" || id == "strokeDirectionSegment")
    {
        updateControls();
        pushUndoState();
        requestRender (nullptr);
        return;
    }
    Macchia::controlChanged (component);
}

void PetalStrokeEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    setSoftFullReliefShadows();
    Macchia::saveSettings (set, options);
    directionKeys().save (*this, set);
}

void PetalStrokeEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    Macchia::loadSettings (set, options);
    setSoftFullReliefShadows();
    directionKeys().load (*this, set);
}

std::vector<BrushStyleEntry> PetalStrokeEffect::getBrushStyleTable() const
{
    return { { "Velmoria_2_Brushes", "PetalStroke-1", "PetalStroke-1_Atlas", 1.4142135f, 1.0f, 0.55f } };
}

MacchiaBrush PetalStrokeEffect::loadMacchiaBrush (const RenderRequest&) const
{
    auto brush = loadBrushRow (getBrushStyleTable().front());
    brush.sheet.size = (mBrushSize * 0.25f + 0.5f) * 0.9f;
    return brush;
}
