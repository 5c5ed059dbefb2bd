#pragma once

#include "core/formats/SxPropertySet.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>
#include <vector>

/** Where a stored setting lives: one of a float, an int, a bool or a text. */
struct SettingField
{
    float* real = nullptr;
    int* integer = nullptr;
    bool* flag = nullptr;
    juce::String* text = nullptr;

    static SettingField of (float& v) noexcept          { SettingField f; f.real = &v; return f; }
    static SettingField of (int& v) noexcept            { SettingField f; f.integer = &v; return f; }
    static SettingField of (bool& v) noexcept           { SettingField f; f.flag = &v; return f; }
    static SettingField of (juce::String& v) noexcept   { SettingField f; f.text = &v; return f; }
};

/** How a setting is written: a float, a double, an int, a bool, a bool as 0/1, or text. */
enum class StoredAs { real, realAsDouble, integer, flag, flagAsInteger, text };

/** One row of a settings struct's key table: the key, where the value lives, how it is
    stored, the value a load takes when the key is missing (or no finite number), the
    value a reset gives, the range a load clamps into, and whether the value is a
    length in document pixels that follows a change of the document size. */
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
};

/** The field of a member of the owner, for SettingKey::locate. */
template <typename Owner, auto Member>
SettingField settingMember (Owner& owner) noexcept   { return SettingField::of (owner.*Member); }

/** A table of keys: one source for save, load, reset and rescaling. */
template <typename Owner>
struct SettingKeyTable
{
    std::vector<SettingKey<Owner>> keys;

    /** Writes every key in table order. */
    void save (Owner& owner, SxPropertySet& set) const
    {
        for (const auto& k : keys)
        {
            const auto f = k.locate (owner);
            switch (k.stored)
            {
                case StoredAs::real:          set.setFloat (k.key, *f.real); break;
                case StoredAs::realAsDouble:  set.setValue (k.key, (double) *f.real); break;
                case StoredAs::integer:       set.setInt (k.key, *f.integer); break;
                case StoredAs::flag:          set.setBool (k.key, *f.flag); break;
                case StoredAs::flagAsInteger: set.setInt (k.key, *f.flag ? 1 : 0); break;
                case StoredAs::text:          set.setString (k.key, *f.text); break;
            }
        }
    }

    /** Reads every key; a missing key or a value that is no finite number takes the
        load default; numbers are clamped into the key's range. */
    void load (Owner& owner, const SxPropertySet& set) const
    {
        for (const auto& k : keys)
        {
            if (k.onlyWhenPresent && ! set.containsKey (k.key))
                continue;
            const auto f = k.locate (owner);
            switch (k.stored)
            {
                case StoredAs::real:
                case StoredAs::realAsDouble:
                {
                    const double v = set.getDoubleValue (k.key, k.loadDefault);
                    if (k.onlyWhenPresent && ! std::isfinite (v))
                        break;
                    const float value = std::isfinite (v) ? (float) v : (float) k.loadDefault;
                    *f.real = clampToRange (k, value);
                    break;
                }
                case StoredAs::integer:       *f.integer = set.getIntValue (k.key, (int) k.loadDefault); break;
                case StoredAs::flag:          *f.flag = set.getBoolValue (k.key, k.loadDefault != 0.0); break;
                case StoredAs::flagAsInteger: *f.flag = set.getIntValue (k.key, (int) k.loadDefault) != 0; break;
                case StoredAs::text:          *f.text = set.getValue (k.key, k.textDefault); break;
            }
        }
    }

    /** Gives every key its reset value. */
    void reset (Owner& owner) const
    {
        for (const auto& k : keys)
        {
            if (k.keptOnReset)
                continue;
            const auto f = k.locate (owner);
            if (f.real != nullptr)         *f.real = (float) k.resetValue;
            else if (f.integer != nullptr) *f.integer = (int) k.resetValue;
            else if (f.flag != nullptr)    *f.flag = k.resetValue != 0.0;
            else if (f.text != nullptr)    *f.text = k.textDefault;
        }
    }

    /** Multiplies the document lengths by the factor. */
    void rescale (Owner& owner, float factor) const
    {
        for (const auto& k : keys)
            if (k.scalesWithDocument)
                if (auto* v = k.locate (owner).real)
                    *v *= factor;
    }

private:
    static float clampToRange (const SettingKey<Owner>& k, float value) noexcept
    {
        if ((double) value < k.minimum) return (float) k.minimum;
        if ((double) value > k.maximum) return (float) k.maximum;
        return value;
    }
};
