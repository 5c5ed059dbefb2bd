/*
 * Checks the abrasion finish from its saved settings through its mask to the composited pixels,
 * and then the texture helpers beneath it. A small document type puts one layer with fixed
 * settings over a synthetic photo, and its render() marks the layer for a new pass, so that
 * results can be compared byte for byte. The layer tests change settings or mask edits on that
 * document; the helper tests build masks and textures directly. One composed texture is shared
 * between callers, so the cache test empties it before counting, and a full-size render is
 * expected to empty it too.
 */
#include "TrattoTestSupport.h"

#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/abrasion/AbrasionTextureCache.h"
#include "finishing/abrasion/TextureRelief.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "shading/SxShading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
    // An opaque gradient. Red runs from 60 to 209 and green from 90 to 209, so neither wraps round
    // a byte, and neighbouring pixels differ enough for a shifted or altered pixel to show in a
    // comparison.
    SxRef<SxImageRgbaBytes> paintingPhoto (int width, int height)
    {
        SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                photo->pixels[(size_t) y * (size_t) width + (size_t) x]
                    = PackedArgb::fromArgb (255, (std::uint8_t) (60 + x % 150), (std::uint8_t) (90 + y % 120), 120);
        return photo;
    }

    // The base class depends on T, so its members are reached through this-> or by a qualified
    // name; a plain addLayer() would not be found.
    template <typename T = AbrasionEffect>
    struct AbrasionDocument : LayerOverImage<T>
    {
        explicit AbrasionDocument (int width = 256, int height = 192)
            : LayerOverImage<T> (paintingPhoto (width, height))
        {
            BuiltContentBundle::install();
            auto* layer = this->addLayer();
            layer->opacity = 1.0f;
            // Fixed seeds and amounts keep repeated renders comparable. The style mode is not set
            // here; a test that depends on it sets its own.
            layer->settings.threshold = 0.8f;
            layer->settings.wearSeed = 321;
            layer->settings.textureStyle = 1;
            layer->settings.textureScale = 0.5f;
            layer->settings.textureDepth = 0.6f;
            layer->settings.wearDepth = 0.7f;
            layer->settings.textureVariation = 0.4f;
            layer->settings.textureReliefSeed = 17;
        }

        // Marks the layer as changed first, so that a second call asks for the work again instead
        // of an image kept from the first. The base method has the same name, and without the
        // qualification this would call itself without end.
        SxRef<SxImageRgbaBytes> render (bool highResolution = false)
        {
            this->layer->setNeedsRender (true);
            return LayerOverImage<T>::render (highResolution);
        }
    };
}

//==============================================================================
TEST (AbrasionSettingsTest, RoundTripMissingAndOutOfRangeKeys)
{
    AbrasionDocument<> doc;
    auto& layer = *doc.layer;
    layer.settings.styleMode = 1;
    // Both this and the style mode differ from what loading gives for a missing key (0.45 and 0),
    // so a key that was written but not read would be noticed.
    layer.settings.textureScale = 0.33f;
    layer.maskEdits.strokes.push_back (strokeAcross (50.0f, 30.0f, 0.75f, true));
    SxPropertySet saved;
    layer.saveSettings (saved, nullptr);
    for (const char* key : { "combineMode", "threshold", "mVariation", "wearSeed", "effectiveSoftness", "initialFill",
                             "selectiveMaskEnabled", "selectiveMaskInverted", "styleMode", "textureStyle", "textureScale",
                             "textureDepth", "wearDepth", "textureVariation", "textureReliefSeed", "rubThrough", "SxShading",
                             "docSize.x", "docSize.y", "pointMaskListCount", "pointList0" })
        EXPECT_TRUE (saved.containsKey (key)) << key;

    AbrasionEffect copy;
    copy.visitOwner (&doc.scene);
    copy.loadSettings (saved, nullptr);
    EXPECT_EQ (copy.settings.styleMode, 1);
    EXPECT_FLOAT_EQ (copy.settings.textureScale, 0.33f);
    EXPECT_EQ (copy.settings.wearSeed, 321);
    ASSERT_EQ (copy.maskEdits.strokes.size(), 1u);
    EXPECT_TRUE (copy.maskEdits.strokes[0].shouldRemove);

    struct Case { const char* key; double value; int style; float variation; };
    // The style is held to 0..5 and the variation to 0..1: 9 becomes 5, -1 becomes 0, 7.0 becomes
    // 1.0. The other column repeats the document's own value, 1 or 0.4, to show that limiting one
    // key leaves its neighbour alone.
    const Case clamps[] = { { "textureStyle", 9, 5, 0.4f }, { "textureStyle", -1, 0, 0.4f }, { "textureVariation", 7.0, 1, 1.0f },
                            { "textureVariation", -2.0, 1, 0.0f } };
    for (const auto& c : clamps)
    {
        SxPropertySet set;
        layer.saveSettings (set, nullptr);
        set.setValue (c.key, c.value);
        AbrasionEffect loaded;
        loaded.loadSettings (set, nullptr);
        EXPECT_EQ (loaded.settings.textureStyle, c.style) << c.key << " " << c.value;
        EXPECT_FLOAT_EQ (loaded.settings.textureVariation, c.variation) << c.key << " " << c.value;
    }

    // Only the layer keys and an mVariation: defaults, the seed from mVariation, rub-through 1.
    SxPropertySet bare;
    // The qualified call bypasses the override, so the abrasion keys are not written at all.
    layer.Layer::saveSettings (bare, nullptr);
    bare.setFloat ("mVariation", 0.25f);
    bare.setFloat ("rubThrough", 0.0f);
    AbrasionEffect empty;
    empty.loadSettings (bare, nullptr);
    // With no wearSeed key the seed comes from the variation: 0.25 x 1000 = 250.
    EXPECT_EQ (empty.settings.wearSeed, 250);
    EXPECT_EQ (empty.settings.styleMode, 0);
    EXPECT_FLOAT_EQ (empty.settings.textureScale, 0.45f);
    EXPECT_FLOAT_EQ (empty.settings.textureDepth, 0.35f);
    EXPECT_FLOAT_EQ (empty.settings.wearDepth, 0.6f);
    EXPECT_EQ (empty.settings.textureReliefSeed, 11);
    // The stored 0 is not taken over; loading gives 1 whatever this set says.
    EXPECT_FLOAT_EQ (empty.settings.rubThrough, 1.0f);
    EXPECT_TRUE (empty.maskEdits.initialFill);
    ASSERT_EQ (empty.getShading()->lights.size(), 1u);   // the default relief light
    const auto light = reliefLightValues (empty.getShading());
    EXPECT_NEAR (light.azimuth, -45.0f, 1.0e-3f);
    EXPECT_NEAR (light.elevation, 90.0f, 1.0e-3f);
    EXPECT_NEAR (light.lightAdjuster, 1.43f, 1.0e-3f);
    EXPECT_NEAR (light.shadowAdjuster, 1.145f, 1.0e-3f);

    // New and reset layers start in the wear-through style; the finish form in relief.
    EXPECT_EQ (AbrasionEffect().settings.styleMode, 0);
    TextureReliefSubLayer finish;
    EXPECT_EQ (finish.settings.styleMode, 1);
    finish.resetToDefaults();
    EXPECT_EQ (finish.settings.styleMode, 1);
    // The same set without a style key gave 0 for the plain layer above, so the fallback belongs
    // to the class and not to the loader alone.
    finish.loadSettings (bare, nullptr);
    EXPECT_EQ (finish.settings.styleMode, 1);
}

TEST (AbrasionMaskTest, FillClearInvertStrokesAndSelectiveMask)
{
    AbrasionDocument<> doc;
    auto& layer = *doc.layer;
    SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (256, 192));
    // The row stride is the mask width, 256, which matches the document's default size.
    const auto at = [&] (int x, int y) { return (int) mask->pixels[(size_t) y * 256 + (size_t) x]; };

    layer.buildAbrasionMask (*mask);
    EXPECT_EQ (at (100, 100), 255);

    layer.maskEdits.initialFill = false;
    layer.maskEdits.strokes = { strokeAcross (50.0f, 40.0f, 0.75f, false) };
    layer.buildAbrasionMask (*mask);
    // The stroke runs along y = 50 with an opacity of 0.75, and 255 x 0.75 = 191.25 is cut to 191.
    // Row 150 lies 100 pixels away, beyond the reach of a brush of size 40, and keeps the cleared
    // fill.
    EXPECT_EQ (at (100, 50), 191);
    EXPECT_EQ (at (100, 150), 0);

    // Invert: the fill comes on and the paint-on stroke now removes.
    layer.invertMask();
    EXPECT_TRUE (layer.maskEdits.initialFill);
    EXPECT_TRUE (layer.maskEdits.strokes[0].shouldRemove);
    layer.buildAbrasionMask (*mask);
    EXPECT_EQ (at (100, 150), 255);
    EXPECT_LT (at (100, 50), 255);

    // A selective mask replaces the strokes; with no outline it selects nothing.
    layer.setSelectMask (SelectMaskData(), false);
    EXPECT_TRUE (layer.maskEdits.strokes.empty());
    EXPECT_TRUE (layer.settings.selectiveMaskEnabled);
    layer.buildAbrasionMask (*mask);
    EXPECT_EQ (at (100, 150), 0);
    // Inverting a selection that holds nothing selects everything, so the same pixel goes from 0
    // to 255 without any outline being added.
    layer.invertMask();
    layer.buildAbrasionMask (*mask);
    EXPECT_EQ (at (100, 150), 255);

    // A new photo drops the strokes; without a selective mask the fill comes back.
    layer.clearSelectiveMask();
    // The fill is switched off by hand so that finding it on afterwards proves that
    // sourceChanged() did it.
    layer.maskEdits.initialFill = false;
    layer.maskEdits.strokes = { strokeAcross (50.0f, 40.0f, 1.0f, false) };
    layer.sourceChanged (nullptr, false);
    EXPECT_TRUE (layer.maskEdits.strokes.empty());
    EXPECT_TRUE (layer.maskEdits.initialFill);
}

//==============================================================================
TEST (AbrasionCompositeTest, WearLowersOnlyAlphaAndRepeatsByteForByte)
{
    AbrasionDocument<> doc;
    auto& layer = *doc.layer;
    layer.settings.styleMode = 0;
    const auto first = doc.render();
    const auto second = doc.render();
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (sameBytes (*first, *second));
    long long worn = 0;
    for (size_t i = 0; i < first->getPixelCount(); ++i)
    {
        const auto a = first->pixels[i], b = doc.below->pixels[i];
        // Setting the low byte to 0xff on both sides takes alpha out of the comparison and leaves
        // the three colour bytes. The assertion ends the test at the first difference rather than
        // reporting up to 49152 pixels.
        ASSERT_EQ (a | 0xffu, b | 0xffu);   // colour bytes untouched
        worn += PackedArgb::getAlpha (a) < 255 ? 1 : 0;
    }
    // About the darkest 16 % of the composed texture wears (threshold 0.8 x 0.2).
    const double share = (double) worn / (double) first->getPixelCount();
    // The share depends on how the texture's values are spread, so the limits are wide around
    // 0.16; they still rule out a layer that wears nothing or nearly everything.
    EXPECT_GT (share, 0.05);
    EXPECT_LT (share, 0.3);

    // Cleared mask: the input passes unchanged.
    layer.maskEdits.initialFill = false;
    // No fill and no strokes make the mask 0 everywhere, so even alpha has to match the input.
    const auto cleared = doc.render();
    EXPECT_TRUE (sameBytes (*cleared, *doc.below));
}

TEST (AbrasionCompositeTest, TextureReliefRepeatsAndFreesCachesAfterFullSize)
{
    AbrasionDocument<> doc;
    auto& layer = *doc.layer;
    layer.settings.styleMode = 1;
    const auto first = doc.render();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (layer.getLitRelief(), nullptr);
    // After a preview the intermediate images stay with the layer, which is what gives the release
    // checked below its meaning.
    EXPECT_NE (layer.getWornPatches(), nullptr);
    EXPECT_NE (layer.getVariationMask(), nullptr);
    EXPECT_FALSE (sameBytes (*first, *doc.below));
    const auto second = doc.render();
    EXPECT_TRUE (sameBytes (*first, *second));

    // The returned image is ignored; the call is made for its side effect. A full-size request
    // gives up the layer's intermediate images and also the texture shared with other layers.
    layer.getRenderedImage (requestOver (doc.scene, doc.below.get(), true));
    EXPECT_EQ (layer.getLitRelief(), nullptr);
    EXPECT_EQ (layer.getAbrasionMask(), nullptr);
    EXPECT_EQ (AbrasionTextureCache::get().texture, nullptr);

    layer.settings.wearDepth = 0.0f;
    layer.settings.textureVariation = 0.0f;
    doc.render();
    // An amount of zero yields no image at all, not a blank one, so code that uses these getters
    // has to accept null.
    EXPECT_EQ (layer.getWornPatches(), nullptr);
    EXPECT_EQ (layer.getPlanedTexture(), nullptr);
    EXPECT_EQ (layer.getVariationMask(), nullptr);
    EXPECT_EQ (layer.getWearMask(), nullptr);
}

//==============================================================================
TEST (AbrasionTextureCacheTest, SharedTextureIsConsistentUnderThreads)
{
    BuiltContentBundle::install();
    ASSERT_GE (countAbrasionTextures(), 1);
    dropAbrasionTextureCache();

    // Same request twice: no new composition.
    const int before = AbrasionTextureCache::get().compositions;
    SxRef<SxImageAlphaByte> a (buildWearMaskWear (200, 150, 0.15f, 7));
    SxRef<SxImageAlphaByte> b (buildWearMaskWear (200, 150, 0.15f, 7));
    EXPECT_EQ (AbrasionTextureCache::get().compositions, before + 1);
    EXPECT_TRUE (sameBytes (*a, *b));

    // Reference masks made one at a time, then the same requests from many threads
    // at once, each replacing the one shared entry.
    struct Request { int w, h, seed; bool variation; };
    // The requests differ in size, seed or kind, and two of them share 200 x 150, so an entry
    // matched by size alone would give a wrong mask.
    const std::vector<Request> requests = { { 200, 150, 7, false }, { 160, 160, 99, false }, { 120, 90, 4242, true },
                                            { 200, 150, 8, true }, { 64, 300, 5, false }, { 300, 64, 77, true } };
    const auto make = [] (const Request& r)
    {
        return SxRef<SxImageAlphaByte> (buildWearMask (r.w, r.h, r.variation ? 1.0f : 0.2f, r.seed,
                                                       r.variation ? wearMaskParamsForVariation() : wearMaskParamsForWear()));
    };
    std::vector<SxRef<SxImageAlphaByte>> expected;
    for (const auto& r : requests)
        expected.push_back (make (r));

    constexpr int rounds = 4;
    // Sized before a thread starts: 6 requests x 4 rounds = 24 slots. A thread writes only its own
    // slot, so the vector needs no lock and is not moved while in use. Threads 0, 6, 12 and 18 all
    // make request 0.
    std::vector<SxRef<SxImageAlphaByte>> results (requests.size() * rounds);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back ([&, t] { results[t] = make (requests[t % requests.size()]); });
    // The results may be read only after this, and the lambdas hold references to locals that must
    // outlive the threads.
    for (auto& t : threads)
        t.join();
    for (size_t t = 0; t < results.size(); ++t)
    {
        ASSERT_NE (results[t], nullptr);
        EXPECT_TRUE (sameBytes (*results[t], *expected[t % requests.size()])) << "request " << t % requests.size();
    }
    dropAbrasionTextureCache();
    EXPECT_EQ (AbrasionTextureCache::get().width, 0);
}

TEST (TextureReliefTest, PlaningAndRubMask)
{
    SxRef<SxImageAlphaByte> ramp (SxImageAlphaByte::createBlank (64, 64));
    // Column x has the height 4x, so the ramp climbs from 0 to 252 and stays within a byte.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ramp->pixels[y * 64 + x] = (std::uint8_t) (x * 4);
    EXPECT_EQ (planeTexture (ramp.get(), 0.0f), nullptr);
    SxRef<SxImageAlphaByte> planed (planeTexture (ramp.get(), 1.0f / 0.4f * 0.4f));   // wear depth 1: e = 62
    ASSERT_NE (planed, nullptr);
    int top = 0;
    for (size_t i = 0; i < 64 * 64; ++i)
        top = std::max (top, (int) planed->pixels[i]);
    // Planing has to lower the peaks below the ramp's 252 without levelling the texture.
    EXPECT_LT (top, 252);
    EXPECT_GT (top, 100);

    // The rub mask is the height lost to planing, stretched so that the greatest loss becomes 255.
    // Column 63 is the peak; column 0 has no height to lose.
    SxRef<SxImageAlphaByte> rub (buildRubMask (ramp.get(), planed.get(), 64, 64, 1.0f));
    ASSERT_NE (rub, nullptr);
    EXPECT_EQ (rub->pixels[63], 255);   // the highest point lost the most
    EXPECT_EQ (rub->pixels[0], 0);
    EXPECT_EQ (buildRubMask (ramp.get(), nullptr, 64, 64, 1.0f), nullptr);
    EXPECT_EQ (buildRubMask (ramp.get(), planed.get(), 64, 64, 0.0f), nullptr);

    // Numbers outside the range go to the nearest end: -3 to the first texture, 12 to the ninth.
    EXPECT_EQ (reliefTextureFileName (-3), "Canvas_AI_1_t");
    EXPECT_EQ (reliefTextureFileName (12), "Canvas_AI_9_t");
}

TEST (TextureReliefTest, TiledRubMaskFollowsItsDefinitionOnEveryRow)
{
    // A mask tall and wide enough to be made in several row bands, the texture laid
    // over it repeatedly at a scale that is no whole number.
    constexpr int tw = 37, th = 23, w = 611, h = 433;
    // One copy of the texture covers 37 x 0.83 = 30.71 by 19.09 mask pixels, so the seams fall
    // between pixels and shift from copy to copy.
    constexpr float scale = 0.83f;
    SxRef<SxImageAlphaByte> texture (SxImageAlphaByte::createBlank (tw, th));
    SxRef<SxImageAlphaByte> planed (SxImageAlphaByte::createBlank (tw, th));
    for (int i = 0; i < tw * th; ++i)
    {
        // 97 is odd, so 256 steps in a row visit every byte value, and the 851 texels hold them
        // all. The first ones are 13, 110, 207 and 48.
        texture->pixels[i] = (std::uint8_t) ((i * 97 + 13) % 256);
        // Heights above 150 are cut to it: 207 loses 57, while 110 stays.
        planed->pixels[i] = (std::uint8_t) std::min ((int) texture->pixels[i], 150);
    }
    SxRef<SxImageAlphaByte> rub (buildRubMask (texture.get(), planed.get(), w, h, scale));
    ASSERT_NE (rub, nullptr);

    // Starting at 1 keeps the division below defined when nothing was planed. Here the result is
    // 255 - 150 = 105.
    int dmax = 1;
    for (int i = 0; i < tw * th; ++i)
        dmax = std::max (dmax, (int) texture->pixels[i] - (int) planed->pixels[i]);
    const auto worn = [&] (int c, int r)
    {
        const size_t i = (size_t) r * tw + (size_t) c;
        return (double) std::max (0, (int) texture->pixels[i] - (int) planed->pixels[i]);
    };
    int mismatches = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The pixel's centre is mapped into the texture, wrapped, and moved back by half a
            // texel. For x = 0 that is 0.5 / 0.83 - 0.5 = 0.10, between columns 0 and 1.
            const double sx = std::fmod ((x + 0.5) / scale, (double) tw) - 0.5;
            const double sy = std::fmod ((y + 0.5) / scale, (double) th) - 0.5;
            const int x0 = (int) std::floor (sx), y0 = (int) std::floor (sy);
            const double fx = sx - x0, fy = sy - y0;
            // Neighbours are held at the texture's edge and do not wrap to the other side. At x =
            // 61 the position is -0.40, so x0 is -1 and both columns become 0.
            const int ca = std::clamp (x0, 0, tw - 1), cb = std::clamp (x0 + 1, 0, tw - 1);
            const int ra = std::clamp (y0, 0, th - 1), rb = std::clamp (y0 + 1, 0, th - 1);
            const double top = worn (ca, ra) + (worn (cb, ra) - worn (ca, ra)) * fx;
            const double bottom = worn (ca, rb) + (worn (cb, rb) - worn (ca, rb)) * fx;
            // Adding 0.5 before the cut rounds to the nearest value: a loss of 57 gives 57 x 255 /
            // 105 = 138.4, hence 138.
            const int expected = std::clamp ((int) ((top + (bottom - top) * fy) * 255.0 / dmax + 0.5), 0, 255);
            // Counted instead of checked one by one, so that a fault gives one message and not up
            // to 264563.
            mismatches += rub->pixels[(size_t) y * w + (size_t) x] != expected ? 1 : 0;
        }
    EXPECT_EQ (mismatches, 0);
}
