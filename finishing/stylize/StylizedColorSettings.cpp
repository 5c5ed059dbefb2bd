/*
 * Stores the look of the stylized colour layer as keys of an SxPropertySet and reads it back. One
 * static table ties the keys to fields of StylizedColorSettings, and both saving and loading go
 * through it; rows whose value is derived or spans several keys use custom save and load
 * functions. Loading first brings a set from an earlier layout to the present keys, working on a
 * copy so that the caller's set stays as it was, then runs the table, then settles what depends on
 * fields already loaded. The seed step and the colour count rounding depend only on their inputs.
 */
#include "finishing/stylize/StylizedColorSettings.h"

#include "finishing/stylize/PaletteQuantization.h"

#include "layers/SettingKeyTable.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"

#include <algorithm>
#include <cmath>

namespace
{
    using S = StylizedColorSettings;

    constexpr const char* kVersionKey = "stylizedColorV4Version";

    // Clears bit 31, so a negative seed becomes a non-negative one instead of being clamped: -1
    // gives 2147483647.
    std::int32_t mask31 (std::int64_t v) noexcept   { return (std::int32_t) (v & 0x7fffffff); }
    std::uint8_t channel (int v) noexcept            { return (std::uint8_t) std::min (255, std::max (0, v)); }

    // One channel key is enough for an entry to count as present; the missing channels then read
    // as 0, so a lone "palette3G" of 200 loads as (0, 200, 0).
    bool hasAnyOf (const SxPropertySet& set, const juce::String& prefix)
    {
        return set.containsKey (prefix + "R") || set.containsKey (prefix + "G") || set.containsKey (prefix + "B");
    }

    /** Palette entries are stored under "palette" + i + "R", "G" and "B". */
    constexpr const char* kPaletteEntryPrefix = "palette";

    // Alpha is not stored, since loading makes every entry opaque. Entry keys beyond the present
    // size are not removed here, so the count is what keeps a reader from taking in leftovers of a
    // longer palette.
    void savePalette (const S& s, SxPropertySet& set, const char* countKey)
    {
        const auto& palette = s.palette;
        set.setInt (countKey, (int) palette.size());
        for (size_t i = 0; i < palette.size(); ++i)
        {
            const juce::String prefix = juce::String (kPaletteEntryPrefix) + juce::String ((int) i);
            set.setInt (prefix + "R", PackedArgb::getRed (palette[i]));
            set.setInt (prefix + "G", PackedArgb::getGreen (palette[i]));
            set.setInt (prefix + "B", PackedArgb::getBlue (palette[i]));
        }
    }

    void loadPalette (S& s, const SxPropertySet& set, const char* countKey)
    {
        auto& palette = s.palette;
        // Loading replaces the palette; without the clear, the stored colours would be appended to
        // those the settings already hold.
        palette.clear();
        // A negative count becomes 0 and a huge one stops at kMaxPaletteEntries, so a damaged
        // count cannot drive the loop further.
        const int count = std::min (kMaxPaletteEntries, std::max (0, set.getIntValue (countKey, 0)));
        for (int i = 0; i < count; ++i)
        {
            const juce::String prefix = juce::String (kPaletteEntryPrefix) + juce::String (i);
            if (! hasAnyOf (set, prefix))
                break; // the stored list is shorter than its count
            palette.push_back (PackedArgb::fromArgb (255, channel (set.getIntValue (prefix + "R", 0)),
                                                     channel (set.getIntValue (prefix + "G", 0)),
                                                     channel (set.getIntValue (prefix + "B", 0))));
        }
    }

    // A set without the version key counts as version 1, and so do stored values below 1.
    int storedVersion (const SxPropertySet& set)   { return std::max (1, set.getIntValue (kVersionKey, 1)); }

    /** The colour mode: 7 stands for the custom palette; below version 3 the mode
        comes from "useSourceColors" (and the variation seed, read before it). */
    void saveColorMode (const S& s, SxPropertySet& set, const char* key)
    {
        set.setInt (key, s.customPalette ? StylizedColorSettings::kStoredCustomPaletteMode : s.colorMode);
    }

    // From version 3 on, 7 selects the custom palette, which runs as artisticPalette with the flag
    // set, and other values are clamped, so 9 loads as 6. Below version 3 the stored mode is
    // ignored: source colours with variation seed 1 give original, with another seed
    // sourceVariation.
    void loadColorMode (S& s, const SxPropertySet& set, const char* key)
    {
        const int version = storedVersion (set);
        const int stored = set.getIntValue (key, 0);
        if (version >= 3 && stored == StylizedColorSettings::kStoredCustomPaletteMode)
        {
            s.customPalette = true;
            s.colorMode = StylizedColorSettings::artisticPalette;
            return;
        }
        // Needed because the settings may still carry the flag from an earlier load.
        s.customPalette = false;
        if (version >= 3)
            s.colorMode = std::min (6, std::max (0, stored));
        else if (set.getIntValue ("useSourceColors", 1) != 0)
            s.colorMode = s.variationSeed != 1 ? StylizedColorSettings::sourceVariation : StylizedColorSettings::original;
        else
            s.colorMode = StylizedColorSettings::artisticPalette;
    }

    using Key = SettingKey<S>;

    // A row with no field behind it: the locate pointer is null and the value travels in
    // loadDefault, which is how kCurrentVersion gets its row.
    Key constant (const char* k, int value)
    {
        Key key { k, nullptr, StoredAs::integer };
        key.loadDefault = value;
        return key;
    }

    // Either function may be null when that direction has nothing to do; the "exaggeration" row
    // removes its key on save and has no load.
    Key custom (const char* k, void (*save) (const S&, SxPropertySet&, const char*),
                void (*load) (S&, const SxPropertySet&, const char*))
    {
        Key key { k, nullptr, StoredAs::custom };
        key.saveCustom = save;
        key.loadCustom = load;
        return key;
    }

    // A missing seed reads as 1, the unshuffled assignment, and the repair function drops the sign
    // bit.
    Key seed (const char* k, SettingField (*locate) (S&))
    {
        Key key { k, locate, StoredAs::integer };
        key.loadDefault = 1.0;
        key.repairInteger = [] (int v) { return (int) mask31 (v); };
        return key;
    }

    // loadDefault is the value for a missing key and may differ from the field's construction
    // value: simplificationEnabled is constructed false, but its row passes true.
    Key flag (const char* k, SettingField (*locate) (S&), bool loadDefault)
    {
        Key key { k, locate, StoredAs::flagAsInteger };
        key.loadDefault = loadDefault ? 1.0 : 0.0;
        return key;
    }

    Key amount (const char* k, SettingField (*locate) (S&), double loadDefault)
    {
        Key key { k, locate, StoredAs::real };
        key.loadDefault = loadDefault;
        return key;
    }

    /** Every key of the layer in its stored order. */
    const SettingKeyTable<S>& stylizedKeys()
    {
        // Row order matters: "variationSeed" has to stay ahead of "colorMode", because
        // loadColorMode looks at the loaded seed for sets below version 3.
        static const SettingKeyTable<S> table { {
            constant (kVersionKey, StylizedColorSettings::kCurrentVersion),
            custom ("colorCount",
                    [] (const S& s, SxPropertySet& set, const char* k) { set.setInt (k, s.roundedColorCount()); },
                    [] (S& s, const SxPropertySet& set, const char* k) { s.colorCount = (float) std::min (65, std::max (8, set.getIntValue (k, 32))); }),
            constant ("sourceMode", 0),
            seed ("variationSeed", settingMember<S, &S::variationSeed>),
            flag ("simplificationEnabled", settingMember<S, &S::simplificationEnabled>, true),
            amount ("simplification", settingMember<S, &S::simplification>, 0.5),
            amount ("detailProtection", settingMember<S, &S::detailProtection>, 0.7),
            [] { Key k { "fillStyle", settingMember<S, &S::fillStyle>, StoredAs::integer };
                 k.minimum = 0.0; k.maximum = 1.0; return k; }(),   // the oldest layout: from hasSubjectMask
            flag ("hasSubjectMask", settingMember<S, &S::hasSubjectMask>, false),
            flag ("invertSubject", settingMember<S, &S::invertSubject>, false),
            custom ("v4NormalizedSubjectMask",
                    [] (const S& s, SxPropertySet& set, const char* k) { s.subjectMask.save (set, k); },
                    [] (S& s, const SxPropertySet& set, const char* k) { s.subjectMask.load (set, k); }),
            custom ("v4NormalizedMaskBands",
                    [] (const S& s, SxPropertySet& set, const char* k) { saveDensityBands (s.densityBands, set, k); },
                    [] (S& s, const SxPropertySet& set, const char* k) { loadDensityBands (s.densityBands, set, k); }),
            custom ("v4MaskRecipe",
                    [] (const S& s, SxPropertySet& set, const char* k) { saveSelectMaskRecipe (s.maskRecipe, set, k); },
                    [] (S& s, const SxPropertySet& set, const char* k) { loadSelectMaskRecipe (s.maskRecipe, set, k); }),
            amount ("strength", settingMember<S, &S::strength>, 1.0),
            custom ("exaggeration", [] (const S&, SxPropertySet& set, const char* k) { set.removeValue (k); }, nullptr),
            flag ("keepPalette", settingMember<S, &S::keepPalette>, false),
            custom ("colorMode", saveColorMode, loadColorMode),
            seed ("paletteSeed", settingMember<S, &S::paletteSeed>),
            custom ("paletteCount", savePalette, loadPalette),
            constant ("regionEditCount", 0),
        } };
        return table;
    }

    /** A version-1 set with its keys under their later names: "subjectStrength",
        "subjectKeepPalette", "subjectPaletteSeed", "subjectPaletteCount",
        "subjectUseSourceColors" and the entries "subject" + i + "R"/"G"/"B" are read
        as "strength", "keepPalette" and so on; a later name the older set holds
        without its older one counts as missing. */
    SxPropertySet withLaterKeyNames (const SxPropertySet& set)
    {
        SxPropertySet copy (set);
        // Removing the later name when the older one is absent lets the table fall back to its
        // default instead of picking up a value that version 1 did not mean.
        const auto rename = [&] (const juce::String& older, const juce::String& later) {
            if (set.containsKey (older))
                copy.setString (later, set.getValue (older, {}));
            else
                copy.removeValue (later);
        };
        rename ("subjectStrength", "strength");
        rename ("subjectKeepPalette", "keepPalette");
        rename ("subjectPaletteSeed", "paletteSeed");
        rename ("subjectPaletteCount", "paletteCount");
        rename ("subjectUseSourceColors", "useSourceColors");
        // Goes through all possible entries whatever the stored count, so that no stale "palette"
        // entry survives in the copy.
        for (int i = 0; i < kMaxPaletteEntries; ++i)
            for (const char* c : { "R", "G", "B" })
                rename ("subject" + juce::String (i) + c, kPaletteEntryPrefix + juce::String (i) + c);
        return copy;
    }
}

int StylizedColorSettings::roundedColorCount() const noexcept
{
    // A non-finite count falls back to 32; the clamp alone would turn positive infinity into 65
    // and NaN into 8.
    const float rounded = std::isfinite (colorCount) ? std::round (colorCount) : 32.0f;
    return (int) std::min (65.0f, std::max (8.0f, rounded));
}

std::int32_t stepStylizedSeed (std::int32_t seed) noexcept
{
    // Unsigned arithmetic makes the wrap well defined, where a signed overflow would not be. Seed
    // 1 steps to 1015568748. The sequence can also reach 1, so a caller that must avoid it has to
    // check the result.
    const std::uint32_t next = (std::uint32_t) seed * 1664525u + 1013904223u;
    return (std::int32_t) (next & 0x7fffffffu);
}

void saveStylizedColorSettings (SxPropertySet& set, const StylizedColorSettings& s)
{
    stylizedKeys().save (s, set);
}

bool isOlderStylizedLayout (const SxPropertySet& set)
{
    // The version key decides first: once a set has been saved or converted it holds that key, and
    // leftover older keys no longer trigger a conversion.
    return ! set.containsKey (kVersionKey) && (set.containsKey ("stylizedColorVersion") || set.containsKey ("style"));
}

SxPropertySet convertOlderStylizedLayout (const SxPropertySet& set)
{
    SxPropertySet copy (set);
    // Without the version the copy would count as version 1, and the renaming step in
    // loadStylizedColorSettings would drop the palette entries written below.
    copy.setInt (kVersionKey, StylizedColorSettings::kCurrentVersion);
    copy.setInt ("colorMode", StylizedColorSettings::kStoredCustomPaletteMode);
    copy.setString ("simplificationEnabled", {});
    // A negative count needs no clamp here, as the loop then does not run. "paletteCount" itself
    // stays unchanged in the copy, because loadPalette applies its own limits.
    const int count = std::min (kMaxPaletteEntries, set.getIntValue ("paletteCount", 0));
    for (int i = 0; i < count; ++i)
    {
        const juce::String from = "paletteColor" + juce::String (i), to = "palette" + juce::String (i);
        if (! set.containsKey (from + ".red") && ! set.containsKey (from + ".green") && ! set.containsKey (from + ".blue"))
            break; // the stored list is shorter than its count
        // Keeps the low eight bits rather than clamping, so 300 becomes 44, where channel would
        // give 255. The result lies in 0..255 and passes through loadPalette unchanged.
        copy.setInt (to + "R", set.getIntValue (from + ".red", 0) & 0xff);
        copy.setInt (to + "G", set.getIntValue (from + ".green", 0) & 0xff);
        copy.setInt (to + "B", set.getIntValue (from + ".blue", 0) & 0xff);
    }
    return copy;
}

void loadStylizedColorSettings (const SxPropertySet& storedSet, StylizedColorSettings& s)
{
    const SxPropertySet current = isOlderStylizedLayout (storedSet) ? convertOlderStylizedLayout (storedSet) : storedSet;
    // A converted set already carries the current version, so it never goes through the renaming
    // as well.
    const bool olderNames = storedVersion (current) < 2;
    stylizedKeys().load (s, olderNames ? withLaterKeyNames (current) : current);

    // Has to follow the table load: version 1 takes the fill style from the mask flag, overriding
    // whatever the "fillStyle" row produced.
    if (olderNames)
        s.fillStyle = s.hasSubjectMask ? 1 : 0;
    // Covers a missing or zero count as well as a list whose first entry has no keys.
    if (s.palette.empty())
        s.palette = defaultStylizedPalette();
}
