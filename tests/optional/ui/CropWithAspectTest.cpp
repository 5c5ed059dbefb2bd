// The aspect-locked crop panel, opened from a button of the window as a caller
// would: its size and layout, a frame at the reference image's ratio (square,
// wide, tall, none) centred on the photo, corner drags that keep the ratio inside
// the image, Apply handing a cut that ends at the photo's last column to the
// delegate, a refused cut released, and the panel gone after every way out.

#include "OptionalUiHost.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "optional/ui/crop/CropWithAspectController.h"
#include "optional/ui/crop/CropWithAspectInsideComponent.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/callout/SxCallOutBox.h"

#include <cmath>

namespace
{
    /** Takes the cut (or refuses it, keeping a reference of its own to see it go). */
    struct CutRecorder : CropWithAspectDelegate
    {
        bool takeCroppedImage (CropWithAspectController&, SxRef<SxImageRgbaBytes>& image) override
        {
            ++calls;
            if (accept)
            {
                kept = std::move (image);
                return true;
            }
            watched = sxRetain (image.get());
            return false;
        }
        bool accept = true;
        int calls = 0;
        SxRef<SxImageRgbaBytes> kept, watched;
    };

    /** A w x h photo whose pixels tell their place: red = x, green = y. */
    SxRef<SxImageRgbaBytes> makePhoto (int w, int h)
    {
        auto photo = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const bool disc = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < (h / 5) * (h / 5);
                photo->setPixel (disc ? PackedArgb::fromArgb (255, 240, 200, 40)
                                      : PackedArgb::fromArgb (255, (uint8_t) (x * 255 / w), (uint8_t) (y * 255 / h), 140), x, y);
            }
        return photo;
    }

    class AspectCrop : public ::testing::Test
    {
    protected:
        OptionalUiHost host;   // 1200 x 800: the panel is 533 x 533
        juce::TextButton cropButton { "cropButton" };
        CutRecorder recorder;
        juce::Component::SafePointer<CropWithAspectController> panel;
        SxRef<SxImageRgbaBytes> reference;

        void SetUp() override
        {
            cropButton.setButtonText ("Crop");
            host.main.addAndMakeVisible (cropButton);
            cropButton.setBounds (40, 40, 80, 30);
        }

        void TearDown() override
        {
            if (panel != nullptr && panel->callOut != nullptr && ! panel->callOut->dismissed)
                panel->callOut->dismissBox();
            OptionalUiHost::pump();
        }

        /** Opens over a w x h photo with the whole photo as the first frame. */
        void open (int w, int h, int refW, int refH)
        {
            reference = refW > 0 ? sxAdopt (SxImageRgbaBytes::createBlank (refW, refH)) : nullptr;
            panel = new CropWithAspectController (&recorder);
            panel->openAspectCrop (makePhoto (w, h), { 0.0f, 0.0f, (float) w, (float) h }, reference.get(), &cropButton);
        }

        CropWithAspectInsideComponent& view() { return *panel->cropView; }

        float frameRatio()
        {
            const auto& c = view().getCropRect();
            return (c.right - c.left) / (c.bottom - c.top);
        }

        void drag (juce::Point<float> from, juce::Point<float> to)
        {
            auto& v = view();
            v.mouseDown (OptionalUiHost::mouseAt (v, from));
            for (int i = 1; i <= 8; ++i)
                v.mouseDrag (OptionalUiHost::mouseAt (v, from + (to - from) * ((float) i / 8.0f), true));
            v.mouseUp (OptionalUiHost::mouseAt (v, to, true));
        }

        void expectInsideArea()
        {
            const auto& a = view().getImageArea();
            const auto& c = view().getCropRect();
            EXPECT_GE (c.left, a.left - 0.5f);
            EXPECT_GE (c.top, a.top - 0.5f);
            EXPECT_LE (c.right, a.right + 0.5f);
            EXPECT_LE (c.bottom, a.bottom + 0.5f);
        }
    };
}

TEST_F (AspectCrop, TheSquareReferenceGivesACentredSquareFrameInACallOut)
{
    open (300, 200, 64, 64);
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getWidth(), 533);
    EXPECT_EQ (panel->getHeight(), 533);
    ASSERT_NE (panel->callOut, nullptr);
    EXPECT_EQ (panel->getParentComponent(), panel->callOut.get());
    EXPECT_EQ (panel->callOut->getParentComponent(), &host.main);
    EXPECT_TRUE (panel->callOut->isCurrentlyModal());

    struct Case { const char* id; juce::Rectangle<int> bounds; };
    const Case cases[] = {
        { "presetEffectTitleLabel", { (533 - 190) / 2, 3, 190, 23 } },
        { "applyButton", { (533 - 92) / 2, 533 - 31 - 10 + 1, 92, 23 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* child = panel->findChildWithID (c.id);
        ASSERT_NE (child, nullptr);
        EXPECT_EQ (child->getBounds(), c.bounds);
    }
    EXPECT_EQ (panel->cropView->getBounds(), juce::Rectangle<int> (4, 27, 525, 533 - 59 - 27));
    EXPECT_EQ (panel->applyButton->captionText, "Apply");
    EXPECT_EQ (panel->displayImage.getWidth(), 799);   // the photo fitted into 1.5 x the panel
    EXPECT_NEAR (panel->displayImage.getHeight(), 533, 1);

    const auto& a = view().getImageArea();
    const auto& c = view().getCropRect();
    EXPECT_NEAR (c.right - c.left, c.bottom - c.top, 0.5f);
    EXPECT_NEAR (c.bottom - c.top, a.bottom - a.top, 0.5f);
    EXPECT_NEAR ((c.left + c.right) / 2.0f, (a.left + a.right) / 2.0f, 0.5f);
    EXPECT_NEAR ((c.top + c.bottom) / 2.0f, (a.top + a.bottom) / 2.0f, 0.5f);
    const auto px = panel->getCropPixels();
    EXPECT_NEAR (px.getX(), 50, 2);
    EXPECT_NEAR (px.getRight(), 250, 2);
    EXPECT_EQ (px.getY(), 0);
    EXPECT_EQ (px.getBottom(), 200);

    host.screenshot ("crop_with_aspect");
}

TEST_F (AspectCrop, TheFrameTakesTheReferenceRatioAndStaysOnThePhoto)
{
    struct Case { const char* what; int photoW, photoH, refW, refH; float ratio; };
    const Case cases[] = {
        { "no reference: square", 300, 200, 0, 0, 1.0f },
        { "wide reference", 300, 200, 160, 90, 16.0f / 9.0f },
        { "tall reference", 300, 200, 90, 160, 9.0f / 16.0f },
        { "wide reference on a tall photo", 200, 300, 150, 100, 1.5f },
        { "wide, but narrower than the photo", 300, 200, 120, 100, 1.2f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open (c.photoW, c.photoH, c.refW, c.refH);
        ASSERT_NE (panel, nullptr);
        EXPECT_NEAR (view().getAspectRatio(), c.refW > 0 ? (float) c.refW / (float) c.refH : 1.0f, 1e-5f);
        EXPECT_NEAR (frameRatio(), c.ratio, 0.01f);
        expectInsideArea();
        // As large as fits: it touches the image area on one axis.
        const auto& a = view().getImageArea();
        const auto& r = view().getCropRect();
        EXPECT_TRUE (std::abs ((r.right - r.left) - (a.right - a.left)) < 1.0f || std::abs ((r.bottom - r.top) - (a.bottom - a.top)) < 1.0f);
        panel->callOut->dismissBox();
        OptionalUiHost::pump();
        EXPECT_EQ (panel, nullptr);
    }

    // A first frame that is not the whole photo is kept as it is.
    reference = sxAdopt (SxImageRgbaBytes::createBlank (50, 50));
    panel = new CropWithAspectController (&recorder);
    panel->openAspectCrop (makePhoto (300, 200), { 30.0f, 20.0f, 150.0f, 180.0f }, reference.get(), &cropButton);
    const auto f = view().getCropFractions();
    EXPECT_NEAR (f.left, 0.1f, 0.01f);
    EXPECT_NEAR (f.right, 0.5f, 0.01f);
    EXPECT_NEAR (f.top, 0.1f, 0.01f);
    EXPECT_NEAR (f.bottom, 0.9f, 0.01f);
}

TEST_F (AspectCrop, CornerDragsKeepTheRatioInsideThePhoto)
{
    open (300, 200, 160, 90);
    const auto area = view().getImageArea();
    // The lower-right corner pulled in: smaller, same ratio.
    auto c = view().getCropRect();
    drag ({ c.right, c.bottom }, { c.right - 120.0f, c.bottom - 20.0f });
    EXPECT_EQ (view().getDragHandle(), 4);
    EXPECT_LT (view().getCropRect().right - view().getCropRect().left, c.right - c.left - 100.0f);
    EXPECT_NEAR (frameRatio(), 16.0f / 9.0f, 0.02f);
    // The upper-left corner pulled far beyond the photo: stops inside it at the ratio.
    c = view().getCropRect();
    drag ({ c.left, c.top }, { area.left - 200.0f, area.top - 200.0f });
    EXPECT_EQ (view().getDragHandle(), 1);
    EXPECT_NEAR (frameRatio(), 16.0f / 9.0f, 0.02f);
    expectInsideArea();
    // The whole frame moved: its size stays.
    c = view().getCropRect();
    const juce::Point<float> middle ((c.left + c.right) / 2.0f, (c.top + c.bottom) / 2.0f);
    drag (middle, middle + juce::Point<float> (30.0f, 10.0f));
    EXPECT_EQ (view().getDragHandle(), 5);
    EXPECT_NEAR (view().getCropRect().right - view().getCropRect().left, c.right - c.left, 0.01f);
    expectInsideArea();
}

TEST_F (AspectCrop, ApplyHandsTheDelegateACutEndingAtThePhotosLastColumn)
{
    open (300, 200, 0, 0);
    // The right half of the photo: the frame touches its right edge.
    view().setCropFractions ({ 0.5f, 0.0f, 1.0f, 1.0f });
    EXPECT_EQ (panel->getCropPixels(), juce::Rectangle<int>::leftTopRightBottom (150, 0, 300, 200));
    auto* box = panel->callOut.get();
    juce::Component::SafePointer<juce::Component> boxWatch (box);
    panel->applyButton->triggerClick();
    OptionalUiHost::pump();

    ASSERT_EQ (recorder.calls, 1);
    ASSERT_NE (recorder.kept, nullptr);
    EXPECT_EQ (recorder.kept->width, 150);   // columns 150 to 299
    EXPECT_EQ (recorder.kept->height, 200);
    const auto photo = makePhoto (300, 200);
    for (const auto& p : { juce::Point<int> (0, 0), juce::Point<int> (149, 0), juce::Point<int> (149, 199), juce::Point<int> (60, 100) })
        EXPECT_EQ (recorder.kept->getPixel (p.x, p.y), photo->getPixel (p.x + 150, p.y)) << p.toString();
    EXPECT_EQ (recorder.kept->getReferenceCount(), 1);   // the panel kept none

    EXPECT_EQ (panel, nullptr);
    EXPECT_EQ (boxWatch, nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (host.main.getNumChildComponents(), 3);   // the preset bar, the column, the button
}

TEST_F (AspectCrop, ARefusedCutIsReleasedAndEveryWayOutDeletesThePanel)
{
    recorder.accept = false;
    open (300, 200, 64, 64);
    panel->applyButton->triggerClick();
    OptionalUiHost::pump();
    ASSERT_EQ (recorder.calls, 1);
    ASSERT_NE (recorder.watched, nullptr);
    EXPECT_EQ (recorder.watched->getReferenceCount(), 1);   // only the watcher's own
    EXPECT_EQ (panel, nullptr);

    // Escape, and the box dismissed (a click outside): no cut, no panel.
    open (300, 200, 64, 64);
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    OptionalUiHost::pump();
    EXPECT_EQ (panel, nullptr);
    open (300, 200, 64, 64);
    panel->callOut->dismissBox();
    OptionalUiHost::pump();
    EXPECT_EQ (panel, nullptr);
    EXPECT_EQ (recorder.calls, 1);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // No photo: the panel deletes itself without showing.
    panel = new CropWithAspectController (&recorder);
    panel->openAspectCrop (nullptr, {}, nullptr, &cropButton);
    EXPECT_EQ (panel->callOut, nullptr);
    OptionalUiHost::pump();
    EXPECT_EQ (panel, nullptr);
    EXPECT_EQ (host.main.getNumChildComponents(), 3);
}
