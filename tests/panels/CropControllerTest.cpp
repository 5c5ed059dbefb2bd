// The crop panel's frame: its first place, the aspect modes, corner and move
// drags that stop at the image area and 20 pixels from the opposite edges,
// Escape as a cancellation, and the frame read back as fractions.

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "panels/crop/CropController.h"
#include "panels/crop/CropInsideComponent.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
    // Tests call build first, then change the frame through setCrop, segmentChanged or simulated
    // drags. They read it back in two forms: getCropRect gives view pixels, getCrop gives
    // fractions of the image together with the aspect mode.
    class CropPanelTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        // Declared first so that it is destroyed last: JUCE has to stay initialised until the
        // panel and its components are gone.
        juce::ScopedJuceInitialiser_GUI gui;
        SxRef<SxImageRgbaBytes> photo;
        std::unique_ptr<CropController> panel;

        /** A panel over a w x h photo, laid out at 500 x 500. */
        void build (int w, int h)
        {
            photo = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
            // Red follows x, green follows y and blue is a constant 40. The casts wrap at 256, so
            // column 299 has red 43; in a photo 200 high, green does not wrap.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    photo->setPixel (PackedArgb::fromArgb (255, (uint8_t) x, (uint8_t) y, 40), x, y);
            panel = std::make_unique<CropController>();
            panel->sourceImage = photo.get();
            panel->setSize (500, 500);
            panel->buildPanel();
        }

        // Valid only after build, since the panel does not exist before it.
        CropInsideComponent& view() { return *panel->cropView; }

        // Sends a press at the start, eight evenly spaced drags and a release at the end directly
        // to the crop view. A drag of 80 pixels arrives in steps of 10. Equal points give a press
        // and release without movement.
        void drag (juce::Point<float> from, juce::Point<float> to)
        {
            auto& v = view();
            // Points are in the view's own coordinates, as the view is both the receiver and the
            // origin of the event. The press point goes into every event, so distances from the
            // start of the drag come out right.
            auto make = [&v, from] (juce::Point<float> at, bool dragged)
            {
                return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                         1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &v, &v, juce::Time::getCurrentTime(), from,
                                         juce::Time::getCurrentTime(), 1, dragged);
            };
            v.mouseDown (make (from, false));
            const int steps = 8;
            for (int i = 1; i <= steps; ++i)
                v.mouseDrag (make (from + (to - from) * ((float) i / (float) steps), true));
            v.mouseUp (make (to, true));
        }
    };

    // The rectangle holds fractions from 0 to 1 here, not pixels. On a panel 500 pixels wide, the
    // default tolerance of 0.002 is one pixel at most.
    void expectFractions (const PixelRect& f, float l, float t, float r, float b, float tolerance = 0.002f)
    {
        EXPECT_NEAR (f.left, l, tolerance);
        EXPECT_NEAR (f.top, t, tolerance);
        EXPECT_NEAR (f.right, r, tolerance);
        EXPECT_NEAR (f.bottom, b, tolerance);
    }
}

TEST_F (CropPanelTest, AFirstOpeningFramesTheWholeImage)
{
    build (300, 200);
    EXPECT_FALSE (view().getImageArea().isUnset());
    EXPECT_EQ (view().getCropRect(), view().getImageArea());
    // Starting from -1 shows that getCrop really wrote the mode, since a first opening must give
    // 0.
    int mode = -1;
    expectFractions (panel->getCrop (mode), 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ (mode, 0);
    // The area keeps the photo's proportions.
    EXPECT_NEAR (view().getImageArea().getWidth() / view().getImageArea().getHeight(), 1.5f, 0.02f);
}

TEST_F (CropPanelTest, SquareOnALandscapePhotoIsASquareOnScreen)
{
    build (300, 200);
    panel->segmentChanged (1, nullptr);
    int mode = -1;
    const auto f = panel->getCrop (mode);
    EXPECT_EQ (mode, 1);
    // Equal sides in photo pixels are unequal fractions: 0.8 of the height 200 is 160, and 160 of
    // the width 300 is 0.5333. Centred, that gives 0.2333 to 0.7667 across and 0.1 to 0.9 down.
    expectFractions (f, 0.2333f, 0.1f, 0.7667f, 0.9f, 0.005f);
    const auto& c = view().getCropRect();
    EXPECT_NEAR (c.right - c.left, c.bottom - c.top, 2.0f);

    // Custom keeps the frame.
    panel->segmentChanged (0, nullptr);
    expectFractions (panel->getCrop (mode), f.left, f.top, f.right, f.bottom);
    EXPECT_EQ (mode, 0);
}

TEST_F (CropPanelTest, CornerDragsStopAtTheAreaAndTwentyPixelsFromTheOppositeEdges)
{
    build (300, 200);
    const auto area = view().getImageArea();
    // Lower-right beyond the image: stops at its edge.
    drag ({ area.right, area.bottom }, { area.right + 80.0f, area.bottom + 80.0f });
    // (the pointer is taken in whole pixels)
    EXPECT_FLOAT_EQ (view().getCropRect().right, std::floor (area.right));
    EXPECT_FLOAT_EQ (view().getCropRect().bottom, std::floor (area.bottom));
    // Towards the upper-left: stops 20 pixels from the opposite edges.
    drag ({ area.right, area.bottom }, { area.left - 50.0f, area.top - 50.0f });
    // The pointer ended 50 pixels beyond the opposite corner, but the dragged corner may not cross
    // over or come closer than 20 pixels. The upper-left corner is still at the area's own, so the
    // limits are counted from there.
    EXPECT_FLOAT_EQ (view().getCropRect().right, area.left + 20.0f);
    EXPECT_FLOAT_EQ (view().getCropRect().bottom, area.top + 20.0f);
}

TEST_F (CropPanelTest, ThePressDecidesTheHandle)
{
    build (300, 200);
    const auto area = view().getImageArea();
    // Handles 1 to 4 are the corners in reading order, and 5 is the inside of the frame, which
    // moves it whole.
    struct Case { juce::Point<float> at; int handle; };
    const Case cases[] = {
        { { area.left + 5.0f, area.top + 5.0f }, 1 },
        { { area.right - 5.0f, area.top + 5.0f }, 2 },
        { { area.left + 5.0f, area.bottom - 5.0f }, 3 },
        { { area.right - 5.0f, area.bottom - 5.0f }, 4 },
        { { (area.left + area.right) / 2.0f, (area.top + area.bottom) / 2.0f }, 5 },
    };
    for (const auto& c : cases)
    {
        // Pressing and releasing on one spot is enough, because the view still reports the handle
        // after the release.
        drag (c.at, c.at);
        EXPECT_EQ (view().getDragHandle(), c.handle);
    }

    // A press more than 20 pixels from every corner and outside the frame: nothing on drag.
    panel->setCrop ({ 0.3f, 0.3f, 0.6f, 0.6f }, 0);
    const auto before = view().getCropRect();
    // The frame begins at 0.3 of the width, so a press 2 pixels from the area's left edge is
    // outside it and far from its corners.
    drag ({ area.left + 2.0f, (area.top + area.bottom) / 2.0f }, { area.left + 60.0f, area.top + 40.0f });
    EXPECT_EQ (view().getDragHandle(), 0);
    EXPECT_EQ (view().getCropRect(), before);
}

TEST_F (CropPanelTest, MovingTheFrameKeepsItInsideTheArea)
{
    build (300, 200);
    panel->setCrop ({ 0.25f, 0.25f, 0.75f, 0.75f }, 0);
    const auto area = view().getImageArea();
    const auto before = view().getCropRect();
    const juce::Point<float> centre ((before.left + before.right) / 2.0f, (before.top + before.bottom) / 2.0f);
    // The centre takes the move handle, and the target lies far beyond the area, so the frame must
    // stop at the lower-right limits.
    drag (centre, centre + juce::Point<float> (1000.0f, 1000.0f));
    const auto& c = view().getCropRect();
    EXPECT_FLOAT_EQ (c.right, area.right);
    EXPECT_FLOAT_EQ (c.bottom, area.bottom);
    // The unchanged width tells a frame that was stopped at the edge from one that was cut off
    // there.
    EXPECT_NEAR (c.right - c.left, before.right - before.left, 0.01f);
}

TEST_F (CropPanelTest, SquareModeKeepsTheFrameSquareWithTheSmallerSize)
{
    build (300, 200);
    panel->setCrop ({ 0.1f, 0.1f, 0.5f, 0.5f }, 1);
    const auto c0 = view().getCropRect();
    // The pull adds 60 across but only 20 down, so the height is the smaller size and both sides
    // must end at the old height plus 20.
    drag ({ c0.right, c0.bottom }, { c0.right + 60.0f, c0.bottom + 20.0f });
    const auto& c = view().getCropRect();
    EXPECT_NEAR (c.right - c.left, c.bottom - c.top, 0.01f);
    EXPECT_NEAR (c.bottom - c.top, (c0.bottom - c0.top) + 20.0f, 1.0f);
}

TEST_F (CropPanelTest, EverythingThePanelMadeGoesWithIt)
{
    // The panel's parts and their own parts (the Apply button's caption among them)
    // are deleted with the panel, whichever component holds them.
    build (300, 200);
    // A SafePointer turns null when its component is deleted, so the list can be checked after the
    // panel has gone.
    std::vector<juce::Component::SafePointer<juce::Component>> made;
    // A std::function, because the lambda has to call itself to reach the children of children.
    std::function<void (juce::Component&)> collect = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            made.emplace_back (child);
            collect (*child);
        }
    };
    collect (*panel);
    // Guards against a false pass: with few or no parts collected, the loop at the end would prove
    // little.
    ASSERT_GT (made.size(), 6u);
    // Names are taken while the parts are alive; afterwards the pointers are null and a failure
    // could not say which part it means.
    std::vector<juce::String> names;
    for (auto& part : made)
        names.push_back (part->getComponentID() + "/" + part->getName());

    panel.reset();
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ (made[i].getComponent(), nullptr) << names[i] << " outlived the panel";
}

TEST_F (CropPanelTest, FractionsRoundTrip)
{
    // A portrait photo this time. The fractions pass through view pixels and back, so they are
    // compared with a tolerance.
    build (200, 320);
    const PixelRect f { 0.125f, 0.2f, 0.875f, 0.6f };
    panel->setCrop (f, 0);
    int mode = -1;
    expectFractions (panel->getCrop (mode), f.left, f.top, f.right, f.bottom);
}

TEST_F (CropPanelTest, EscapeReportsACancellation)
{
    build (300, 200);
    struct Listener : juce::Button::Listener
    {
        juce::StringArray clicks;
        void buttonClicked (juce::Button* b) override { clicks.add (b->getName()); }
    } listener;
    panel->listener = &listener;
    juce::Component parent;
    parent.addAndMakeVisible (panel.get());
    // A key the panel has no use for must be reported as not handled, so that others can take it.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (panel->getParentComponent(), nullptr);
    // The panel has left its parent by now, but the button's click may arrive as a posted message,
    // so the message loop runs for 50 ms before the list is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (listener.clicks, juce::StringArray ({ "cropCancel" }));
}

TEST_F (CropPanelTest, ThePhotoIsDarkOutsideTheFrameAndBrightInside)
{
    build (300, 200);
    panel->setCrop ({ 0.3f, 0.3f, 0.7f, 0.7f }, 0);
    const auto shot = view().createComponentSnapshot (view().getLocalBounds());
    const auto& area = view().getImageArea();
    const auto& frame = view().getCropRect();
    // Both samples come from the frame's middle row, where the photo's green is the same, so a
    // difference in green comes from the darkening and not from the picture.
    const int y = (int) ((frame.top + frame.bottom) / 2.0f);
    // Same photo column brightness left of the frame and inside it: the green rises with y only.
    const auto outside = shot.getPixelAt ((int) area.left + 5, y);
    const auto inside = shot.getPixelAt ((int) frame.left + 10, y);
    EXPECT_LT (outside.getGreen() + 20, inside.getGreen());
    // Blue is 40 across the whole photo, so a value near 40 shows that the inside of the frame is
    // drawn without darkening.
    EXPECT_NEAR (inside.getBlue(), 40, 6);
}
