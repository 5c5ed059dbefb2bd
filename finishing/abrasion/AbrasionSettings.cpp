/*
 * Stores, restores and randomizes the settings of an abrasion layer. Saving and loading share one
 * key table, so a field listed there is written and read under the same name with the same default
 * and range. The wear seed is handled beside the table because its default comes from another
 * loaded value, which also means the table has to be loaded first. Randomizing writes the fields
 * directly and consumes the shared generator in a fixed order.
 */
#include "finishing/abrasion/AbrasionSettings.h"

#include "layers/SettingKeyTable.h"

#include "core/formats/SxPropertySet.h"
#include "core/system/SharedRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
    using S = AbrasionSettings;

    // Works on its own copy of the key, so a range can be attached inside the table's initializer.
    SettingKey<S> clamped (SettingKey<S> key, double minimum, double maximum)
    {
        key.minimum = minimum;
        key.maximum = maximum;
        return key;
    }

    const SettingKeyTable<S>& leadingKeys()
    {
        static const SettingKeyTable<S> table { {
            { "combineMode", settingMember<S, &S::combineMode>, StoredAs::integer },
            { "threshold", settingMember<S, &S::threshold>, StoredAs::real },
            { "mVariation", settingMember<S, &S::mVariation>, StoredAs::real },
            { "effectiveSoftness", settingMember<S, &S::effectiveSoftness>, StoredAs::real },
            { "selectiveMaskEnabled", settingMember<S, &S::selectiveMaskEnabled>, StoredAs::flagAsInteger },
            { "selectiveMaskInverted", settingMember<S, &S::selectiveMaskInverted>, StoredAs::flagAsInteger },
            { "styleMode", settingMember<S, &S::styleMode>, StoredAs::integer },
            { "textureStyle", settingMember<S, &S::textureStyle>, StoredAs::integer },
            { "textureScale", settingMember<S, &S::textureScale>, StoredAs::real, 0.45 },
            { "textureDepth", settingMember<S, &S::textureDepth>, StoredAs::real, 0.35 },
            { "wearDepth", settingMember<S, &S::wearDepth>, StoredAs::real, 0.6 },
            clamped ({ "textureVariation", settingMember<S, &S::textureVariation>, StoredAs::real }, 0.0, 1.0),
            { "textureReliefSeed", settingMember<S, &S::textureReliefSeed>, StoredAs::integer, 11.0 },
            { "rubThrough", settingMember<S, &S::rubThrough>, StoredAs::real, 1.0 },
        } };
        return table;
    }
}

void saveAbrasionSettings (const AbrasionSettings& settings, SxPropertySet& set)
{
    auto& s = const_cast<AbrasionSettings&> (settings);   // the table locates fields through a mutable owner
    leadingKeys().save (s, set);
    set.setInt ("wearSeed", settings.wearSeed);
}

void loadAbrasionSettings (AbrasionSettings& settings, const SxPropertySet& set)
{
    leadingKeys().load (settings, set);
    // The limit of a million keeps the product with 1000 inside the int range. A variation of 0.5
    // without a stored seed gives seed 500.
    const float variation = std::isfinite (settings.mVariation) ? std::clamp (settings.mVariation, -1.0e6f, 1.0e6f) : 0.0f;
    settings.wearSeed = set.getIntValue ("wearSeed", (int) (variation * 1000.0f));
    settings.textureStyle = std::clamp (settings.textureStyle, 0, 5);
    // Replaces whatever the table has just read.
    settings.rubThrough = 1.0f;
}

void randomizeAbrasionSettings (AbrasionSettings& settings)
{
    const auto r = [] { return systemRandomFloat(); };
    // The minimum covers a draw of exactly 1, which would otherwise give mode 4.
    settings.combineMode = std::min (3, (int) (4.0f * r()));
    settings.threshold = 0.4f + 0.3f * r();
    settings.mVariation = r();
    settings.wearSeed = (int) (10000.0f * r());
    settings.effectiveSoftness = 0.1f + 0.4f * r();
    // About nine draws in ten choose the relief style.
    settings.styleMode = r() >= 0.1f ? 1 : 0;
    settings.textureStyle = std::clamp ((int) (6.0f * r()), 0, 5);
    settings.textureScale = 0.2f + 0.65f * r();
    settings.textureDepth = 0.35f + 0.6f * r();
    // The second draw happens only when the first is 0.75 or more, so the values after it come
    // from a different position in the random sequence. The result is 0 or lies between 0.35 and
    // 0.9.
    settings.wearDepth = r() < 0.75f ? 0.0f : 0.35f + 0.55f * r();
    settings.textureVariation = 0.2f + 0.6f * r();
    settings.textureReliefSeed = (int) (10000.0f * r());
}
