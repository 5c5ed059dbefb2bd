#include "finishing/stylize/StylizedColorSettings.h"

#include "finishing/stylize/PaletteQuantization.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"

#include <algorithm>
#include <cmath>

namespace
{
    using S = StylizedColorSettings;

    constexpr const char* kVersionKey = "stylizedColorV4Version";

    /** One stored value: its key (and its name below version 2), its field, and how
        it is written and read. */
    struct StylizedKey
    {
        enum Kind
        {
            version,        ///< the layout version
            constantZero,   ///< written as 0, never read
            removed,        ///< deleted from the set on save, never read
            colorCount,     ///< rounded and clamped to 8..65
            seed,           ///< int masked to 31 bits
            flag,           ///< bool as 0 or 1
            amount,         ///< float, non-finite reads as the default
            fillStyle,      ///< 0..1; below version 2 taken from hasSubjectMask
            subjectMask,    ///< SelectMaskData under the key
            maskBands,      ///< density bands under the key
            maskRecipe,     ///< SelectMaskRecipe under the key
            colorMode,      ///< colour mode with the custom palette and the older source-colour flag
            palette         ///< count under the key, entries under the entry prefix
        };

        const char* key;
        const char* keyBelowVersion2;
        Kind kind;
        float S::* floatField = nullptr;
        bool S::* boolField = nullptr;
        std::int32_t S::* seedField = nullptr;
        float defaultValue = 0.0f;
        const char* entryPrefix = nullptr;          ///< palette entries: prefix + i + "R"/"G"/"B"
        const char* entryPrefixBelowVersion2 = nullptr;
    };

    StylizedKey plain (const char* key, StylizedKey::Kind kind)
    {
        return { key, key, kind };
    }

    StylizedKey flagKey (const char* key, const char* older, bool S::* field, bool defaultValue)
    {
        StylizedKey k { key, older, StylizedKey::flag };
        k.boolField = field;
        k.defaultValue = defaultValue ? 1.0f : 0.0f;
        return k;
    }

    StylizedKey amountKey (const char* key, const char* older, float S::* field, float defaultValue)
    {
        StylizedKey k { key, older, StylizedKey::amount };
        k.floatField = field;
        k.defaultValue = defaultValue;
        return k;
    }

    StylizedKey seedKey (const char* key, const char* older, std::int32_t S::* field)
    {
        StylizedKey k { key, older, StylizedKey::seed };
        k.seedField = field;
        k.defaultValue = 1.0f;
        return k;
    }

    /** Every key of the layer in its stored order. */
    const std::vector<StylizedKey>& stylizedKeys()
    {
        static const std::vector<StylizedKey> keys {
            plain (kVersionKey, StylizedKey::version),
            plain ("colorCount", StylizedKey::colorCount),
            plain ("sourceMode", StylizedKey::constantZero),
            seedKey ("variationSeed", "variationSeed", &S::variationSeed),
            flagKey ("simplificationEnabled", "simplificationEnabled", &S::simplificationEnabled, true),
            amountKey ("simplification", "simplification", &S::simplification, 0.5f),
            amountKey ("detailProtection", "detailProtection", &S::detailProtection, 0.7f),
            plain ("fillStyle", StylizedKey::fillStyle),
            flagKey ("hasSubjectMask", "hasSubjectMask", &S::hasSubjectMask, false),
            flagKey ("invertSubject", "invertSubject", &S::invertSubject, false),
            plain ("v4NormalizedSubjectMask", StylizedKey::subjectMask),
            plain ("v4NormalizedMaskBands", StylizedKey::maskBands),
            plain ("v4MaskRecipe", StylizedKey::maskRecipe),
            amountKey ("strength", "subjectStrength", &S::strength, 1.0f),
            plain ("exaggeration", StylizedKey::removed),
            flagKey ("keepPalette", "subjectKeepPalette", &S::keepPalette, false),
            plain ("colorMode", StylizedKey::colorMode),
            seedKey ("paletteSeed", "subjectPaletteSeed", &S::paletteSeed),
            [] { StylizedKey k { "paletteCount", "subjectPaletteCount", StylizedKey::palette };
                 k.entryPrefix = "palette"; k.entryPrefixBelowVersion2 = "subject"; return k; }(),
            plain ("regionEditCount", StylizedKey::constantZero),
        };
        return keys;
    }

    std::int32_t mask31 (std::int64_t v) noexcept   { return (std::int32_t) (v & 0x7fffffff); }
    std::uint8_t channel (int v) noexcept            { return (std::uint8_t) std::min (255, std::max (0, v)); }

    bool hasAnyOf (const SxPropertySet& set, const juce::String& prefix)
    {
        return set.containsKey (prefix + "R") || set.containsKey (prefix + "G") || set.containsKey (prefix + "B");
    }

    void savePalette (SxPropertySet& set, const StylizedKey& k, const std::vector<std::uint32_t>& palette)
    {
        set.setInt (k.key, (int) palette.size());
        for (size_t i = 0; i < palette.size(); ++i)
        {
            const juce::String prefix = juce::String (k.entryPrefix) + juce::String ((int) i);
            set.setInt (prefix + "R", PackedArgb::getRed (palette[i]));
            set.setInt (prefix + "G", PackedArgb::getGreen (palette[i]));
            set.setInt (prefix + "B", PackedArgb::getBlue (palette[i]));
        }
    }

    std::vector<std::uint32_t> loadPalette (const SxPropertySet& set, const char* countKey, const char* entryPrefix)
    {
        std::vector<std::uint32_t> palette;
        const int count = std::min (kMaxPaletteEntries, std::max (0, set.getIntValue (countKey, 0)));
        for (int i = 0; i < count; ++i)
        {
            const juce::String prefix = juce::String (entryPrefix) + juce::String (i);
            if (! hasAnyOf (set, prefix))
                break; // the stored list is shorter than its count
            palette.push_back (PackedArgb::fromArgb (255, channel (set.getIntValue (prefix + "R", 0)),
                                                     channel (set.getIntValue (prefix + "G", 0)),
                                                     channel (set.getIntValue (prefix + "B", 0))));
        }
        return palette;
    }

    float finiteOr (double v, float fallback) noexcept
    {
        return std::isfinite (v) ? (float) v : fallback;
    }
}

int StylizedColorSettings::roundedColorCount() const noexcept
{
    const float rounded = std::isfinite (colorCount) ? std::round (colorCount) : 32.0f;
    return (int) std::min (65.0f, std::max (8.0f, rounded));
}

std::int32_t stepStylizedSeed (std::int32_t seed) noexcept
{
    const std::uint32_t next = (std::uint32_t) seed * 1664525u + 1013904223u;
    return (std::int32_t) (next & 0x7fffffffu);
}

void saveStylizedColorSettings (SxPropertySet& set, const StylizedColorSettings& s)
{
    for (const auto& k : stylizedKeys())
    {
        switch (k.kind)
        {
            case StylizedKey::version:      set.setInt (k.key, StylizedColorSettings::kCurrentVersion); break;
            case StylizedKey::constantZero: set.setInt (k.key, 0); break;
            case StylizedKey::removed:      set.removeValue (k.key); break;
            case StylizedKey::colorCount:   set.setInt (k.key, s.roundedColorCount()); break;
            case StylizedKey::seed:         set.setInt (k.key, s.*(k.seedField)); break;
            case StylizedKey::flag:         set.setInt (k.key, (s.*(k.boolField)) ? 1 : 0); break;
            case StylizedKey::amount:       set.setFloat (k.key, s.*(k.floatField)); break;
            case StylizedKey::fillStyle:    set.setInt (k.key, s.fillStyle); break;
            case StylizedKey::subjectMask:  s.subjectMask.save (set, k.key); break;
            case StylizedKey::maskBands:    saveDensityBands (s.densityBands, set, k.key); break;
            case StylizedKey::maskRecipe:   saveSelectMaskRecipe (s.maskRecipe, set, k.key); break;
            case StylizedKey::colorMode:
                set.setInt (k.key, s.customPalette ? StylizedColorSettings::kStoredCustomPaletteMode : s.colorMode);
                break;
            case StylizedKey::palette:      savePalette (set, k, s.palette); break;
        }
    }
}

bool isOlderStylizedLayout (const SxPropertySet& set)
{
    return ! set.containsKey (kVersionKey) && (set.containsKey ("stylizedColorVersion") || set.containsKey ("style"));
}

SxPropertySet convertOlderStylizedLayout (const SxPropertySet& set)
{
    SxPropertySet copy (set);
    copy.setInt (kVersionKey, StylizedColorSettings::kCurrentVersion);
    copy.setInt ("colorMode", StylizedColorSettings::kStoredCustomPaletteMode);
    copy.setString ("simplificationEnabled", {});
    const int count = std::min (kMaxPaletteEntries, set.getIntValue ("paletteCount", 0));
    for (int i = 0; i < count; ++i)
    {
        const juce::String from = "paletteColor" + juce::String (i), to = "palette" + juce::String (i);
        if (! set.containsKey (from + ".red") && ! set.containsKey (from + ".green") && ! set.containsKey (from + ".blue"))
            break; // the stored list is shorter than its count
        copy.setInt (to + "R", set.getIntValue (from + ".red", 0) & 0xff);
        copy.setInt (to + "G", set.getIntValue (from + ".green", 0) & 0xff);
        copy.setInt (to + "B", set.getIntValue (from + ".blue", 0) & 0xff);
    }
    return copy;
}

void loadStylizedColorSettings (const SxPropertySet& storedSet, StylizedColorSettings& s)
{
    const SxPropertySet set = isOlderStylizedLayout (storedSet) ? convertOlderStylizedLayout (storedSet) : storedSet;
    const int version = std::max (1, set.getIntValue (kVersionKey, 1));
    const bool olderNames = version < 2;

    for (const auto& k : stylizedKeys())
    {
        const char* key = olderNames ? k.keyBelowVersion2 : k.key;
        switch (k.kind)
        {
            case StylizedKey::version:
            case StylizedKey::constantZero:
            case StylizedKey::removed:
                break;
            case StylizedKey::colorCount:
                s.colorCount = (float) std::min (65, std::max (8, set.getIntValue (key, 32)));
                break;
            case StylizedKey::seed:
                s.*(k.seedField) = mask31 (set.getIntValue (key, (int) k.defaultValue));
                break;
            case StylizedKey::flag:
                s.*(k.boolField) = set.getIntValue (key, (int) k.defaultValue) != 0;
                break;
            case StylizedKey::amount:
                s.*(k.floatField) = finiteOr (set.getDoubleValue (key, k.defaultValue), k.defaultValue);
                break;
            case StylizedKey::fillStyle:
                // Read after hasSubjectMask below for the oldest layout.
                break;
            case StylizedKey::subjectMask: s.subjectMask.load (set, key); break;
            case StylizedKey::maskBands:   loadDensityBands (s.densityBands, set, key); break;
            case StylizedKey::maskRecipe:  loadSelectMaskRecipe (s.maskRecipe, set, key); break;
            case StylizedKey::colorMode:
            {
                const int stored = set.getIntValue (key, 0);
                if (version >= 3 && stored == StylizedColorSettings::kStoredCustomPaletteMode)
                {
                    s.customPalette = true;
                    s.colorMode = StylizedColorSettings::artisticPalette;
                }
                else
                {
                    s.customPalette = false;
                    if (version >= 3)
                        s.colorMode = std::min (6, std::max (0, stored));
                    else if (set.getIntValue (olderNames ? "subjectUseSourceColors" : "useSourceColors", 1) != 0)
                        s.colorMode = s.variationSeed != 1 ? StylizedColorSettings::sourceVariation
                                                           : StylizedColorSettings::original;
                    else
                        s.colorMode = StylizedColorSettings::artisticPalette;
                }
                break;
            }
            case StylizedKey::palette:
                s.palette = loadPalette (set, key, olderNames ? k.entryPrefixBelowVersion2 : k.entryPrefix);
                break;
        }
    }

    s.fillStyle = olderNames ? (s.hasSubjectMask ? 1 : 0) : std::min (1, std::max (0, set.getIntValue ("fillStyle", 0)));
    if (s.palette.empty())
        s.palette = defaultStylizedPalette();
}
