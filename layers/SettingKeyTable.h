#pragma once

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

/** Where a stored setting lives: one of a float, an int, a bool, a text or a colour word. */
struct SettingField
{
    float* real = nullptr;
    int* integer = nullptr;
    bool* flag = nullptr;
    juce::String* text = nullptr;
    std::uint32_t* colour = nullptr;

    static SettingField of (float& v) noexcept          { SettingField f; f.real = &v; return f; }
    static SettingField of (int& v) noexcept            { SettingField f; f.integer = &v; return f; }
    static SettingField of (bool& v) noexcept           { SettingField f; f.flag = &v; return f; }
    static SettingField of (juce::String& v) noexcept   { SettingField f; f.text = &v; return f; }
    static SettingField of (std::uint32_t& v) noexcept  { SettingField f; f.colour = &v; return f; }
};

/** How a setting is written: a float, a double, an int, a bool, a bool as 0/1, text,
    a colour word as four ints (key + ".red", ".green", ".blue", ".alpha"), or by the
    key's own save and load functions (a value with a shape of its own). */
enum class StoredAs { real, realAsDouble, integer, flag, flagAsInteger, text, colourChannels, custom };

/** One row of a settings struct's key table: the key, where the value lives, how it is
    stored, the value a load takes when the key is missing (or no finite number), the
    value a reset gives, the range a load clamps into, and whether the value is a
    length in document pixels that follows a change of the document size.

    A row without a field (locate == nullptr) is a constant: a save writes its load
    default in its stored form, a load and a reset pass it over. A colour row's load
    default is the colour word; a load takes it when the ".red" key is missing and
    otherwise reads the four channels (0 where one is missing, each kept to 0..255). */
template <typename Owner>
struct SettingKey
{
    const char* key;
    SettingField (*locate) (Owner&);
    StoredAs stored;
    double loadDefault = 0.0;
    double resetValue = 0.0;
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
    bool scalesWithDocument = false;
    const char* textDefault = "";
    bool keptOnReset = false;   ///< a reset leaves the value alone (shared or per-layer values)
    bool onlyWhenPresent = false; ///< a load leaves the value alone when the key is missing or no finite number
    bool keptWhenMissing = false; ///< a load leaves the value alone when the key is missing (no finite number: the load default)
    int (*repairInteger) (int) = nullptr;  ///< applied to a loaded int after the range (stored codes with gaps)
    void (*saveCustom) (const Owner&, SxPropertySet&, const char* key) = nullptr;  ///< StoredAs::custom
    void (*loadCustom) (Owner&, const SxPropertySet&, const char* key) = nullptr;  ///< StoredAs::custom
};

/** The field of a member of the owner, for SettingKey::locate. */
template <typename Owner, auto Member>
SettingField settingMember (Owner& owner) noexcept   { return SettingField::of (owner.*Member); }

/** A table of keys: one source for save, load, reset and rescaling. */
template <typename Owner>
struct SettingKeyTable
{
    std::vector<SettingKey<Owner>> keys;

    /** Writes every key in table order (the owner is only read). */
    void save (const Owner& owner, SxPropertySet& set) const
    {
        auto& source = const_cast<Owner&> (owner);
        for (const auto& k : keys)
        {
            if (k.stored == StoredAs::custom)
            {
                if (k.saveCustom != nullptr)
                    k.saveCustom (owner, set, k.key);
                continue;
            }
            if (k.locate == nullptr)
            {
                saveConstant (k, set);
                continue;
            }
            const auto f = k.locate (source);
            switch (k.stored)
            {
                case StoredAs::real:           set.setFloat (k.key, *f.real); break;
                case StoredAs::realAsDouble:   set.setValue (k.key, (double) *f.real); break;
                case StoredAs::integer:        set.setInt (k.key, *f.integer); break;
                case StoredAs::flag:           set.setBool (k.key, *f.flag); break;
                case StoredAs::flagAsInteger:  set.setInt (k.key, *f.flag ? 1 : 0); break;
                case StoredAs::text:           set.setString (k.key, *f.text); break;
                case StoredAs::colourChannels: saveColour (set, k.key, *f.colour); break;
                case StoredAs::custom:         break;
            }
        }
    }

    /** Reads every key; a missing key or a value that is no finite number takes the
        load default; numbers are clamped into the key's range. */
    void load (Owner& owner, const SxPropertySet& set) const
    {
        for (const auto& k : keys)
        {
            if (k.stored == StoredAs::custom)
            {
                if (k.loadCustom != nullptr)
                    k.loadCustom (owner, set, k.key);
                continue;
            }
            if (k.locate == nullptr)
                continue;
            if ((k.onlyWhenPresent || k.keptWhenMissing) && ! set.containsKey (k.key))
                continue;
            const auto f = k.locate (owner);
            switch (k.stored)
            {
                case StoredAs::real:
                case StoredAs::realAsDouble:
                {
                    // A number beyond the float range is no finite number either.
                    const auto v = (float) set.getDoubleValue (k.key, k.loadDefault);
                    if (k.onlyWhenPresent && ! std::isfinite (v))
                        break;
                    const float value = std::isfinite (v) ? v : (float) k.loadDefault;
                    *f.real = clampToRange (k, value);
                    break;
                }
                case StoredAs::integer:
                {
                    int value = clampToRange (k, set.getIntValue (k.key, (int) k.loadDefault));
                    *f.integer = k.repairInteger != nullptr ? k.repairInteger (value) : value;
                    break;
                }
                case StoredAs::flag:           *f.flag = set.getBoolValue (k.key, k.loadDefault != 0.0); break;
                case StoredAs::flagAsInteger:  *f.flag = set.getIntValue (k.key, (int) k.loadDefault) != 0; break;
                case StoredAs::text:           *f.text = set.getValue (k.key, k.textDefault); break;
                case StoredAs::colourChannels: *f.colour = loadColour (set, k.key, (std::uint32_t) k.loadDefault); break;
                case StoredAs::custom:         break;
            }
        }
    }

    /** Gives every key its reset value. */
    void reset (Owner& owner) const
    {
        for (const auto& k : keys)
        {
            if (k.keptOnReset || k.locate == nullptr || k.stored == StoredAs::custom)
                continue;
            const auto f = k.locate (owner);
            if (f.real != nullptr)         *f.real = (float) k.resetValue;
            else if (f.integer != nullptr) *f.integer = (int) k.resetValue;
            else if (f.flag != nullptr)    *f.flag = k.resetValue != 0.0;
            else if (f.text != nullptr)    *f.text = k.textDefault;
            else if (f.colour != nullptr)  *f.colour = (std::uint32_t) k.resetValue;
        }
    }

    /** Multiplies the document lengths by the factor. */
    void rescale (Owner& owner, float factor) const
    {
        for (const auto& k : keys)
            if (k.scalesWithDocument && k.locate != nullptr)
                if (auto* v = k.locate (owner).real)
                    *v *= factor;
    }

private:
    static constexpr std::array<const char*, 4> colourSuffixes { ".red", ".green", ".blue", ".alpha" };

    static float clampToRange (const SettingKey<Owner>& k, float value) noexcept
    {
        if ((double) value < k.minimum) return (float) k.minimum;
        if ((double) value > k.maximum) return (float) k.maximum;
        return value;
    }

    static int clampToRange (const SettingKey<Owner>& k, int value) noexcept
    {
        if ((double) value < k.minimum) return (int) k.minimum;
        if ((double) value > k.maximum) return (int) k.maximum;
        return value;
    }

    static void saveConstant (const SettingKey<Owner>& k, SxPropertySet& set)
    {
        switch (k.stored)
        {
            case StoredAs::real:          set.setFloat (k.key, (float) k.loadDefault); break;
            case StoredAs::realAsDouble:  set.setValue (k.key, k.loadDefault); break;
            case StoredAs::integer:       set.setInt (k.key, (int) k.loadDefault); break;
            case StoredAs::flag:          set.setBool (k.key, k.loadDefault != 0.0); break;
            case StoredAs::flagAsInteger: set.setInt (k.key, k.loadDefault != 0.0 ? 1 : 0); break;
            case StoredAs::text:          set.setString (k.key, k.textDefault); break;
            case StoredAs::colourChannels: saveColour (set, k.key, (std::uint32_t) k.loadDefault); break;
            case StoredAs::custom:        break;
        }
    }

    /** Channel i of a colour word: red, green, blue, alpha. */
    static int channelOf (std::uint32_t colour, size_t i) noexcept
    {
        switch (i)
        {
            case 0:  return PackedArgb::getRed (colour);
            case 1:  return PackedArgb::getGreen (colour);
            case 2:  return PackedArgb::getBlue (colour);
            default: return PackedArgb::getAlpha (colour);
        }
    }

    static void saveColour (SxPropertySet& set, const char* key, std::uint32_t colour)
    {
        for (size_t i = 0; i < colourSuffixes.size(); ++i)
            set.setInt (juce::String (key) + colourSuffixes[i], channelOf (colour, i));
    }

    static std::uint32_t loadColour (const SxPropertySet& set, const char* key, std::uint32_t loadDefault)
    {
        const juce::String base (key);
        if (! set.containsKey (base + colourSuffixes[0]))
            return loadDefault;
        const auto byte = [&] (size_t i) {
            const int v = set.getIntValue (base + colourSuffixes[i], 0);
            return (std::uint8_t) (v < 0 ? 0 : v > 255 ? 255 : v);
        };
        return PackedArgb::fromArgb (byte (3), byte (0), byte (1), byte (2));
    }
};
