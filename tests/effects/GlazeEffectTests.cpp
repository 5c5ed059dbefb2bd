/*
 * Checks the glaze both as a layer of its own and as a finish attached to a PaintLayer. The
 * fixture sets up a PaintingScene over a photo for each test; the rendering tests add a layer to
 * it and compare the result with another render or with the photo itself. Settings, dab size and
 * registration are checked without rendering. The last test calls getRenderedImage directly and
 * works through the shared live mask and manual brush, which it has to put back for whatever runs
 * later.
 */
#include "../layers/PaintingScene.h"

#include "effects/glaze/GlazeEffect.h"
#include "effects/glaze/GlazeSubLayer.h"
#include "effects/PaintingEffectRegistration.h"

#include "core/raster/SxImageAlphaByte.h"

namespace
{
    class GlazeEffectTest : public ::testing::Test
    {
    protected:
        // A skip in SetUp keeps the test body from running, so the tests use `scene` without a
        // null check. It also skips the tests that render nothing.
        void SetUp() override
        {
            if (! GPUImageOpenGLESContext::isGpuAvailable())
                GTEST_SKIP() << "no GL";
            BuiltContentBundle::install();
            auto photo = cachedNaturePhoto (192);
            if (photo == nullptr)
                GTEST_SKIP() << "mate-backgrounds is not installed";
            scene = std::make_unique<PaintingScene> (std::move (photo));
        }

        std::unique_ptr<PaintingScene> scene;
    };

    // Sizes are compared first, so memcmp never reads past the smaller image. The pixels are taken
    // as one block, without padding between rows.
    bool sameImages (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        return a.width == b.width && a.height == b.height
            && std::memcmp (a.pixels, b.pixels, a.getPixelCount() * sizeof (std::uint32_t)) == 0;
    }
}

TEST_F (GlazeEffectTest, RendersTheSameBytesTwiceAndAddsARelief)
{
    auto* glaze = scene->add (std::make_unique<GlazeEffect>());
    glaze->look.seed = 12.0f;
    glaze->look.mVariation = 0.4f;
    const auto first = scene->render();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (glaze->getReliefImage(), nullptr);

    glaze->markDirty();
    const auto second = scene->render();
    ASSERT_NE (second, nullptr);
    EXPECT_TRUE (sameImages (*first, *second));

    // More than a quarter of the pixels must differ from the photo: of 36864 pixels, at least
    // 9217.
    int changed = 0;
    for (size_t i = 0; i < first->getPixelCount(); ++i)
        changed += first->pixels[i] != scene->photo->pixels[i] ? 1 : 0;
    EXPECT_GT (changed, (int) first->getPixelCount() / 4);

    // Opacity 0: the layer below exactly.
    glaze->opacity = 0.0f;
    glaze->markDirty();
    const auto none = scene->render();
    EXPECT_TRUE (sameImages (*none, *scene->photo));
}

TEST_F (GlazeEffectTest, StyleIsStoredAndOlderSetsKeepTheLoadingStyle)
{
    GlazeEffect glaze;
    EXPECT_EQ (glaze.getTypeKey(), "Glaze");
    EXPECT_FALSE (glaze.traits().ellipseTool);
    EXPECT_TRUE (glaze.traits().compactMaskBar);
    glaze.glaze.glazeStyle = 3;
    SxPropertySet set;
    glaze.saveSettings (set, nullptr);

    GlazeEffect other;
    // Starts at a style other than the saved 3, so a load that did nothing would show.
    other.glaze.glazeStyle = 1;
    other.loadSettings (set, nullptr);
    EXPECT_EQ (other.glaze.glazeStyle, 3);

    // With the key gone, loading must leave the 4 set beforehand, neither falling back to a
    // default nor to the 3 loaded earlier.
    set.removeValue ("glazeStyle");
    other.glaze.glazeStyle = 4;
    other.loadSettings (set, nullptr);
    EXPECT_EQ (other.glaze.glazeStyle, 4);

    // An out-of-range style is ignored, not clamped: the 4 stays.
    set.setValue ("glazeStyle", "9");
    other.loadSettings (set, nullptr);
    EXPECT_EQ (other.glaze.glazeStyle, 4);

    struct Case { int style; float width; };
    // Only the width depends on the style: 10 is multiplied by 1 for style 1, by 3 for style 3 and
    // by 0.75 for style 4, while the height stays 20.
    for (const Case c : { Case { 1, 10.0f }, Case { 3, 30.0f }, Case { 4, 7.5f } })
    {
        other.glaze.glazeStyle = c.style;
        EXPECT_FLOAT_EQ (other.adjustDabSize ({ 10.0f, 20.0f }).x, c.width);
        EXPECT_FLOAT_EQ (other.adjustDabSize ({ 10.0f, 20.0f }).y, 20.0f);
    }
}

TEST_F (GlazeEffectTest, RegisteredAsALayerAndAsTheGlazeFinish)
{
    // Registered twice on purpose: the count at the end must still find a single GlazeSubLayer
    // prototype.
    registerPaintingEffectPrototypes();
    registerPaintingEffectPrototypes();
    auto layer = createLayerByClassName ("GlazeEffect");
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ (layer->getDisplayName(), "Glaze");
    auto finish = createSubLayerByClassName ("GlazeSubLayer");
    ASSERT_NE (finish, nullptr);
    EXPECT_EQ (finish->getTypeKey(), "Glaze FX");
    EXPECT_EQ (finish->getSubLayerStage(), Layer::stageAfter);
    int finishes = 0;
    for (auto* p : getSubLayerPrototypes())
        finishes += dynamic_cast<GlazeSubLayer*> (p) != nullptr ? 1 : 0;
    EXPECT_EQ (finishes, 1);
}

TEST_F (GlazeEffectTest, AsAFinishItReliefsTheParentsStrokesAndKeepsTheirCoverage)
{
    auto* paint = scene->add (std::make_unique<PaintLayer>());
    paint->fromSource = true;
    auto* finish = new GlazeSubLayer();
    finish->look.seed = 3.0f;
    paint->addSubLayer (finish);
    finish->visitOwner (scene.get());

    const auto result = scene->render();
    ASSERT_NE (result, nullptr);
    ASSERT_NE (finish->getReliefImage(), nullptr);
    int changed = 0;
    for (size_t i = 0; i < result->getPixelCount(); ++i)
    {
        // The finish may change colour but not alpha. The assertion ends the test at the first
        // wrong pixel, so a failure does not report thousands of them.
        ASSERT_EQ (PackedArgb::getAlpha (result->pixels[i]), PackedArgb::getAlpha (scene->photo->pixels[i]));
        changed += result->pixels[i] != scene->photo->pixels[i] ? 1 : 0;
    }
    EXPECT_GT (changed, 0);
}

TEST_F (GlazeEffectTest, LiveMaskStrokeMergesIntoTheRegionComposite)
{
    // Lets the test switch liveStroke directly, without a stroke being drawn.
    struct LiveGlaze : GlazeEffect
    {
        void setLive (bool on) { liveStroke = on; }
    };
    // Both tools start out selected and the first part still counts as brush-on, so clearing
    // brushOn.selected later is enough to turn the stroke into a brush-off one.
    struct Tool : LayerTool
    {
        bool selected = true;
        bool isSelected() const override { return selected; }
    } brushOn, brushOff;

    auto* glaze = scene->add (std::make_unique<LiveGlaze>());
    glaze->toolStrip.setBrushTools (&brushOn, &brushOff);
    const auto plain = scene->render();
    ASSERT_NE (plain, nullptr);
    const int w = plain->width, h = plain->height;

    // An empty live stroke of the brush-on tool changes nothing (up to rounding).
    auto& live = liveBrushMask();
    // `live` is a reference to the shared mask, so this assignment is what hands the stroke to the
    // glaze. The mask has the size of the rendered picture.
    live = sxAdopt (SxImageAlphaByte::createBlank (w, h));
    glaze->setLive (true);
    // Starts from the parameters of the render above if the glaze has them, then names the photo
    // as the picture below and covers its whole area.
    auto request = glaze->getRenderParams() != nullptr ? *glaze->getRenderParams() : RenderRequest();
    request.belowImage = scene->photo.get();
    request.baseImage = scene->photo.get();
    request.region = scene->photo->getPixelRect();
    const auto* merged = glaze->getRenderedImage (request);
    int worst = 0;
    for (size_t i = 0; i < plain->getPixelCount(); ++i)
        for (int shift = 8; shift < 32; shift += 8)
            worst = std::max (worst, std::abs ((int) ((merged->pixels[i] >> shift) & 0xffu) - (int) ((plain->pixels[i] >> shift) & 0xffu)));
    EXPECT_LE (worst, 1);

    // A full brush-off stroke at full opacity shows the layers below exactly.
    brushOn.selected = false;
    live->fill (255);
    // The brush is shared, so its opacity is saved here and restored after the comparison. That
    // comparison is an EXPECT, which lets a failing test still reach the clean-up.
    const float keep = sharedManualBrush().paintOffOpacity;
    sharedManualBrush().paintOffOpacity = 1.0f;
    merged = glaze->getRenderedImage (request);
    EXPECT_TRUE (sameImages (*merged, *scene->photo));
    sharedManualBrush().paintOffOpacity = keep;
    // The mask outlives this test; left in place, it would still be there for the next one.
    glaze->setLive (false);
    live.reset();
}
