/*
 * Drives the brush size slider, its preview boxes, an editable number box and a picture row
 * through their own handlers, then checks values, painted pixels and reported events.
 * Notifications are sent synchronously and the slider's timer callback is called by hand, so no
 * test waits for a message loop. Two helpers measure a painted shape by counting pixels on the
 * centre lines of an image, while small fake providers and listeners record what they were asked
 * or told. Each test creates its FakeWidgetHost before its widgets, so the host is still there
 * when they are destroyed.
 */
#include "WidgetTestSupport.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "layers/effect/BrushPreviewProvider.h"
#include "tests/core/CoreTestHelpers.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/imagelist/EditableNumber.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/imagelist/SxCustomImageComponent.h"
#include "widgets/sliders/SxBrushPreviewBox.h"
#include "widgets/sliders/SxBrushSizeSlider.h"
#include "widgets/sliders/SxSliderBase.h"

namespace
{
/** The widths of the runs of bright pixels along the middle row and column. */
std::pair<int, int> brightSpan (const juce::Image& image)
{
    // Both numbers are plain counts of pixels above half brightness, so a gap inside the shape
    // lowers the count but is not reported as such. The lines cross at the integer centre, for
    // example x = 75 and y = 75 in a 150 px square.
    int across = 0, down = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        across += image.getPixelAt (x, image.getHeight() / 2).getBrightness() > 0.5f ? 1 : 0;
    for (int y = 0; y < image.getHeight(); ++y)
        down += image.getPixelAt (image.getWidth() / 2, y).getBrightness() > 0.5f ? 1 : 0;
    return { across, down };
}

/** Non-black pixels along the middle row. */
int litSpan (const juce::Image& image)
{
    // Any non-zero colour channel counts and alpha is not looked at, so faint antialiased edge
    // pixels are included. Callers therefore compare with a tolerance of a few pixels.
    int lit = 0;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto c = image.getPixelAt (x, image.getHeight() / 2);
        lit += (c.getRed() + c.getGreen() + c.getBlue()) > 0 ? 1 : 0;
    }
    return lit;
}

// Refuses every request without touching the image; the counter proves that the box did ask before
// it fell back.
struct FailingProvider : BrushPreviewProvider
{
    bool renderBrushPreview (juce::Image&, int, int, bool, bool) override { ++calls; return false; }
    int calls = 0;
};

struct RedProvider : BrushPreviewProvider
{
    bool renderBrushPreview (juce::Image& out, int w, int h, bool multi, bool large) override
    {
        out = juce::Image (juce::Image::ARGB, w, h, true);
        out.clear (out.getBounds(), juce::Colours::red);
        lastMulti = multi;
        lastLarge = large;
        return true;
    }
    // The starting values are the opposite of what the test passes in, so its checks fail if the
    // provider is never called.
    bool lastMulti = false, lastLarge = true;
};

/** Hears the inner slider and reads the bound variable while it is told. */
struct StepListener : juce::Slider::Listener
{
    explicit StepListener (float& v) : bound (v) {}
    void sliderValueChanged (juce::Slider* s) override { seen.push_back ({ (float) s->getValue(), bound }); }
    // A reference, not a copy: each callback reads the variable as it is at that moment, which is
    // how the order of telling and storing becomes visible.
    float& bound;
    std::vector<std::pair<float, float>> seen;   // slider value, bound value at that moment
};

// Keeps the two callbacks in separate lists, so a test can tell that an edit was reported through
// one and not through the other as well.
struct NumberRecorder : EditableNumberCallback
{
    void numberEntered (juce::String text, int value) override { entered.push_back ({ text, value }); }
    void numberEditFinished (juce::String text, int value) override { finished.push_back ({ text, value }); }
    std::vector<std::pair<juce::String, int>> entered, finished;
};

// The answer given by wantsImage is fixed at construction, which lets one row serve a listener
// that wants the decoded picture next to one that only wants the path.
struct PictureRecorder : SxCustomImageComponentCallback
{
    explicit PictureRecorder (bool wants) : wanted (wants) {}
    bool wantsImage() override { return wanted; }
    void customImageChanged (SxImageRgbaBytes* p, juce::String path) override
    {
        // A picture is logged as, for instance, "picture 40x80 <path>" and a null one as "null
        // <path>", so one string comparison covers size, path and order.
        events.add (p != nullptr ? "picture " + juce::String (p->width) + "x" + juce::String (p->height) + " " + path
                                       : "null " + path);
    }
    void customImageRemoved() override { events.add ("removed"); }
    bool wanted;
    juce::StringArray events;
};
} // namespace

TEST (BrushSizeSliders, PreviewSizesFollowTheValueAndTheZoom)
{
    // The circle and the picture square as the brush and the zoom give them.
    struct Case { int brush; float zoom; float circle; int boxWidth; int stroke; int side; };
    // The circles fit 0.9 * brush * zoom - 2: brush 100 at zoom 2 gives 180 - 2 = 178. The sides
    // fit boxWidth * (7 + stroke) / 12 * zoom - 2, cut to a whole number: 150 * 10 / 12 * 0.5 - 2
    // = 60.5 gives 60.
    const Case cases[] = {
        { 10, 1.0f, 7.0f, 150, 0, 85 },
        { 100, 1.0f, 88.0f, 150, 0, 85 },
        { 100, 2.0f, 178.0f, 150, 0, 173 },
        { 100, 0.5f, 43.0f, 150, 3, 60 },
        { 40, 1.0f, 34.0f, 150, 5, 148 },
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (SxBrushPreviewBox::circleDiameter (c.brush, c.zoom), c.circle) << c.brush << " @" << c.zoom;
        EXPECT_EQ (SxBrushStrokesPreviewBox::pictureSide (c.boxWidth, c.stroke, c.zoom), c.side) << c.stroke << " @" << c.zoom;
    }

    // Painted: 10.9 gives the circle of brush 10, 7 px wide, centred.
    FakeWidgetHost host;
    SxBrushSizeSlider slider ("brushSizeSlider");
    slider.setBounds (0, 0, 200, 30);
    // The 0.1 step lets 10.9 stand as a slider value; a whole-number step would snap it and hide
    // the truncation checked below.
    slider.slider->setRange (10.0, 200.0, 0.1);
    slider.slider->setValue (10.9, juce::sendNotificationSync);
    ASSERT_NE (slider.previewBox, nullptr);
    // The fraction is dropped, not rounded: rounding 10.9 would give brush 11.
    EXPECT_EQ (slider.previewBox->brushSize, 10);
    const auto circle = brightSpan (paintToImage (*slider.previewBox));
    EXPECT_NEAR (circle.first, 7, 1);
    EXPECT_NEAR (circle.second, 7, 1);

    // The strokes preview: the clip circle grows with the zoom the owner supplies.
    float zoom = 1.0f;
    SxBrushStrokesPreviewBox strokes (100, 0);
    // Captures zoom by reference, so changing the variable is enough for the next paint to use the
    // new value.
    strokes.canvasZoom = [&zoom] { return zoom; };
    strokes.setSize (150, 150);
    const int atOne = litSpan (paintToImage (strokes));
    zoom = 0.5f;
    const int atHalf = litSpan (paintToImage (strokes));
    EXPECT_NEAR (atOne, 85, 3);    // the picture (85 px) is narrower than the 88 px circle
    EXPECT_NEAR (atHalf, 43, 3);   // the 43 px circle clips the picture
}

TEST (BrushSizeSliders, CallOutOpensOnceReportsEveryStepAndClosesAfterASecond)
{
    FakeWidgetHost host;
    float bound = 0.2f;
    // Held by raw pointer because the test deletes it itself at the end; a JUCE parent does not
    // own its children.
    auto* slider = new SxBrushSizeSlider ("manualBrushSizeSliderPaintOn");
    host.main.addAndMakeVisible (slider);
    slider->setBounds (500, 40, 250, 30);
    slider->setValuePointer (&bound);
    slider->update();
    StepListener listener (bound);
    slider->addListener (&listener);

    slider->slider->setValue (0.3, juce::sendNotificationSync);
    ASSERT_TRUE (slider->isPreviewOpen());
    auto* firstBox = slider->previewBox;
    EXPECT_EQ (firstBox->getParentComponent(), slider->previewContainer);
    EXPECT_EQ (slider->previewContainer->getWidth(), 150);
    slider->slider->setValue (0.6, juce::sendNotificationSync);
    EXPECT_EQ (slider->previewBox, firstBox);   // one call-out for the whole drag
    EXPECT_TRUE (slider->isTimerRunning (SxBrushSizeSlider::kCloseTimer));

    // Every step reached the listener before the bound variable took it.
    ASSERT_EQ (listener.seen.size(), 2u);
    // The second value of each pair is the bound variable during the call: still 0.2 while the
    // slider says 0.3, then 0.3 while it says 0.6.
    EXPECT_FLOAT_EQ (listener.seen[0].second, 0.2f);
    EXPECT_FLOAT_EQ (listener.seen[1].second, 0.3f);
    EXPECT_FLOAT_EQ (bound, 0.6f);

    // Stands for the timer running out, without waiting for it.
    slider->timerCallback (SxBrushSizeSlider::kCloseTimer);
    EXPECT_FALSE (slider->isPreviewOpen());
    EXPECT_EQ (slider->previewBox, nullptr);

    // A texture box asks its provider; one that fails leaves the plain circle.
    FailingProvider failing;
    // Stays set for the last opening further down as well, so the provider has to live until the
    // slider is deleted.
    slider->brushPreviewProvider = &failing;
    slider->slider->setValue (0.9, juce::sendNotificationSync);
    ASSERT_NE (dynamic_cast<SxBrushTexturePreviewBox*> (slider->previewBox), nullptr);
    paintToImage (*slider->previewBox);
    EXPECT_GE (failing.calls, 1);
    slider->timerCallback (SxBrushSizeSlider::kCloseTimer);

    RedProvider red;
    SxBrushTexturePreviewBox box (50, &red, true, false);
    // The box is still alive when the children of main are counted at the end, so it must be taken
    // out here for that count to reach 0.
    host.main.removeChildComponent (&box);   // a box waits in the main component for its call-out
    box.setSize (150, 150);
    // A point near the corner, well outside a centred circle for brush 50, so red here means the
    // provider's picture was drawn.
    EXPECT_EQ (paintToImage (box).getPixelAt (5, 5), juce::Colours::red);
    EXPECT_TRUE (red.lastMulti);
    EXPECT_FALSE (red.lastLarge);

    // Deleting the slider while its preview is open closes the call-out first.
    slider->slider->setValue (0.5, juce::sendNotificationSync);
    ASSERT_TRUE (slider->isPreviewOpen());
    delete slider;
    EXPECT_EQ (host.main.getNumChildComponents(), 0);
}

TEST (NumberBoxesAndPictureRow, ValuesAndFittedPictures)
{
    FakeWidgetHost host;
    NumberRecorder recorder;
    EditableNumber number ("12", &recorder);
    number.setSize (40, 20);
    struct Typed { const char* text; int value; };
    // No range has been set yet, and the results are already held within -100 to 100. Parsing
    // skips leading space, takes one sign and stops at the first character that does not fit: "
    // 7x" gives 7, while "--3" and empty text give 0.
    for (const auto& t : { Typed { "250", 100 }, Typed { "+5", 5 }, Typed { "--3", 0 }, Typed { "", 0 },
                           Typed { "-250", -100 }, Typed { " 7x", 7 } })
    {
        number.textEditor->setText (t.text, false);
        EXPECT_EQ (number.getValue(), t.value) << t.text;
    }
    // The upper limit loses its fraction, so 77 is later reported as 50.
    number.setRange (0.0, 50.9);
    number.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0, &number, &number,
                                      juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_TRUE (number.textEditor->isVisible());
    number.textEditor->setText ("77", false);
    number.textEditorReturnKeyPressed (*number.textEditor);
    ASSERT_EQ (recorder.entered.size(), 1u);
    // The text is passed on as typed while the number is limited to the range; the label also
    // keeps the typed "77".
    EXPECT_EQ (recorder.entered[0], std::make_pair (juce::String ("77"), 50));
    EXPECT_TRUE (recorder.finished.empty());   // hiding the editor reports once
    EXPECT_EQ (number.numberLabel->getText(), "77");

    // Fitting into 300 x 300, as the row loads a picture.
    EXPECT_EQ (SxCustomImageComponent::fittedCopySize (1000, 2000), juce::Point<int> (151, 301));
    // The longer side is scaled to 300 and one pixel is added to each side: 1000 * 300 / 2000 + 1
    // = 151. The next case shows that a small picture is not enlarged and a zero width still
    // yields 1.
    EXPECT_EQ (SxCustomImageComponent::fittedCopySize (2000, 1000), juce::Point<int> (301, 151));
    EXPECT_EQ (SxCustomImageComponent::fittedCopySize (0, 5), juce::Point<int> (1, 6));

    coretest::TemporaryAppDataFolder folder ("picturerow");
    juce::Image photo (juce::Image::RGB, 40, 80, true);
    photo.clear (photo.getBounds(), juce::Colours::orange);
    const auto png = folder.root.getChildFile ("photo.png");
    {
        // The inner block closes the stream, so the file is complete before the row reads it.
        juce::FileOutputStream out (png);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (photo, out));
    }
    const auto text = folder.root.getChildFile ("notes.txt");
    text.replaceWithText ("hello");

    SxCustomImageComponent row ("sourceImage", "Source Image");
    row.setSize (300, 60);
    PictureRecorder wants (true), pathOnly (false);
    row.callbacks = { &wants, &pathOnly };
    // One picture file anywhere in the list is enough to show interest, whereas the drop itself
    // takes the first file whatever it is.
    EXPECT_TRUE (row.isInterestedInFileDrag ({ text.getFullPathName(), png.getFullPathName() }));
    EXPECT_FALSE (row.isInterestedInFileDrag ({ text.getFullPathName() }));

    // The first dropped file is the one loaded: a text file fails, nobody hears.
    row.filesDropped ({ text.getFullPathName(), png.getFullPathName() }, 0, 0);
    EXPECT_TRUE (wants.events.isEmpty());
    // The listener that declined the picture is still told the path, with a null picture; the one
    // that wants the picture hears nothing when loading fails.
    EXPECT_EQ (pathOnly.events, juce::StringArray ("null " + text.getFullPathName()));
    EXPECT_TRUE (row.removeButton->isVisible());
    EXPECT_FALSE (row.thumbnail.isValid());

    row.loadImageFile (png.getFullPathName(), true);
    // The listener receives the picture at its own 40x80 size; the 200 px wide thumbnail is
    // separate.
    EXPECT_EQ (wants.events.joinIntoString ("|"), "picture 40x80 " + png.getFullPathName());
    ASSERT_TRUE (row.thumbnail.isValid());
    EXPECT_EQ (row.thumbnail.getWidth(), 200);
    EXPECT_EQ (row.thumbnail.getPixelAt (100, 100), juce::Colours::orange);

    wants.events.clear();
    row.buttonClicked (row.removeButton);
    // Removal makes two calls in this order, and the second, with a null picture and an empty
    // path, also reaches a listener that wants pictures.
    EXPECT_EQ (wants.events, juce::StringArray ({ "removed", "null " }));
    EXPECT_FALSE (row.hasPicture);
    EXPECT_FALSE (row.removeButton->isVisible());
}
