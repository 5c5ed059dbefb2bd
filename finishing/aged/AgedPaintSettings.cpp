/*
 * Moves the aged-paint settings to and from a property set and draws random looks. Two key tables
 * tie stored names to struct fields and serve both saving and loading, so the directions can't
 * drift apart. The colour is one packed word in memory but four integers in storage, so it is
 * handled by hand between the two tables.
 */
#include "finishing/aged/AgedPaintSettings.h"

#include "layers/SettingKeyTable.h"

#include "core/formats/SxPropertySet.h"
#include "core/system/SharedRandom.h"

#include <algorithm>

namespace
{
    using S = AgedPaintSettings;

    const SettingKeyTable<S>& crackKeys()
    {
        // Built on the first call and reused afterwards. A field added here is both saved and
        // loaded.
        static const SettingKeyTable<S> table { {
            { "crackStyle", settingMember<S, &S::crackStyle>, StoredAs::integer },
            { "spacing", settingMember<S, &S::spacing>, StoredAs::real },
            { "branching", settingMember<S, &S::branching>, StoredAs::real },
            { "irregularity", settingMember<S, &S::irregularity>, StoredAs::real },
            { "alignment", settingMember<S, &S::alignment>, StoredAs::real },
            { "paintSensitivity", settingMember<S, &S::paintSensitivity>, StoredAs::real },
            { "depth", settingMember<S, &S::depth>, StoredAs::real },
            { "shadowColorStrength", settingMember<S, &S::shadowColorStrength>, StoredAs::real },
        } };
        return table;
    }

    const SettingKeyTable<S>& patternKeys()
    {
        static const SettingKeyTable<S> table { {
            { "variation", settingMember<S, &S::variation>, StoredAs::real },
            { "direction", settingMember<S, &S::direction>, StoredAs::real },
        } };
        return table;
    }

    // The order red, green, blue, alpha is also the index order of the channels arrays in save and
    // load; change all three together.
    const char* const colourKeys[4] = { "shadowColor.red", "shadowColor.green", "shadowColor.blue", "shadowColor.alpha" };
}

void saveAgedPaintSettings (const AgedPaintSettings& settings, SxPropertySet& set)
{
    auto& s = const_cast<AgedPaintSettings&> (settings);   // the tables locate fields through a mutable owner
    crackKeys().save (s, set);
    const int channels[4] = { PackedArgb::getRed (settings.shadowColor), PackedArgb::getGreen (settings.shadowColor),
                              PackedArgb::getBlue (settings.shadowColor), PackedArgb::getAlpha (settings.shadowColor) };
    for (int c = 0; c < 4; ++c)
        set.setInt (colourKeys[c], channels[c]);
    patternKeys().save (s, set);
}

void loadAgedPaintSettings (AgedPaintSettings& settings, const SxPropertySet& set)
{
    crackKeys().load (settings, set);
    int channels[4] = {};
    // Clamped before the narrowing casts below, so a stored 300 becomes 255 instead of wrapping to
    // 44.
    for (int c = 0; c < 4; ++c)
        channels[c] = std::clamp (set.getIntValue (colourKeys[c], 0), 0, 255);
    // fromArgb takes alpha first, while the array holds it last.
    settings.shadowColor = PackedArgb::fromArgb ((std::uint8_t) channels[3], (std::uint8_t) channels[0],
                                                 (std::uint8_t) channels[1], (std::uint8_t) channels[2]);
    patternKeys().load (settings, set);
}

void randomizeAgedPaintSettings (AgedPaintSettings& settings)
{
    const auto draw = [] { return 0.2f + 0.5f * systemRandomFloat(); };
    // Truncation splits the draw in two: 0.3 gives style 0 and 0.7 gives style 1.
    settings.crackStyle = (int) (2.0f * systemRandomFloat());
    settings.spacing = draw();
    settings.branching = draw();
    settings.irregularity = draw();
    settings.alignment = draw();
    settings.paintSensitivity = draw();
    settings.depth = draw();
    settings.shadowColorStrength = draw();
    // Takes the raw draw, not the 0.2 to 0.7 range, since it only selects a seed:
    // computeCrackParameters multiplies it by 1000.
    settings.variation = systemRandomFloat();
}
