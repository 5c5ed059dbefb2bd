// A whole property set kept under one key of a framework property set: missing and
// non-XML values read as empty sets, a written set reads back with the same keys
// and values, a second write replaces the first, the stored text is one line with
// its declaration, and the given set is left as it was.

#include "optional/ui/properties/SxPropertySetValues.h"

#include <gtest/gtest.h>

namespace
{
    SxPropertySet sample()
    {
        SxPropertySet set;
        set.setString ("name", "Sunset <glaze> & \"wash\"");
        set.setInt ("layerCount", 3);
        set.setFloat ("opacity", 0.25f);
        set.setBool ("visible", true);
        return set;
    }
}

TEST (PropertySetValues, MissingOrForeignValuesReadAsEmpty)
{
    juce::PropertySet plain;
    plain.setValue ("text", "not xml at all");
    plain.setValue ("html", "<html><body>hi</body></html>");
    for (const char* key : { "neverWritten", "text" })
    {
        SCOPED_TRACE (key);
        auto set = getSxPropertySetValue (plain, key);
        EXPECT_EQ (set.getAllProperties().size(), 0);
        EXPECT_EQ (set.getNumImages(), 0);
    }
    // A document of another form fills nothing either.
    auto foreign = getSxPropertySetValue (plain, "html");
    EXPECT_EQ (foreign.getAllProperties().size(), 0);
}

TEST (PropertySetValues, WriteReadReplaceAndLeaveTheSourceAlone)
{
    SxPropertySet host;    // the nested set may also live in one of ours
    juce::PropertySet plain;
    for (juce::PropertySet* properties : { (juce::PropertySet*) &plain, (juce::PropertySet*) &host })
    {
        auto first = sample();
        const auto before = first.getAllProperties().getDescription();
        setSxPropertySetValue (first, *properties, "nested");
        EXPECT_EQ (first.getAllProperties().getDescription(), before);

        const auto stored = properties->getValue ("nested");
        EXPECT_TRUE (stored.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        EXPECT_FALSE (stored.containsAnyOf ("\r\n"));

        auto read = getSxPropertySetValue (*properties, "nested");
        EXPECT_EQ (read.getAllProperties(), first.getAllProperties());

        SxPropertySet second;
        second.setString ("only", "this");
        setSxPropertySetValue (second, *properties, "nested");
        auto replaced = getSxPropertySetValue (*properties, "nested");
        EXPECT_EQ (replaced.getAllProperties().size(), 1);
        EXPECT_EQ (replaced.getValue ("only"), "this");
        EXPECT_FALSE (replaced.containsKey ("layerCount"));
    }
    // The nested value reads back through the set's own reader as well.
    EXPECT_EQ (host.getChildSetValue ("nested").getValue ("only"), "this");
}
