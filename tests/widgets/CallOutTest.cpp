/*
 * Checks the drop-down look, the placement of the sideways call-out and the picture button that
 * fills its area. The drawing methods are called directly on transparent images, so a pixel's
 * colour shows what was drawn and its alpha shows how strongly. Placement is checked by comparing
 * the box's bounds with its target and with the host's main component. File drops are simulated by
 * passing path lists to the handlers.
 */
#include "WidgetTestSupport.h"

#include "widgets/buttons/SxComboBox.h"
#include "widgets/buttons/SxScaleToFillImageButton.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/lookandfeel/SxComboBoxLookAndFeel.h"

TEST (SxComboBoxLookAndFeel, ADisabledBoxShowsOnlyItsBackground)
{
    SxComboBox box ("style", 0, 0);
    box.setBounds (0, 0, 120, 24);
    box.addItem ("Fine", 1);
    auto arrowPixel = [&box]
    {
        // The arrows sit in the button area at the right; sample the upper triangle.
        juce::Image image (juce::Image::ARGB, 120, 24, true);
        juce::Graphics g (image);
        // The button area runs from x = 96 and is 24 wide, so the sample at 96 + 12 lies on its
        // centre line. The box is passed along, and its enabled state decides whether arrows
        // appear.
        box.lookAndFeel->drawComboBox (g, 120, 24, false, 96, 0, 24, 24, box);
        return image.getPixelAt (96 + 12, 9);
    };
    EXPECT_EQ (arrowPixel(), juce::Colour (0xffb4b4b4));
    box.setEnabled (false);
    EXPECT_EQ (arrowPixel(), juce::Colour (0xff414141));
    // The box uses the look it holds itself, not the application's default one.
    EXPECT_EQ (&box.getLookAndFeel(), box.lookAndFeel.get());
}

TEST (SxComboBoxLookAndFeel, MenuItemsSeparatorsAndScrollArrows)
{
    SxComboBoxLookAndFeel look;
    look.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff414141));
    look.setColour (juce::PopupMenu::textColourId, juce::Colours::white);

    int w = 0, h = 0;
    // With no standard height a separator is 10 high; with one it takes half, so 24 gives 12.
    look.getIdealPopupMenuItemSize ({}, true, 0, w, h);
    EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (50, 10));
    look.getIdealPopupMenuItemSize ({}, true, 24, w, h);
    EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (50, 12));
    look.getIdealPopupMenuItemSize ("Fine", false, 0, w, h);
    // 13 * 1.3 = 16.9 rounds to 17, and the width adds that height on both sides of the text, 34
    // px in all.
    EXPECT_EQ (h, juce::roundToInt (13.0f * 1.3f));
    EXPECT_EQ (w, juce::Font (13.0f).getStringWidth ("Fine") + 2 * h);

    // An inactive item is drawn at 30 %: a white block of text turns 30 % white.
    auto brightest = [&look] (bool active)
    {
        // Starting transparent, the highest alpha found is the opacity of the text: 255 when
        // active, and 0.3 * 255 = 76.5, about 77, when inactive.
        juce::Image image (juce::Image::ARGB, 200, 24, true);
        juce::Graphics g (image);
        look.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, active, false, false, false, "MMMMMMMM", "Ctrl+M", nullptr, nullptr);
        int most = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 200; ++x)
                most = juce::jmax (most, (int) image.getPixelAt (x, y).getAlpha());
        return most;
    };
    EXPECT_EQ (brightest (true), 255);
    EXPECT_NEAR (brightest (false), 77, 3);

    juce::Image arrows (juce::Image::ARGB, 40, 20, true);
    {
        // The block ends the Graphics object before the pixels are read.
        juce::Graphics g (arrows);
        look.drawPopupMenuUpDownArrow (g, 40, 20, true);
    }
    EXPECT_EQ (arrows.getPixelAt (20, 10), juce::Colour (0xff00ffff));
    EXPECT_EQ (arrows.getPixelAt (2, 2).getAlpha(), 0);   // no background
}

TEST (SxHorizontalCallOutBox, OpensBesideItsTargetOnTheSideWithRoom)
{
    FakeWidgetHost host;
    juce::Component content;
    content.setSize (100, 60);

    struct Case { juce::Rectangle<int> target; bool opensRight; };
    const Case cases[] = {
        { { 350, 200, 40, 20 }, true },    // equal room on both sides: the right
        { { 740, 200, 40, 20 }, false },   // at the right edge: the left
        { { 10, 200, 40, 20 }, true },
    };
    for (const auto& c : cases)
    {
        // A new box for each case, destroyed at the end of the turn; the content is shared and
        // outlives them all.
        SxHorizontalCallOutBox box (content, c.target, &host.main);
        box.setArrowLength (0.0f);
        // Places the box again, now that the arrow length has changed.
        box.reposition();
        EXPECT_EQ (box.getWidth(), 100 + 2 * box.getBorderSize());
        // The border may overlap the target, so the limits are eased by the border size; it is the
        // content that has to stay clear of it.
        if (c.opensRight)
            EXPECT_GE (box.getX(), c.target.getRight() - box.getBorderSize()) << c.target.toString();
        else
            EXPECT_LE (box.getRight(), c.target.getX() + box.getBorderSize()) << c.target.toString();
        EXPECT_TRUE (host.main.getLocalBounds().contains (box.getBounds())) << c.target.toString();
    }
}

TEST (SxScaleToFillImageButton, ThePictureCoversTheButtonAndOnlyImageFilesDrop)
{
    SxScaleToFillImageButton button ("thumb");
    button.setBounds (0, 0, 60, 60);
    juce::Image wide (juce::Image::ARGB, 100, 50, true);
    wide.clear (wide.getBounds(), juce::Colours::red);
    button.setFillImages (true, true, wide, 1.0f, {}, wide, 1.0f, {}, wide, 1.0f, {});
    const auto shot = paintToImage (button);
    // The 100 x 50 picture must cover 60 x 60, so the height sets the scale: 60 / 50 = 1.2 gives
    // 120 x 60, and centring puts x at (60 - 120) / 2 = -30.
    EXPECT_EQ (button.imageBounds, juce::Rectangle<int> (-30, 0, 120, 60));
    for (auto corner : { juce::Point<int> (0, 0), juce::Point<int> (59, 59) })   // covered to the corners
    {
        EXPECT_GE (shot.getPixelAt (corner.x, corner.y).getAlpha(), 250);
        EXPECT_EQ (shot.getPixelAt (corner.x, corner.y).getGreen(), 0);
    }

    SxScaleToFillImageButton empty ("empty");
    empty.setBounds (0, 0, 20, 20);
    EXPECT_EQ (paintToImage (empty).getPixelAt (10, 10).getAlpha(), 0);   // no picture: nothing

    struct Drop : SxImageDropListener
    {
        void imageDropped (const juce::String& path) override { paths.add (path); }
        juce::StringArray paths;
    } drop;
    EXPECT_FALSE (button.isInterestedInFileDrag ({ "/photos/a.jpg" }));   // drops off
    button.acceptsImageDrops = true;
    button.imageDropListener = &drop;
    // Extensions match regardless of case, and one accepted file in the list is enough.
    EXPECT_TRUE (button.isInterestedInFileDrag ({ "/photos/a.JpEg" }));
    EXPECT_TRUE (button.isInterestedInFileDrag ({ "/notes.txt", "/photos/b.tif" }));
    EXPECT_FALSE (button.isInterestedInFileDrag ({ "/photos/a.bmp" }));
    // Of several dropped files only the first is passed on.
    button.filesDropped ({ "/photos/a.png", "/photos/b.png" }, 5, 5);
    EXPECT_EQ (drop.paths, juce::StringArray ({ "/photos/a.png" }));
}
