/*
 * Defines how a painting look is turned into stored keys and back. One table pairs each key with
 * the field it locates, its storage form and its defaults, and saving, loading and resetting all
 * follow it. Two further numbers, the recipe blend and the detail size, lie outside the table and
 * have their own readers, which keepAsStored combines with the table to pass a look through a
 * temporary property set.
 */
#include "layers/effect/PaintingLook.h"

#include "layers/effect/VelmoriaEffect.h"

#include "core/formats/SxPropertySet.h"

#include <cmath>

namespace
{
    /** A stored number, or the default when it is missing or no finite number. */
    float readStoredNumber (const SxPropertySet& set, const juce::String& key, double fallback)
    {
        const double v = set.getDoubleValue (key, fallback);
        return std::isfinite (v) ? (float) v : (float) fallback;
    }

    using L = PaintingLook;
    using Key = SettingKey<L>;

    // Ignores the look it is given and points at the process-wide manual brush, so loading any
    // look also changes the brush for all the others.
    template <auto Member>
    SettingField sharedBrushValue (L&) noexcept   { return SettingField::of (sharedManualBrush().*Member); }

    // The reset value and the load default are separate: mBrushSize resets to 0.25 but has a load
    // default of 0, while spill resets to 0 and has a load default of 0.1.
    Key real (const char* k, SettingField (*locate) (L&), double reset, double loadDefault = 0.0)
    {
        Key key { k, locate, StoredAs::real };
        key.resetValue = reset;
        key.loadDefault = loadDefault;
        return key;
    }

    // Marked as kept on reset, since resetting one effect must not change a brush that the others
    // use too.
    Key shared (const char* k, SettingField (*locate) (L&), double loadDefault)
    {
        Key key { k, locate, StoredAs::real };
        key.loadDefault = loadDefault;
        key.keptOnReset = true;
        return key;
    }

    Key integer (const char* k, SettingField (*locate) (L&), double reset, bool keptOnReset = false)
    {
        Key key { k, locate, StoredAs::integer };
        key.resetValue = reset;
        key.keptOnReset = keptOnReset;
        return key;
    }

    // The caller picks the stored form, because conformToMask is kept as a flag and initialFill as
    // an integer; changing either would change the saved format.
    Key flag (const char* k, SettingField (*locate) (L&), StoredAs stored, bool keptOnReset = false)
    {
        Key key { k, locate, stored };
        key.keptOnReset = keptOnReset;
        return key;
    }
}

const SettingKeyTable<PaintingLook>& PaintingLook::keys()
{
    using M = ManualBrushSettings;
    // Built once, on the first call. The order of the entries is the order in which the keys are
    // written.
    static const SettingKeyTable<L> table { {
        real ("seed", settingMember<L, &L::seed>, 0.0),
        real ("mBrushSize", settingMember<L, &L::mBrushSize>, 0.25),
        real ("brushThickness", settingMember<L, &L::brushThickness>, 0.75),
        shared ("manualBrushSize", sharedBrushValue<&M::brushSize>, 120.0),
        shared ("manualBrushOpacity", sharedBrushValue<&M::paintOnOpacity>, 0.75),
        shared ("manualBrushOffOpacity", sharedBrushValue<&M::paintOffOpacity>, 1.0),
        shared ("multiBrushSize", sharedBrushValue<&M::multiBrushSize>, 45.0),
        integer ("brushStyle", settingMember<L, &L::brushStyle>, 1),
        integer ("autoBrushSize", settingMember<L, &L::autoBrushSize>, 0, true),
        integer ("strokeFillStyle", settingMember<L, &L::strokeFillStyle>, 0),
        flag ("conformToMask", settingMember<L, &L::conformToMask>, StoredAs::flag),
        flag ("initialFill", settingMember<L, &L::initialFill>, StoredAs::flagAsInteger, true),
        real ("overlayStrength", settingMember<L, &L::overlayStrength>, 0.0),
        [] { Key k { "overlayTextureFileName", settingMember<L, &L::overlayTextureFileName>, StoredAs::text };
             k.textDefault = "Artistic_01"; return k; }(),
        real ("mVariation", settingMember<L, &L::mVariation>, 0.125),
        real ("canvasDepth", settingMember<L, &L::canvasDepth>, 0.25),
        real ("saturation", settingMember<L, &L::saturation>, 0.0),
        real ("hueShift", settingMember<L, &L::hueShift>, 0.0),
        real ("strokeColorShift", settingMember<L, &L::strokeColorShift>, 0.0),
        real ("bristleDepth", settingMember<L, &L::bristleDepth>, 0.35),
        [] { Key k = real ("bristleStrength", settingMember<L, &L::bristleStrength>, 0.35);
             k.keptOnReset = true; return k; }(),   // each effect resets its own
        real ("spill", settingMember<L, &L::spill>, 0.0, 0.1),
    } };
    return table;
}

//==============================================================================
void PaintingLook::keepAsStored()
{
    // The same keys and conversions a save and a load go through.
    SxPropertySet stored;
    // These two are not in the table, so they are put into the set by hand and read back by hand
    // below.
    stored.setFloat ("specialRecipeBlend", specialRecipeBlend);
    stored.setFloat ("detailBrushSize", detailBrushSize);
    // Saving has to come before loading, as the load overwrites the same fields. The shared brush
    // values make the round trip as well.
    keys().save (*this, stored);
    keys().load (*this, stored);
    specialRecipeBlend = readRecipeBlend (stored);
    detailBrushSize = readDetailBrushSize (stored);
}

float PaintingLook::readRecipeBlend (const SxPropertySet& set)
{
    // A stored 1.7 becomes 1 and a stored -0.2 becomes 0. At either end the recipe-blend composite
    // is off, since it needs a value strictly between them.
    return juce::jlimit (0.0f, 1.0f, readStoredNumber (set, "specialRecipeBlend", 0.0));
}

float PaintingLook::readDetailBrushSize (const SxPropertySet& set)
{
    // Only checked for being finite; no range is applied here.
    return readStoredNumber (set, "detailBrushSize", 0.15);
}
