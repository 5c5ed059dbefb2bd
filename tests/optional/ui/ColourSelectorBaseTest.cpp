// The toolkit's colour selector: the fixed layout with the colour space, positions
// in the square and the strip mapped to colours and colours back to marker
// places, and when change messages go out (once per gesture, or every change).

#include "OptionalUiHost.h"

#include "optional/ui/colour/SxColourSelectorBase.h"

namespace
{
    struct ChangeCounter : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };

    constexpr int kAllOptions = SxColourSelectorBase::showAlphaChannel | SxColourSelectorBase::showColourAtTop
                              | SxColourSelectorBase::showSliders | SxColourSelectorBase::showColourspace;
    constexpr int kNoAlpha = kAllOptions & ~SxColourSelectorBase::showAlphaChannel;

    class ColourSelectorBase : public ::testing::Test
    {
    protected:
        OptionalUiHost host;
        ChangeCounter counter;

        std::unique_ptr<SxColourSelectorBase> make (int flags, int width = 300, int height = 260, int gap = 7)
        {
            auto selector = std::make_unique<SxColourSelectorBase> (flags, 4, gap);
            host.main.addAndMakeVisible (selector.get());
            selector->setBounds (20, 20, width, height);
            selector->addChangeListener (&counter);
            return selector;
        }

        static juce::MouseEvent at (juce::Component& c, int x, int y)
        {
            return OptionalUiHost::mouseAt (c, { (float) x, (float) y });
        }
    };
}

TEST_F (ColourSelectorBase, ColourSpaceLayoutIsFixedWhateverTheWidth)
{
    auto selector = make (kAllOptions, 300, 260);
    ASSERT_NE (selector->getColourSpace(), nullptr);
    EXPECT_EQ (selector->getColourSpace()->getBounds(), juce::Rectangle<int> (35, 0, 153, 158));
    EXPECT_EQ (selector->getHueStrip()->getBounds(), juce::Rectangle<int> (260, 0, 40, 158));
    EXPECT_EQ (selector->getPreviewArea(), juce::Rectangle<int> (0, 7, 30, 144));

    // Sliders at the bottom: 4 x 22 + 4 = 92 high (under 30 % of 400), starting at 400 - 4 - 92.
    selector->setSize (420, 400);
    EXPECT_EQ (selector->getColourSpace()->getBounds(), juce::Rectangle<int> (35, 0, 153, 158));
    EXPECT_EQ (selector->getHueStrip()->getBounds(), juce::Rectangle<int> (380, 0, 40, 158));
    EXPECT_EQ (selector->getSlider (0)->getY(), 400 - 4 - 92);
    EXPECT_EQ (selector->getSlider (1)->getY(), 400 - 4 - 92 + 23);
    EXPECT_TRUE (selector->getSlider (3)->isVisible());

    // Without the colour space the preview sits at the top over the whole width.
    auto plain = make (SxColourSelectorBase::showColourAtTop | SxColourSelectorBase::showSliders, 300, 200);
    EXPECT_EQ (plain->getColourSpace(), nullptr);
    EXPECT_EQ (plain->getPreviewArea(), juce::Rectangle<int> (4, 4, 292, 30));
    EXPECT_FALSE (plain->getSlider (3)->isVisible());
}

TEST_F (ColourSelectorBase, PointsOfTheSquareAndTheStripGiveTheirColours)
{
    // The square is 153 x 158 with a 7-pixel edge: saturation = (x - 7) / 139,
    // brightness = 1 - (y - 7) / 144, each kept to 0 .. 1.
    auto selector = make (kNoAlpha);
    auto& square = *selector->getColourSpace();
    auto& strip = *selector->getHueStrip();

    struct Case { int x, y; float s, v; juce::uint8 r, g, b; };
    const Case cases[] = {
        { 7,   7,   0.0f, 1.0f,  255, 255, 255 },   // top-left: white
        { 146, 7,   1.0f, 1.0f,  255, 0,   0 },     // top-right: the hue itself (red)
        { 7,   151, 0.0f, 0.0f,  0,   0,   0 },     // bottom: black
        { 146, 151, 0.0f, 0.0f,  0,   0,   0 },     // (saturation is not stored at brightness 0 either)
        { -20, -20, 0.0f, 1.0f,  255, 255, 255 },   // beyond the top-left corner: clamped
        { 300, 300, 1.0f, 0.0f,  0,   0,   0 },     // beyond the bottom-right corner: clamped
        { 76,  79,  69.0f / 139.0f, 0.5f, 128, 64, 64 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        selector->setCurrentColour (juce::Colours::red);
        square.mouseDown (at (square, c.x, c.y));
        const auto colour = selector->getCurrentColour();
        EXPECT_EQ (colour.getRed(), c.r);
        EXPECT_EQ (colour.getGreen(), c.g);
        EXPECT_EQ (colour.getBlue(), c.b);
        if (c.v > 0.0f)
        {
            EXPECT_FLOAT_EQ (selector->getSaturation(), c.s);
            EXPECT_FLOAT_EQ (selector->getBrightness(), c.v);
        }
        square.mouseUp (at (square, c.x, c.y));
    }

    // The strip is 158 high with the same edge: hue = (y - 7) / 144.
    struct HueCase { int y; juce::uint32 argb; };
    const HueCase hues[] = { { 7, 0xffff0000 }, { 55, 0xff00ff00 }, { 103, 0xff0000ff }, { 151, 0xffff0000 }, { -5, 0xffff0000 } };
    for (const auto& c : hues)
    {
        SCOPED_TRACE (c.y);
        selector->setCurrentColour (juce::Colour (0xff808080));
        selector->setSV (1.0f, 1.0f);
        strip.mouseDown (at (strip, 5, c.y));
        EXPECT_EQ (selector->getCurrentColour().getARGB(), c.argb);
    }
}

TEST_F (ColourSelectorBase, ColoursPlaceTheMarkers)
{
    // The square's marker: top-left at ((153 - 14) x s, (158 - 14) x (1 - v)), rounded, 14 square;
    // the strip's marker: (0, (158 - 14) x h), full width, 14 high.
    auto selector = make (kNoAlpha);
    struct Case { juce::uint32 argb; int markerX, markerY, hueY; };
    const Case cases[] = {
        { 0xffffffff, 0,   0,   0 },
        { 0xffff0000, 139, 0,   0 },
        { 0xff000000, 0,   144, 0 },
        { 0xff00ff00, 139, 0,   48 },      // hue 1/3
        { 0xff0000ff, 139, 0,   96 },      // hue 2/3
        { 0xff804040, 70,  72,  0 },       // s 0.5, v 128/255: 69.5 and 71.7 rounded
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((int) c.argb));
        selector->setCurrentColour (juce::Colour (c.argb));
        EXPECT_EQ (selector->getColourSpaceMarker()->getBounds(), juce::Rectangle<int> (c.markerX, c.markerY, 14, 14));
        EXPECT_EQ (selector->getHueMarker()->getBounds(), juce::Rectangle<int> (0, c.hueY, 40, 14));
    }

    // And back: a click on the marker's centre gives the colour again (within the rounding of one pixel).
    const juce::uint32 colours[] = { 0xffc03060, 0xff20a0e0, 0xff406020 };
    for (auto argb : colours)
    {
        selector->setCurrentColour (juce::Colour (argb));
        const auto centre = selector->getColourSpaceMarker()->getBounds().getCentre();
        auto& square = *selector->getColourSpace();
        square.mouseDown (at (square, centre.x, centre.y));
        const auto back = selector->getCurrentColour();
        EXPECT_NEAR (back.getRed(), juce::Colour (argb).getRed(), 3);
        EXPECT_NEAR (back.getGreen(), juce::Colour (argb).getGreen(), 3);
        EXPECT_NEAR (back.getBlue(), juce::Colour (argb).getBlue(), 3);
    }
}

TEST_F (ColourSelectorBase, AGestureIsToldOnceUnlessEveryUpdateIsAsked)
{
    auto selector = make (kNoAlpha);
    auto& square = *selector->getColourSpace();
    auto& strip = *selector->getHueStrip();
    OptionalUiHost::pump();
    counter.count = 0;

    // A drag over the square: one message, after the release.
    square.mouseDown (at (square, 20, 20));
    for (int x = 20; x < 140; x += 10)
        square.mouseDrag (at (square, x, x / 2 + 10));
    OptionalUiHost::pump();
    EXPECT_EQ (counter.count, 0);
    square.mouseUp (at (square, 140, 80));
    OptionalUiHost::pump();
    EXPECT_EQ (counter.count, 1);

    // The strip: the same.
    strip.mouseDown (at (strip, 5, 30));
    strip.mouseDrag (at (strip, 5, 90));
    OptionalUiHost::pump();
    EXPECT_EQ (counter.count, 1);
    strip.mouseUp (at (strip, 5, 90));
    OptionalUiHost::pump();
    EXPECT_EQ (counter.count, 2);

    // From code: only when forced; the sliders follow without a message.
    selector->setCurrentColour (juce::Colour (10, 20, 30));
    OptionalUiHost::pump();
    EXPECT_EQ (counter.count, 2);
    EXPECT_EQ (selector->getSlider (2)->getValue(), 30.0);
    selector->setCurrentColour (juce::Colour (11, 20, 30), true);
    OptionalUiHost::pump();
    EXPECT_EQ (counter.count, 3);

    // With every update asked for, each step of a drag is told (messages of one turn coalesce).
    selector->changeOnEveryUpdate = true;
    square.mouseDown (at (square, 30, 30));
    OptionalUiHost::pump();
    EXPECT_EQ (counter.count, 4);
    square.mouseDrag (at (square, 60, 60));
    OptionalUiHost::pump();
    EXPECT_EQ (counter.count, 5);
    selector->setCurrentColour (selector->getCurrentColour());   // the same colour: nothing
    OptionalUiHost::pump();
    EXPECT_EQ (counter.count, 5);
}

TEST_F (ColourSelectorBase, AlphaIsForcedOpaqueUnlessShownAndTheComparisonUsesTheGivenColour)
{
    auto selector = make (kNoAlpha);
    selector->changeOnEveryUpdate = true;
    OptionalUiHost::pump();
    counter.count = 0;

    const auto halfRed = juce::Colour::fromRGBA (200, 10, 10, 128);
    selector->setCurrentColour (halfRed);
    EXPECT_EQ (selector->getCurrentColour(), juce::Colour (200, 10, 10));
    OptionalUiHost::pump();
    EXPECT_EQ (counter.count, 1);
    selector->setCurrentColour (halfRed);   // differs from the stored (opaque) colour: a change again
    OptionalUiHost::pump();
    EXPECT_EQ (counter.count, 2);

    auto withAlpha = make (kAllOptions);
    withAlpha->setCurrentColour (halfRed);
    EXPECT_EQ (withAlpha->getCurrentColour(), halfRed);
    EXPECT_EQ (withAlpha->getSlider (3)->getValue(), 128.0);
}

TEST_F (ColourSelectorBase, SlidersReadAndShowDecimalValues)
{
    auto selector = make (kAllOptions);
    auto* red = selector->getSlider (0);
    EXPECT_EQ (red->getName(), "red");
    EXPECT_EQ (red->getTextFromValue (200.0), "200");
    EXPECT_EQ (red->getTextFromValue (7.0), "7");

    // Typing "128" in the red box.
    selector->setCurrentColour (juce::Colour (10, 20, 30));
    OptionalUiHost::pump();
    counter.count = 0;
    red->setValue (red->getValueFromText ("128"), juce::sendNotificationSync);
    EXPECT_EQ (selector->getCurrentColour(), juce::Colour (128, 20, 30));
    OptionalUiHost::pump();
    EXPECT_EQ (counter.count, 0);   // told when the edit (or drag) ends
    selector->sliderDragEnded (red);
    OptionalUiHost::pump();
    EXPECT_EQ (counter.count, 1);
}

TEST_F (ColourSelectorBase, Screenshot)
{
    auto selector = make (kAllOptions, 300, 260);
    selector->setCurrentColour (juce::Colour::fromRGBA (210, 120, 40, 200));
    auto plain = make (SxColourSelectorBase::showColourAtTop | SxColourSelectorBase::showSliders, 300, 160);
    plain->setTopLeftPosition (360, 20);
    plain->setCurrentColour (juce::Colour (40, 140, 200));
    OptionalUiHost::pump();
    const auto shot = host.screenshot ("colour_selector_base");
    // The background is the fixed dark grey, and the square shows white at its top-left.
    EXPECT_EQ (shot.getPixelAt (20 + 32, 20 + 165).getARGB(), 0xff343434u);
    const auto topLeft = shot.getPixelAt (20 + 35 + 8, 20 + 8);
    EXPECT_GT (topLeft.getBrightness(), 0.9f);
}
