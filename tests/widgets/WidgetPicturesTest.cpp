/*
 * Checks that getWidgetImage returns each listed picture at its listed pixel size with something
 * drawn on it, and an invalid image for an unknown or empty name. One table drives the first test,
 * and a pixel counter tells drawn art from a blank canvas. The global test environment registers
 * the pictures before the tests run.
 */
#include "WidgetTestSupport.h"

#include "widgets/base/WidgetImages.h"

namespace
{
struct NamedPicture
{
    const char* name;
    int width, height;
};

// Every picture the toolkit names, at its pixel size.
const NamedPicture kPictures[] = {
    { "Button_Cyan_Left", 12, 54 },        { "Button_Cyan_Center", 12, 54 },        { "Button_Cyan_Right", 12, 54 },
    { "Button_Cyan_Left_Active", 12, 54 }, { "Button_Cyan_Center_Active", 12, 54 }, { "Button_Cyan_Right_Active", 12, 54 },
    { "buttonArrowR", 24, 28 },            { "buttonArrowR-down", 24, 28 },
    { "tool_divider_1", 508, 94 },         { "tool_divider_2or4", 508, 94 },
    { "activity-window2", 472, 338 },
    { "ui_bpanel-left", 52, 54 },          { "ui_bpanel-center", 118, 54 },         { "ui_bpanel-right", 52, 54 },
    { "ui_rpanel-bottom-left", 52, 54 },   { "ui_rpanel-bottom-center", 118, 54 },  { "ui_rpanel-bottom-right", 52, 54 },
    { "ui_rpanel-top-left", 52, 54 },      { "ui_rpanel-top-center", 118, 54 },     { "ui_rpanel-top-right", 52, 54 },
    { "ui_inset-rpanel-top", 446, 54 },    { "ui_inset-rpanel-center", 446, 54 },
    { "swipe_dot_normal", 15, 15 },        { "swipe_dot_active", 15, 15 },
    { "butn_tool", 102, 60 },              { "butn_tool-down", 102, 60 },
    { "Notify_Number_Circle", 26, 26 },
    { "check_box_square_inactive", 32, 32 }, { "check_box_square_active", 32, 32 },
    { "activity_spinner", 130, 130 },      { "activity_spinner_still", 130, 130 },
    { "ui_slider_thumb_phone", 38, 38 },
};

/** The share of pixels that are not fully transparent. */
double coverage (const juce::Image& image)
{
    int drawn = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            drawn += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    // The cast keeps the fraction that integer division would drop. The image must not be empty,
    // because its area is the divisor.
    return (double) drawn / (image.getWidth() * image.getHeight());
}
} // namespace

TEST (WidgetPictures, EveryNamedPictureIsEmbeddedAtItsSizeWithArtOnIt)
{
    for (const auto& p : kPictures)
    {
        SCOPED_TRACE (p.name);
        const juce::Image image = getWidgetImage (p.name);
        // A missing picture ends the whole test here, since its size and coverage would mean
        // nothing; the names after it are then not checked.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), p.width);
        EXPECT_EQ (image.getHeight(), p.height);
        // The limit is a share, so it scales with the picture: a 15 by 15 dot has 225 pixels and
        // needs at least 5 drawn ones.
        EXPECT_GT (coverage (image), 0.02);  // drawn, not blank
    }
}

TEST (WidgetPictures, UnknownNamesGiveAnInvalidImage)
{
    EXPECT_FALSE (getWidgetImage ("no_such_picture").isValid());
    EXPECT_FALSE (getWidgetImage ({}).isValid());
}
