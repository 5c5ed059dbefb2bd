/*
 * Checks that one list of rows can drive saving, loading, resetting and rescaling of a settings
 * struct. Two small structs stand for real settings, each with a table that is built on first use
 * and then shared by the tests. Values go from a struct into a property set and from there into a
 * fresh struct, so whatever arrives must have passed through the stored keys. Further cases feed
 * in sets with missing or damaged values and compare the result with the defaults and limits in
 * the rows.
 */
#include "layers/SettingKeyTable.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    struct Look
    {
        float size = 0.0f;
        float strength = 0.0f;
        float width = 0.0f;
        int style = 0;
        bool fill = false;
        juce::String name;
    };

    // Built once, on the first call, and shared as const afterwards. The lambda exists because
    // some row options are set by name after the list has been written. In the size row the
    // numbers are the load default 0.5, the reset default 0.25 and the range 0 to 1.
    const SettingKeyTable<Look>& lookTable()
    {
        static const SettingKeyTable<Look> table { [] {
            std::vector<SettingKey<Look>> keys {
                { "size", settingMember<Look, &Look::size>, StoredAs::real, 0.5, 0.25, 0.0, 1.0 },
                { "strength", settingMember<Look, &Look::strength>, StoredAs::realAsDouble, 0.0, 0.75 },
                { "width", settingMember<Look, &Look::width>, StoredAs::real, 0.0, 10.0 },
                { "style", settingMember<Look, &Look::style>, StoredAs::integer, 2.0, 1.0 },
                { "fill", settingMember<Look, &Look::fill>, StoredAs::flagAsInteger, 0.0, 1.0 },
                { "name", settingMember<Look, &Look::name>, StoredAs::text },
            };
            // These options pick rows by position, so inserting or moving a row above means
            // changing the indices here too.
            keys[1].onlyWhenPresent = true;
            keys[2].scalesWithDocument = true;
            keys[3].keptOnReset = true;
            // Used both when the key is missing on load and on reset.
            keys[5].textDefault = "Plain";
            return keys;
        }() };
        return table;
    }
}

TEST (SettingKeyTable, SaveLoadResetAndRescaleRunFromOneTable)
{
    Look look { 0.4f, 0.6f, 12.0f, 3, true, "Bold" };
    SxPropertySet set;
    lookTable().save (look, set);
    // Keys come out in row order, so reordering the table changes this string.
    EXPECT_EQ (set.getAllProperties().getAllKeys().joinIntoString (","), "size,strength,width,style,fill,name");
    EXPECT_EQ (set.getValue ("fill"), "1");

    Look loaded;
    lookTable().load (loaded, set);
    EXPECT_FLOAT_EQ (loaded.size, 0.4f);
    EXPECT_FLOAT_EQ (loaded.strength, 0.6f);
    EXPECT_EQ (loaded.style, 3);
    EXPECT_TRUE (loaded.fill);
    EXPECT_EQ (loaded.name, "Bold");

    lookTable().rescale (loaded, 0.5f);
    EXPECT_FLOAT_EQ (loaded.width, 6.0f);     // a document length
    EXPECT_FLOAT_EQ (loaded.size, 0.4f);      // not one

    lookTable().reset (loaded);
    EXPECT_FLOAT_EQ (loaded.size, 0.25f);
    EXPECT_FLOAT_EQ (loaded.strength, 0.75f);
    EXPECT_EQ (loaded.style, 3);              // kept on reset
    EXPECT_TRUE (loaded.fill);
    EXPECT_EQ (loaded.name, "Plain");
}

TEST (SettingKeyTable, MissingOutOfRangeAndNonFiniteValues)
{
    struct Case { const char* stored; float size; float strength; };
    const Case cases[] {
        { nullptr, 0.5f, 0.9f },    // missing: load default; strength only when present
        { "7", 1.0f, 7.0f },        // clamped into the range; strength has none
        { "-3", 0.0f, -3.0f },
        { "nan", 0.5f, 0.9f },      // no finite number: load default; strength kept
        { "inf", 0.5f, 0.9f },
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        if (c.stored != nullptr)
        {
            set.setValue ("size", c.stored);
            set.setValue ("strength", c.stored);
        }
        // The starting values differ from the load defaults, which tells a written field from an
        // untouched one: style must go from 0 to 2, while strength must stay 0.9 when nothing
        // usable is stored.
        Look look { 0.1f, 0.9f, 0.0f, 0, true, {} };
        lookTable().load (look, set);
        EXPECT_FLOAT_EQ (look.size, c.size) << (c.stored != nullptr ? c.stored : "missing");
        EXPECT_FLOAT_EQ (look.strength, c.strength) << (c.stored != nullptr ? c.stored : "missing");
        EXPECT_EQ (look.style, 2);
        EXPECT_FALSE (look.fill);
        EXPECT_EQ (look.name, "Plain");
    }
}

namespace
{
    struct Finish
    {
        std::uint32_t colour = 0;
        int mode = 0;
        float edge = 0.25f;
        std::vector<int> marks;
    };

    // Stored 2 loads as 3. Stored 9 is clamped to 3, which this leaves alone.
    int repairMode (int v)   { return v == 2 ? 3 : v; }   // 2 is no stored mode

    const SettingKeyTable<Finish>& finishTable()
    {
        using K = SettingKey<Finish>;
        static const SettingKeyTable<Finish> table { [] {
            K colour { "colour", settingMember<Finish, &Finish::colour>, StoredAs::colourChannels };
            // The default travels as a double, which holds any 32-bit colour exactly.
            colour.loadDefault = (double) PackedArgb::fromArgb (255, 1, 2, 3);
            // With no member to bind, the row saves its load default, 9, and leaves the struct
            // alone on load.
            K version { "version", nullptr, StoredAs::integer };
            version.loadDefault = 9.0;
            K mode { "mode", settingMember<Finish, &Finish::mode>, StoredAs::integer };
            mode.minimum = 0.0;
            mode.maximum = 3.0;
            mode.repairInteger = repairMode;
            K edge { "edge", settingMember<Finish, &Finish::edge>, StoredAs::real };
            // Only a missing key keeps the old value. A stored "nan" still gives the load default
            // 0, unlike the strength row above, which keeps its value in both cases.
            edge.keptWhenMissing = true;
            K marks { "marks", nullptr, StoredAs::custom };
            // Only the count is stored, so { 4, 5 } is saved as 2 and comes back as { 1, 1 }. A
            // missing key reads as 0 and empties the list.
            marks.saveCustom = [] (const Finish& f, SxPropertySet& set, const char* key) { set.setInt (key, (int) f.marks.size()); };
            marks.loadCustom = [] (Finish& f, const SxPropertySet& set, const char* key) { f.marks.assign ((size_t) set.getIntValue (key, 0), 1); };
            return std::vector<K> { version, colour, mode, edge, marks };
        }() };
        return table;
    }
}

TEST (SettingKeyTable, ColourConstantRepairedAndCustomRows)
{
    Finish finish { PackedArgb::fromArgb (128, 10, 20, 30), 1, 0.5f, { 4, 5 } };
    SxPropertySet set;
    finishTable().save (finish, set);
    EXPECT_EQ (set.getAllProperties().getAllKeys().joinIntoString (","),
               "version,colour.red,colour.green,colour.blue,colour.alpha,mode,edge,marks");
    EXPECT_EQ (set.getIntValue ("version", 0), 9);
    EXPECT_EQ (set.getIntValue ("colour.green", 0), 20);
    EXPECT_EQ (set.getIntValue ("colour.alpha", 0), 128);

    Finish loaded;
    set.setInt ("version", 4);   // a constant is never read
    finishTable().load (loaded, set);
    EXPECT_EQ (loaded.colour, finish.colour);
    EXPECT_EQ (loaded.mode, 1);
    EXPECT_FLOAT_EQ (loaded.edge, 0.5f);
    EXPECT_EQ (loaded.marks.size(), 2u);

    struct Case { const char* mode; const char* red; const char* edge; int wantMode; std::uint32_t wantColour; float wantEdge; };
    // With no channel stored the whole default colour is used. Once red is stored, the missing
    // channels read as 0, so red "300" gives 255 with alpha, green and blue at 0.
    const Case cases[] {
        { "2", nullptr, nullptr, 3, PackedArgb::fromArgb (255, 1, 2, 3), 0.25f },   // repaired; defaults; edge kept
        { "9", "300", "nan", 3, PackedArgb::fromArgb (0, 255, 0, 0), 0.0f },        // clamped; channels kept to a byte; no number: load default
        { "-4", "-1", "0.75", 0, PackedArgb::fromArgb (0, 0, 0, 0), 0.75f },
    };
    for (const auto& c : cases)
    {
        SxPropertySet damaged;
        damaged.setString ("mode", c.mode);
        if (c.red != nullptr)
            damaged.setString ("colour.red", c.red);
        if (c.edge != nullptr)
            damaged.setString ("edge", c.edge);
        Finish f;
        finishTable().load (f, damaged);
        EXPECT_EQ (f.mode, c.wantMode) << c.mode;
        EXPECT_EQ (f.colour, c.wantColour) << (c.red != nullptr ? c.red : "missing");
        EXPECT_FLOAT_EQ (f.edge, c.wantEdge);
    }

    finishTable().reset (loaded);   // constants and custom rows are passed over
    // The colour row sets no reset default, so reset gives 0 and not the load default.
    EXPECT_EQ (loaded.colour, 0u);
    EXPECT_EQ (loaded.marks.size(), 2u);
}
