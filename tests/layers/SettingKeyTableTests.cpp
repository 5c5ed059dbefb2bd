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
            keys[1].onlyWhenPresent = true;
            keys[2].scalesWithDocument = true;
            keys[3].keptOnReset = true;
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
        Look look { 0.1f, 0.9f, 0.0f, 0, true, {} };
        lookTable().load (look, set);
        EXPECT_FLOAT_EQ (look.size, c.size) << (c.stored != nullptr ? c.stored : "missing");
        EXPECT_FLOAT_EQ (look.strength, c.strength) << (c.stored != nullptr ? c.stored : "missing");
        EXPECT_EQ (look.style, 2);
        EXPECT_FALSE (look.fill);
        EXPECT_EQ (look.name, "Plain");
    }
}
