#include "WidgetTestSupport.h"

#include "widgets/pictures/DrawnPictureTable.h"

namespace
{
/** A table of two pictures whose drawings count their calls: "wide" fills its whole
    area red, "square" fills only its left half blue. */
struct CountingTable
{
    int wideDraws = 0, squareDraws = 0;
    DrawnPictureTable table { {
        { "wide", { 30, 10, [this] (juce::Graphics& g, float w, float h)
            { ++wideDraws; g.setColour (juce::Colours::red); g.fillRect (0.0f, 0.0f, w, h); } } },
        { "square", { 16, 16, [this] (juce::Graphics& g, float w, float h)
            { ++squareDraws; g.setColour (juce::Colours::blue); g.fillRect (0.0f, 0.0f, w * 0.5f, h); } } },
    } };
};
}

// Each picture is drawn once, at its own size, on a transparent ARGB image, and every
// later ask hands back that same image; the other pictures are not drawn on the way.
TEST (DrawnPictureTable, DrawsEachPictureOnceAtItsSize)
{
    CountingTable t;
    const auto square = t.table.get ("square");
    ASSERT_TRUE (square.isValid());
    EXPECT_EQ (square.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (square.getBounds(), juce::Rectangle<int> (0, 0, 16, 16));
    EXPECT_EQ (square.getPixelAt (3, 8).getARGB(), juce::Colours::blue.getARGB());
    EXPECT_EQ (square.getPixelAt (12, 8).getAlpha(), 0);   // the undrawn half stays clear
    EXPECT_EQ (t.wideDraws, 0);

    const auto wide = t.table.get ("wide");
    EXPECT_EQ (wide.getBounds(), juce::Rectangle<int> (0, 0, 30, 10));
    EXPECT_EQ (wide.getPixelAt (29, 9).getARGB(), juce::Colours::red.getARGB());

    EXPECT_EQ (t.table.get ("square").getPixelData(), square.getPixelData());
    EXPECT_EQ (t.table.get ("wide").getPixelData(), wide.getPixelData());
    EXPECT_EQ (t.squareDraws, 1);
    EXPECT_EQ (t.wideDraws, 1);
}

// An unknown name (names match exactly) gives an invalid image and draws nothing;
// the names come back in order.
TEST (DrawnPictureTable, UnknownNamesAndNameList)
{
    CountingTable t;
    EXPECT_FALSE (t.table.get ("missing").isValid());
    EXPECT_FALSE (t.table.get ("Wide").isValid());
    EXPECT_FALSE (t.table.get ({}).isValid());
    EXPECT_EQ (t.wideDraws + t.squareDraws, 0);
    EXPECT_EQ (t.table.getNames(), juce::StringArray ("square", "wide"));
}
