// The stylized colour layer in the window, over two photos: a layer whose recipe
// mask was made on the first photo and that paints over the whole image is left
// alone by the mask regeneration; choosing "Selective Mask" on its page then makes
// the mask for the photo open now, the mask the regeneration makes for a fresh copy
// of the layer on that photo, not the first photo's region.

#include "ProgramWindowTest.h"

#include "app/shell/document/StaticImageLayer.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "finishing/stylize/StylizedColorEffect.h"
#include "layers/LayerControls.h"
#include "layers/LayerManager.h"
#include "layers/mask/ImageStamp.h"
#include "presets/recipes/RecipeMaskRegeneration.h"
#include "widgets/segments/SxLabelSegmentController.h"

#include "tests/support/MainWindowSetup.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SmallCanvasApp.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <vector>

#if defined (VELMORIA_TEST_CONTENT_BUNDLE)

namespace
{
    /** A dark photo with a bright disc around (cx, cy), given as fractions of the size. */
    SxRef<SxImageRgbaBytes> discPhoto (int w, int h, float cx, float cy)
    {
        SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        const float r = (float) h * 0.3f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float dx = (float) x - cx * (float) w, dy = (float) y - cy * (float) h;
                const bool inside = dx * dx + dy * dy <= r * r;
                photo->setPixel (inside ? PackedArgb::fromArgb (255, 240, 220, 90) : PackedArgb::fromArgb (255, 30, 40, 60), x, y);
            }
        return photo;
    }

    /** The layer's effect mask at the size, as it would paint with the selective fill. */
    std::vector<std::uint8_t> selectiveMask (StylizedColorEffect& layer, int w, int h)
    {
        const int fill = layer.settings.fillStyle;
        layer.settings.fillStyle = 1;
        auto mask = layer.buildMask (w, h);
        layer.settings.fillStyle = fill;
        if (mask == nullptr)
            return {};
        return std::vector<std::uint8_t> (mask->pixels, mask->pixels + mask->getPixelCount());
    }

    /** Runs the message loop for a while (the page's layout, posted messages). */
    void pumpFor (int milliseconds)
    {
        pumpMessagesUntil ([] { return false; }, milliseconds);
    }

    int setCount (const std::vector<std::uint8_t>& mask)
    {
        int n = 0;
        for (auto v : mask)
            n += v != 0;
        return n;
    }

    /** A stylized colour layer loaded from the set. */
    std::unique_ptr<StylizedColorEffect> layerFrom (const SxPropertySet& set)
    {
        auto layer = std::make_unique<StylizedColorEffect>();
        layer->loadSettings (set, nullptr);
        return layer;
    }

    /** The program's component over a small canvas, opening photos under no layers
        of its own (the test adds the one it looks at). */
    class BareStackComponent : public SmallCanvasAppComponent
    {
    public:
        void createDefaultLayers() override {}
    };

    class StylizedMaskPhotoTest : public ProgramWindowTest
    {
    protected:
        StylizedMaskPhotoTest() : ProgramWindowTest ("stylizedmask") {}

        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        LayerManager& stack() { return *component->getLayerManager(); }

        StylizedColorEffect* add (std::unique_ptr<StylizedColorEffect> layer)
        {
            auto* raw = layer.release();
            raw->visitOwner (component.get());
            stack().addLayer (raw);
            return raw;
        }
    };
}

TEST_F (StylizedMaskPhotoTest, ChoosingSelectiveMaskMakesTheRecipeMaskForThePhotoOpenNow)
{
    component = std::make_unique<BareStackComponent>();
    buildMainWindow (*component);

    // The first photo: the layer's edge mask is made for it, then the layer paints everywhere.
    component->setPhoto (discPhoto (240, 160, 0.3f, 0.5f));
    auto* first = add (std::make_unique<StylizedColorEffect>());
    SelectMaskRecipe recipe;
    recipe.mode = 1;
    recipe.useCanny = true;
    first->settings.maskRecipe = recipe;
    first->settings.fillStyle = 1;
    ASSERT_TRUE (component->regenerateRecipe());
    const std::int32_t firstStamp = computeImageStamp (component->getWorkingImage());
    ASSERT_EQ (first->settings.maskRecipe.sourceStamp, firstStamp);
    first->settings.fillStyle = 0;
    SxPropertySet saved;
    first->saveSettings (saved, nullptr);

    // The second photo (the disc elsewhere) with the layer as saved, as a preset or project brings it.
    component->setPhoto (discPhoto (240, 160, 0.7f, 0.5f));
    SxImageRgbaBytes* working = component->getWorkingImage();
    ASSERT_NE (working, nullptr);
    const std::int32_t secondStamp = computeImageStamp (working);
    ASSERT_NE (secondStamp, firstStamp);
    auto* layer = add (layerFrom (saved));
    EXPECT_FALSE (component->regenerateRecipe()) << "a layer painting everywhere keeps its mask";
    const auto firstRegion = selectiveMask (*layer, working->width, working->height);
    ASSERT_GT (setCount (firstRegion), 0);

    // What the regeneration makes of a fresh copy of the layer on this photo.
    std::vector<std::uint8_t> expected;
    {
        LayerManager fresh;
        auto* base = new StaticImageLayer();
        base->image = working;
        fresh.addLayer (base);
        auto twin = layerFrom (saved);
        twin->settings.fillStyle = 1;
        auto* twinLayer = twin.get();
        fresh.addLayer (twin.release());
        ASSERT_EQ (regenerateRecipeLayers (fresh, working, nullptr), 1);
        expected = selectiveMask (*twinLayer, working->width, working->height);
    }
    ASSERT_GT (setCount (expected), 0);
    ASSERT_NE (expected, firstRegion) << "the two photos give the same region: the case shows nothing";

    // "Selective Mask" on the layer's page.
    stack().selectLayer (layer, true);
    component->rebuildLayerPages (layer);
    pumpFor (30);
    ASSERT_FALSE (layer->getTabPages().empty());
    auto* fill = dynamic_cast<SxLabelSegmentController*> (layer->getTabPages().front()->findControl ("fillStyleSegment"));
    ASSERT_NE (fill, nullptr);
    fill->segmentChanged (1, nullptr);
    pumpFor (30);

    EXPECT_EQ (layer->settings.fillStyle, 1);
    EXPECT_EQ (layer->settings.maskRecipe.sourceStamp, secondStamp) << "the mask is made for the photo open now";
    EXPECT_TRUE (selectiveMask (*layer, working->width, working->height) == expected)
        << "the layer paints in the region of the photo open now";

    // Back to Full and to Selective Mask on the same photo: nothing to make again, the region stays.
    fill->segmentChanged (0, nullptr);
    fill->segmentChanged (1, nullptr);
    pumpFor (30);
    EXPECT_TRUE (selectiveMask (*layer, working->width, working->height) == expected);
}

#endif
