// The brush-size sliders of the painting effects show the effect's own brush while
// they move, and the single-dab preview follows the canvas zoom. A picture of the
// open preview is written to build/screenshots/brush_size_preview.png.

#include "CanvasDocument.h"
#include "effects/allaprima/AllaPrimaEffect.h"

#include "effects/allaprima/ImpressionEffect.h"
#include "effects/glaze/GlazeEffect.h"
#include "effects/impressionism/Impressionism.h"
#include "effects/macchia/Macchia.h"
#include "effects/macchia/PointillismD.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/sliders/SxBrushPreviewBox.h"
#include "widgets/sliders/SxBrushSizeSlider.h"

#include "tests/support/SuiteGui.h"
#include "tests/support/ToolOptionBars.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    class BrushSizePreviewTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        // A member of the fixture, so it outlives the CanvasDocument that each test body makes on
        // its stack.
        juce::ScopedJuceInitialiser_GUI gui;
    };

    // Selects the layer, then rebuilds the layer pages and lets messages run. The tests look up
    // option bar controls only after this.
    void chooseInWindow (CanvasDocument& doc, Layer& layer)
    {
        doc.stack().selectLayer (&layer, true);
        doc.component->rebuildLayerPages (&layer);
        pumpFor (30);
    }

    // Counts each pixel with any alpha above zero as one, so a faint edge pixel weighs as much as
    // a solid one. An image without pixels gives 0.
    int coveredPixels (const juce::Image& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y).getAlpha() > 0;
        return n;
    }

    struct SliderCase
    {
        const char* effect;
        // Makes a fresh effect per call, so the table itself holds no effects.
        std::function<std::unique_ptr<VelmoriaEffect>()> make;
        const char* slider;
        bool strokeSample;
    };

    // Turns the unique_ptr of a concrete effect into one of the base class, which lets effects of
    // different types share one table.
    template <typename E>
    std::function<std::unique_ptr<VelmoriaEffect>()> maker()
    {
        return [] { return std::unique_ptr<VelmoriaEffect> (std::make_unique<E>()); };
    }
}

TEST_F (BrushSizePreviewTest, EveryPaintingEffectsBrushSliderPreviewsTheEffect)
{
    // In these rows the manual sliders expect a stroke sample and the multi sliders expect none.
    const SliderCase cases[] {
        { "Tache", maker<ImpressionEffect>(), "manualBrushSizeSliderPaintOn", true },
        { "Tache", maker<ImpressionEffect>(), "multiBrushSizeSliderPaintOn", false },
        { "Impressionism", maker<Impressionism>(), "multiBrushSizeSliderPaintOn", false },
        { "Macchia", maker<Macchia>(), "manualBrushSizeSliderPaintOn", true },
        { "Palette Knife", maker<PaletteKnifeEffect>(), "multiBrushSizeSliderPaintOn", false },
        { "Pointillism", maker<PointillismD>(), "multiBrushSizeSliderPaintOn", false },
        { "Glaze", maker<GlazeEffect>(), "manualBrushSizeSlider", true },
    };
    // One window: each effect is added, chosen, left and deleted in turn.
    CanvasDocument doc (160);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.effect) + " " + c.slider);
        // Holds on every pass only if the previous pass really removed its effect.
        ASSERT_EQ (doc.stack().getNumLayers(), 1);
        VelmoriaEffect* effect = doc.add (c.make());
        chooseInWindow (doc, *effect);
        LayerTool* on = CanvasDocument::findTool (*effect, "brushOnTool");
        ASSERT_NE (on, nullptr);
        // The cast gives null both for a missing control and for one of another type, so the next
        // check covers both.
        auto* slider = dynamic_cast<SxBrushSizeSlider*> (toolOption (*on, c.slider));
        ASSERT_NE (slider, nullptr);
        EXPECT_EQ (slider->brushPreviewProvider, static_cast<BrushPreviewProvider*> (&effect->brushPreview));
        EXPECT_EQ (slider->previewStrokeSample, c.strokeSample);
        EXPECT_FALSE (slider->previewFineScale);
        // The selection and the pages let go of the effect before it is deleted; the raw pointer
        // must not be used after that.
        doc.stack().selectLayer (nullptr, true);
        doc.component->rebuildLayerPages (nullptr);
        doc.stack().deleteLayer (effect);
    }
}

TEST_F (BrushSizePreviewTest, MovingTheSliderShowsTheEffectsBrush)
{
    CanvasDocument doc (320);
    auto* effect = doc.add (std::make_unique<ImpressionEffect>());
    doc.renderAndFit();
    chooseInWindow (doc, *effect);
    LayerTool* on = CanvasDocument::findTool (*effect, "brushOnTool");
    ASSERT_NE (on, nullptr);
    doc.component->selectTool (on);
    pumpFor (30);
    auto* slider = dynamic_cast<SxBrushSizeSlider*> (toolOption (*on, "multiBrushSizeSliderPaintOn"));
    ASSERT_NE (slider, nullptr);

    // Sets the value 60% of the way along the range: from 10 to 110 it would be 70. The slider
    // tells its listeners asynchronously, so messages must run before the preview can be expected
    // open.
    slider->slider->setValue (slider->slider->getMinimum() + 0.6 * (slider->slider->getMaximum() - slider->slider->getMinimum()));
    pumpFor (60);
    ASSERT_TRUE (slider->isPreviewOpen());
    auto* box = dynamic_cast<SxBrushTexturePreviewBox*> (slider->previewBox);
    ASSERT_NE (box, nullptr) << "the preview box draws the effect's brush";
    EXPECT_EQ (box->provider, static_cast<BrushPreviewProvider*> (&effect->brushPreview));

    // For a person to look at: the window with the preview beside the slider.
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory().getParentDirectory().getParentDirectory().getChildFile ("screenshots");
    // Three parents up from the program: build/a/b/program gives build/screenshots.
    folder.createDirectory();
    const auto file = folder.getChildFile ("brush_size_preview.png");
    // FileOutputStream appends to an existing file, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (png.writeImageToStream (doc.component->createComponentSnapshot (doc.component->getLocalBounds()), out));

    const juce::Image shown = slider->previewContainer->createComponentSnapshot (slider->previewContainer->getLocalBounds());
    // A plain preview of the same brush size and bounds serves as the reference to compare with.
    SxBrushPreviewBox circle (box->brushSize);   // it puts itself on the main component
    circle.setBounds (box->getBounds());
    const juce::Image plain = circle.createComponentSnapshot (circle.getLocalBounds());
    int differing = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            differing += shown.getPixelAt (x, y) != plain.getPixelAt (x, y);
    // More than 2% of the pixels must differ: for 200 x 200 that is over 800 of 40000.
    EXPECT_GT (differing, shown.getWidth() * shown.getHeight() / 50) << "not the plain circle";
}

TEST_F (BrushSizePreviewTest, SingleDabPreviewFollowsTheCanvasZoom)
{
    CanvasDocument doc (320);
    auto* effect = doc.add (std::make_unique<ImpressionEffect>());
    doc.renderAndFit();   // the main component is the layers' host

    // Sets the zoom, draws a 150 x 150 preview and returns its covered pixels. A failed drawing is
    // an EXPECT because ASSERT can't be used in a function that returns a value.
    auto dabAt = [&] (float zoom)
    {
        doc.view().zoomTo (zoom, { 0.0f, 0.0f }, false);
        juce::Image out;
        EXPECT_TRUE (effect->brushPreview.renderBrushPreview (out, 150, 150, false, false));
        return coveredPixels (out);
    };
    const int small = dabAt (0.25f);
    const int large = dabAt (0.5f);
    EXPECT_GT (small, 0);
    // Doubling the width multiplies the area by four, so 500 pixels should become about 2000; the
    // check asks only for more than 1000.
    EXPECT_GT (large, small * 2) << "twice the zoom, a dab about four times the area";
    // Going back after the larger zoom shows that the earlier drawing leaves nothing behind in the
    // result.
    EXPECT_EQ (dabAt (0.25f), small) << "the same zoom, the same preview";
}
