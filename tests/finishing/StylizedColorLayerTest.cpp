/*
 * Checks the stylized colour effect from its palette arithmetic up to full renders. Tables of
 * cases drive quantizeToPalette() on a row of swatches and loadSettings() on hand-made key sets,
 * each case with a fresh input and its own check. The render tests share a fixture with a scene, a
 * layer and a copy of the photo as backdrop. They tell two kinds of change apart: a colour change
 * repaints from a cached analysis, while a change to the mask, the photo or the simplification
 * switch needs a new one, which getAnalysisCount() makes visible. The random looks depend on a
 * process-wide generator, seeded where repeatability is tested.
 */
#include "FinishingScene.h"

#include "finishing/FinishingRegistration.h"
#include "finishing/stylize/PaletteQuantization.h"
#include "finishing/stylize/StylizedColorEffect.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SharedRandom.h"
#include "layers/LayerRegistry.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    using W = std::uint32_t;

    /** A small image of test pixels in a row: one of each tone class, a transparent one, and a grey ramp. */
    SxRef<SxImageRgbaBytes> swatches()
    {
        // The checks address these pixels by index: 5 is the transparent one, 7 the
        // half-transparent dark grey and 8 the green. A colour added here also needs an entry in
        // expected[] of the five-colour case, which is read once for each pixel.
        const std::vector<W> colours { argb (255, 200, 30, 40), argb (255, 230, 220, 20), argb (255, 20, 90, 210),
                                       argb (255, 240, 240, 235), argb (255, 10, 12, 20), argb (0, 50, 200, 90),
                                       argb (255, 128, 128, 128), argb (128, 60, 60, 60), argb (255, 120, 200, 140) };
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank ((int) colours.size(), 1));
        for (size_t i = 0; i < colours.size(); ++i)
            image->pixels[i] = colours[i];
        return image;
    }

    std::vector<W> rainbow (int count)
    {
        // Hues are spread evenly at fixed saturation and brightness, so two calls with the same
        // count give the same palette. The strength 2 case relies on that when it builds its
        // palette twice.
        std::vector<W> palette;
        for (int i = 0; i < count; ++i)
        {
            const auto c = juce::Colour::fromHSV ((float) i / (float) count, 0.8f, 0.9f, 1.0f);
            palette.push_back (argb (255, c.getRed(), c.getGreen(), c.getBlue()));
        }
        return palette;
    }

    bool isPaletteColour (W pixel, const std::vector<W>& palette)
    {
        // Alpha sits in the low byte. Setting that byte in both words compares colour alone, so a
        // half-transparent pixel still matches an opaque palette entry.
        for (const auto c : palette)
            if ((c | 0xffu) == (pixel | 0xffu))
                return true;
        return false;
    }
}

//==============================================================================
// Palette quantisation

TEST (PaletteQuantization, RecoloursByTheRuleTheActivePaletteSizeSelects)
{
    // NaN fails every ordered comparison, so a plain range clamp may let it through; the table
    // gives it and infinity a case of their own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<W> thirty = rainbow (30);
    thirty[29] = argb (255, 120, 200, 140);   // would be an exact match of the last swatch, but lies past entry 27

    // One row of the table: the palette and strength to apply, and a check that sees the pixels
    // before and after.
    struct Case
    {
        const char* name;
        std::vector<W> palette;
        float strength;
        std::function<void (const SxImageRgbaBytes& before, const SxImageRgbaBytes& after)> check;
    };
    const auto unchanged = [] (const SxImageRgbaBytes& before, const SxImageRgbaBytes& after) { EXPECT_TRUE (sameBytes (before, after)); };
    const auto allFrom = [] (std::vector<W> palette)
    {
        // Captures the palette by value, because the returned check runs long after the argument
        // of allFrom has gone.
        return [palette] (const SxImageRgbaBytes& before, const SxImageRgbaBytes& after)
        {
            for (size_t i = 0; i < after.getPixelCount(); ++i)
            {
                EXPECT_EQ (PackedArgb::getAlpha (after.pixels[i]), PackedArgb::getAlpha (before.pixels[i])) << i;
                if (PackedArgb::getAlpha (before.pixels[i]) == 0)
                    EXPECT_EQ (after.pixels[i], before.pixels[i]) << "transparent pixels keep all four bytes";
                else
                    EXPECT_TRUE (isPaletteColour (after.pixels[i], palette)) << i;
            }
        };
    };

    const std::vector<W> five = defaultStylizedPalette();   // each reference class maps onto itself
    // One entry more than five moves the palette from the tone-class rule to the nearest colour in
    // Lab. The added entry equals swatch 8, so its distance there is zero.
    std::vector<W> six = five;
    six.push_back (argb (255, 120, 200, 140));

    // Transparent palette entries do not count as colours, so a palette made of them behaves like
    // an empty one. Strength has two kinds of bad value: 2 is limited to 1 and still paints,
    // whereas negative, NaN and infinite strengths leave the image alone.
    const Case cases[] {
        { "only transparent entries", { argb (0, 255, 0, 0), argb (0, 0, 255, 0) }, 1.0f, unchanged },
        { "empty palette", {}, 1.0f, unchanged },
        { "strength 0", five, 0.0f, unchanged },
        { "negative strength", five, -0.5f, unchanged },
        { "NaN strength", five, nan, unchanged },
        { "infinite strength", five, std::numeric_limits<float>::infinity(), unchanged },
        { "strength 2 acts as 1", rainbow (12), 2.0f, allFrom (rainbow (12)) },
        { "one colour paints every opaque pixel", { argb (255, 9, 99, 199) }, 1.0f,
          [] (const SxImageRgbaBytes& before, const SxImageRgbaBytes& after)
          {
              for (size_t i = 0; i < after.getPixelCount(); ++i)
                  if (PackedArgb::getAlpha (before.pixels[i]) != 0)
                      EXPECT_EQ (after.pixels[i] | 0xffu, argb (255, 9, 99, 199)) << i;
          } },
        { "five colours map the tone classes", five, 1.0f,
          [five] (const SxImageRgbaBytes&, const SxImageRgbaBytes& after)
          {
              // red, yellow, blue, white, dark; grey (S < 0.16, V >= 0.27) is class 2 (blue), the
              // half-transparent dark grey class 4; the green swatch (hue 135) is class 1 (yellow).
              const W expected[] { five[0], five[1], five[2], five[3], five[4], 0, five[2], five[4], five[1] };
              // Pixel 5 is transparent and keeps its own bytes, so the 0 in expected[5] only holds
              // the place. Pixel 7 is 60 grey: V = 60 / 255 = 0.24, below 0.27, hence the dark
              // class. Pixel 6 has V = 0.50 and goes to the mid-grey class.
              for (size_t i = 0; i < after.getPixelCount(); ++i)
                  if (i != 5)
                      EXPECT_EQ (after.pixels[i] | 0xffu, expected[i] | 0xffu) << i;
          } },
        { "six colours take the nearest in Lab", six, 1.0f,
          [six] (const SxImageRgbaBytes&, const SxImageRgbaBytes& after)
          {
              EXPECT_EQ (after.pixels[8] | 0xffu, six[5] | 0xffu);   // the exact match wins
              EXPECT_EQ (after.pixels[4] | 0xffu, six[4] | 0xffu);   // near black
          } },
        { "only the first 27 opaque entries", thirty, 1.0f,
          [thirty] (const SxImageRgbaBytes&, const SxImageRgbaBytes& after)
          {
              // Entries 0 to 26 remain. Entry 29 would have distance zero to swatch 8, so finding
              // it in the result would mean the limit was not applied.
              const std::vector<W> first27 (thirty.begin(), thirty.begin() + 27);
              EXPECT_NE (after.pixels[8] | 0xffu, thirty[29] | 0xffu);
              EXPECT_TRUE (isPaletteColour (after.pixels[8], first27));
          } },
        { "half strength moves half way, rounded", { argb (255, 0, 0, 0) }, 0.5f,
          [] (const SxImageRgbaBytes& before, const SxImageRgbaBytes& after)
          {
              // trunc((0 - 200) x 0.5 + 200 + 0.5) = 100; trunc(-15 + 30 + 0.5) = 15; trunc(-20 + 40 + 0.5) = 20
              EXPECT_EQ (after.pixels[0], argb (255, 100, 15, 20));
              // Half strength must not move the transparent pixel either; its hidden colour bytes
              // stay as they were.
              EXPECT_EQ (after.pixels[5], before.pixels[5]);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = swatches();
        // Quantizing works in place, so the check gets an untouched copy to compare with, and no
        // case sees the result of an earlier one.
        SxRef<SxImageRgbaBytes> after (before->clone());
        quantizeToPalette (*after, c.palette, c.strength);
        c.check (*before, *after);
    }
}

TEST (PaletteQuantization, ToneClassesAndLabHelpers)
{
    // The rows sit close to the limits between the classes. For (230, 40, 180) the hue is 360 - 60
    // x 140 / 190 = 316 and falls in class 0; raising blue to 200 gives 360 - 60 x 160 / 190 =
    // 309.5, just under 310, and class 2. The grey rows are decided by brightness, since their
    // saturation is below 0.16.
    struct { std::uint8_t r, g, b; int cls; } classes[] {
        { 30, 30, 30, 4 },      // V < 0.16
        { 240, 235, 230, 3 },   // bright and grey
        { 60, 60, 60, 4 },      // grey below V 0.27
        { 120, 120, 120, 2 },   // mid grey
        { 230, 40, 40, 0 },     // hue 0
        { 230, 40, 180, 0 },    // hue 316, at or past 310
        { 230, 40, 200, 2 },    // hue 309.5
        { 230, 200, 40, 1 },    // hue 51
        { 40, 200, 230, 2 },    // hue 189
    };
    for (const auto& c : classes)
        EXPECT_EQ (paletteToneClass (c.r, c.g, c.b), c.cls) << int (c.r) << "," << int (c.g) << "," << int (c.b);

    // L reaches 255 for white here, not the 100 of the usual Lab scale, while a neutral colour
    // keeps a near 0.
    const auto lab = paletteToLab (defaultStylizedPalette());
    ASSERT_EQ (lab.size(), 5u);
    EXPECT_NEAR (lab[3].L, 255.0f, 0.5f);                       // white
    EXPECT_NEAR (lab[3].a, 0.0f, 1.0f);
    EXPECT_EQ (nearestLabIndex (lab[2], lab), 2);
    // An empty list also gives 0, so a caller has to rule out an empty palette before using the
    // result as an index.
    EXPECT_EQ (nearestLabIndex (lab[0], {}), 0);
    // The same colour stands at 1 and 2. Keeping the first makes the choice independent of
    // anything but palette order.
    EXPECT_EQ (nearestLabIndex (lab[0], { lab[1], lab[0], lab[0] }), 1);   // first of equal distances
}

//==============================================================================
// Stored keys

TEST (StylizedColorKeys, OlderVersionsMigrateAndDamagedValuesFallBack)
{
    // One row of the table: fill writes the stored keys, and check looks at the effect after it
    // has loaded them.
    struct Case
    {
        const char* name;
        std::function<void (SxPropertySet&)> fill;
        std::function<void (const StylizedColorEffect&)> check;
    };
    // Returns a function that writes the version key, so it can serve as a whole fill step or as
    // the first line of a longer one.
    const auto v = [] (int version) { return [version] (SxPropertySet& s) { s.setInt ("stylizedColorV4Version", version); }; };
    // at() throws on a palette shorter than expected instead of reading past its end, and the low
    // alpha byte is masked out of the comparison.
    const auto rgb = [] (const StylizedColorEffect& e, size_t i) { return e.settings.palette.at (i) | 0xffu; };

    // Version 2 has no usable colour mode of its own: the stored 5 is ignored and the mode follows
    // from two other keys. Source colours give mode 0 with seed 1 and mode 1 with another seed;
    // without source colours it is mode 2, and a seed of 1 is raised to at least 2. In version 3 a
    // stored 7 means the custom palette and is split into a flag plus mode 2. A stored 12 is
    // limited to 6, not 7, so an out-of-range number cannot switch the custom palette on.
    const Case cases[] {
        { "colour count 3 reads 8", [v] (SxPropertySet& s) { v (9) (s); s.setInt ("colorCount", 3); },
          [] (const StylizedColorEffect& e) { EXPECT_EQ (e.settings.roundedColorCount(), 8); } },
        { "no colour count reads 32", v (9),
          [] (const StylizedColorEffect& e) { EXPECT_EQ (e.settings.roundedColorCount(), 32); } },
        { "older layout: custom palette from the old colours, simplification off",
          [] (SxPropertySet& s)
          {
              // No version key is written here or in the next case, so the keys that are present
              // have to tell the two layouts apart.
              s.setInt ("style", 2);
              s.setInt ("simplificationEnabled", 1);
              s.setInt ("paletteCount", 5);   // but only two colours stored: the list is short
              // 0x1ff is 511, more than a channel can hold, and is read as 255.
              s.setInt ("paletteColor0.red", 0x1ff); s.setInt ("paletteColor0.green", 2); s.setInt ("paletteColor0.blue", 3);
              s.setInt ("paletteColor1.red", 40); s.setInt ("paletteColor1.green", 50); s.setInt ("paletteColor1.blue", 60);
          },
          [rgb] (const StylizedColorEffect& e)
          {
              EXPECT_TRUE (e.settings.customPalette);
              EXPECT_EQ (e.settings.colorMode, 2);
              // The stored 1 is not taken over: this layout loads with simplification off whatever
              // the key says.
              EXPECT_FALSE (e.settings.simplificationEnabled);
              ASSERT_EQ (e.settings.palette.size(), 2u);
              EXPECT_EQ (rgb (e, 0), argb (255, 255, 2, 3));
              EXPECT_EQ (rgb (e, 1), argb (255, 40, 50, 60));
          } },
        { "version 1 reads the subject names and takes fill style from the mask flag",
          [] (SxPropertySet& s)
          {
              s.setFloat ("subjectStrength", 0.25f);
              s.setInt ("subjectKeepPalette", 1);
              s.setInt ("subjectPaletteSeed", 77);
              s.setInt ("subjectPaletteCount", 1);
              // Channels are limited and not cut to their low byte: 300 becomes 255 and -4 becomes
              // 0, where cutting would give 44 and 252.
              s.setInt ("subject0R", 10); s.setInt ("subject0G", 300); s.setInt ("subject0B", -4);
              // The mask flag wins over the stored fill style, so 0 below still loads as 1.
              s.setInt ("hasSubjectMask", 1);
              s.setInt ("fillStyle", 0);
              s.setInt ("strength", 0);   // the newer name is not read below version 2
          },
          [rgb] (const StylizedColorEffect& e)
          {
              EXPECT_FLOAT_EQ (e.settings.strength, 0.25f);
              EXPECT_TRUE (e.settings.keepPalette);
              EXPECT_EQ (e.settings.paletteSeed, 77);
              ASSERT_EQ (e.settings.palette.size(), 1u);
              EXPECT_EQ (rgb (e, 0), argb (255, 10, 255, 0));
              EXPECT_EQ (e.settings.fillStyle, 1);
              EXPECT_EQ (e.settings.colorMode, 0);   // subjectUseSourceColors defaults to 1 with seed 1
          } },
        { "version 2, source colours with seed 1: Original",
          [v] (SxPropertySet& s) { v (2) (s); s.setInt ("useSourceColors", 1); s.setInt ("variationSeed", 1); s.setInt ("colorMode", 5); },
          [] (const StylizedColorEffect& e) { EXPECT_EQ (e.settings.colorMode, 0); EXPECT_FALSE (e.settings.customPalette); } },
        { "version 2, source colours with another seed: Source Variation",
          [v] (SxPropertySet& s) { v (2) (s); s.setInt ("useSourceColors", 1); s.setInt ("variationSeed", 9); },
          [] (const StylizedColorEffect& e) { EXPECT_EQ (e.settings.colorMode, 1); EXPECT_EQ (e.settings.variationSeed, 9); } },
        { "version 2, no source colours: Artistic Palette with a seed of at least 2",
          [v] (SxPropertySet& s) { v (2) (s); s.setInt ("useSourceColors", 0); s.setInt ("variationSeed", 1); },
          [] (const StylizedColorEffect& e) { EXPECT_EQ (e.settings.colorMode, 2); EXPECT_GE (e.settings.variationSeed, 2); } },
        { "version 3, colour mode 7: custom palette",
          [v] (SxPropertySet& s) { v (3) (s); s.setInt ("colorMode", 7); },
          [] (const StylizedColorEffect& e) { EXPECT_TRUE (e.settings.customPalette); EXPECT_EQ (e.settings.colorMode, 2); } },
        { "colour mode out of range is clamped",
          [v] (SxPropertySet& s) { v (9) (s); s.setInt ("colorMode", 12); },
          [] (const StylizedColorEffect& e) { EXPECT_EQ (e.settings.colorMode, 6); EXPECT_FALSE (e.settings.customPalette); } },
        { "a future version reads as the current one",
          [v] (SxPropertySet& s) { v (40) (s); s.setInt ("colorMode", 4); s.setFloat ("strength", 0.5f); },
          [] (const StylizedColorEffect& e) { EXPECT_EQ (e.settings.colorMode, 4); EXPECT_FLOAT_EQ (e.settings.strength, 0.5f); } },
        { "damaged values fall back",
          [v] (SxPropertySet& s)
          {
              v (9) (s);
              // Written as text, so the reader has to cope with numbers that parse but are not
              // finite.
              s.setString ("simplification", "nan");
              s.setString ("detailProtection", "inf");
              s.setString ("strength", "-inf");
              s.setInt ("fillStyle", 5);
              s.setInt ("variationSeed", -1);
              s.setInt ("paletteCount", 0);
          },
          [] (const StylizedColorEffect& e)
          {
              EXPECT_FLOAT_EQ (e.settings.simplification, 0.5f);
              EXPECT_FLOAT_EQ (e.settings.detailProtection, 0.7f);
              // Minus infinity goes to the full strength of 1 and is not limited to 0, so a
              // damaged value does not make the effect disappear.
              EXPECT_FLOAT_EQ (e.settings.strength, 1.0f);
              EXPECT_EQ (e.settings.fillStyle, 1);
              // Dropping the sign bit turns -1, which is 0xffffffff, into 0x7fffffff, so the
              // loaded seed is not negative.
              EXPECT_EQ (e.settings.variationSeed, 0x7fffffff);
              EXPECT_EQ (e.settings.palette, defaultStylizedPalette());
          } },
        { "a palette count past the stored colours stops at the last one, and at 27",
          [v] (SxPropertySet& s)
          {
              v (9) (s);
              // Three limits meet here: 40 entries are asked for, 30 are stored and 27 are kept.
              // Each stored entry has a green value and nothing else, so one channel is enough for
              // an entry to count as stored.
              s.setInt ("paletteCount", 40);
              for (int i = 0; i < 30; ++i)
                  s.setInt ("palette" + juce::String (i) + "G", i);
          },
          [] (const StylizedColorEffect& e) { EXPECT_EQ (e.settings.palette.size(), 27u); } },
        { "a palette count of 3 with one stored colour reads one",
          [v] (SxPropertySet& s) { v (9) (s); s.setInt ("paletteCount", 3); s.setInt ("palette0B", 200); },
          [rgb] (const StylizedColorEffect& e)
          {
              ASSERT_EQ (e.settings.palette.size(), 1u);
              // Red and green were not stored and read as 0. Entry 1 has no channel at all, which
              // ends the list even though the count says 3.
              EXPECT_EQ (rgb (e, 0), argb (255, 0, 0, 200));
              // Loading also points the colour being edited at the first palette entry.
              EXPECT_EQ (e.currentPaletteColour, e.settings.palette[0]);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new set and a new effect for each case, so a value that was not stored shows the
        // default and not what an earlier case left behind.
        SxPropertySet set;
        c.fill (set);
        StylizedColorEffect effect;
        effect.loadSettings (set, nullptr);
        c.check (effect);
    }
}

TEST (StylizedColorKeys, SaveWritesTheCurrentLayoutAndRoundTrips)
{
    StylizedColorEffect effect;
    // Out of range on purpose: 70 is saved as 65.
    effect.settings.colorCount = 70.0f;
    effect.settings.customPalette = true;
    effect.settings.colorMode = 2;
    effect.settings.strength = 0.4f;
    effect.settings.variationSeed = 12345;
    effect.settings.palette = { argb (255, 1, 2, 3), argb (255, 4, 5, 6) };
    effect.settings.hasSubjectMask = true;
    effect.settings.fillStyle = 1;
    effect.settings.invertSubject = true;
    effect.settings.maskRecipe.mode = 2;
    effect.opacity = 0.6f;

    SxPropertySet set;
    // A key from an older layout, put in beforehand; saving has to remove it as well as write the
    // current ones.
    set.setInt ("exaggeration", 3);
    effect.saveSettings (set, nullptr);
    EXPECT_EQ (set.getIntValue ("stylizedColorV4Version"), 9);
    EXPECT_EQ (set.getIntValue ("colorCount"), 65);
    // The custom palette has no key of its own in this check: mode 2 with the flag set is stored
    // as the single number 7, which loading splits again.
    EXPECT_EQ (set.getIntValue ("colorMode"), 7);
    EXPECT_EQ (set.getIntValue ("paletteCount"), 2);
    EXPECT_EQ (set.getIntValue ("palette1B"), 6);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ (set.getIntValue ("regionEditCount", -1), 0);
    EXPECT_EQ (set.getIntValue ("sourceMode", -1), 0);
    EXPECT_FALSE (set.containsKey ("exaggeration"));

    StylizedColorEffect copy;
    copy.loadSettings (set, nullptr);
    // Saved into an empty set, so comparing the whole maps finds a value lost in loading as well
    // as a key that is only sometimes written.
    SxPropertySet again;
    copy.saveSettings (again, nullptr);
    EXPECT_EQ (again.getPairMap(), set.getPairMap());
    EXPECT_TRUE (copy.settings.customPalette);
    EXPECT_TRUE (copy.settings.invertSubject);
    EXPECT_EQ (copy.settings.maskRecipe.mode, 2);
    EXPECT_FALSE (copy.dependsOnLowerLayers);

    // Opacity is kept to 0..1 and a NaN reads as 1.
    set.setString ("layerOpacity", "nan");
    copy.loadSettings (set, nullptr);
    EXPECT_FLOAT_EQ (copy.opacity, 1.0f);
}

//==============================================================================
// Renders over a photo

namespace
{
    // Gives each test a photo, a scene holding its own copy of it, and a third copy as the
    // backdrop, so rendering over one cannot disturb the image that results are compared with.
    class StylizedColorRenderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            photo = cachedNaturePhoto (160);
            if (photo == nullptr)
                GTEST_SKIP() << "mate-backgrounds is not installed";
            scene = std::make_unique<PaintingScene> (SxRef<SxImageRgbaBytes> (photo->clone()));
            layer = scene->add (std::make_unique<StylizedColorEffect>());
            // The starting point for the analysis counts: turning simplification off later
            // requires a different analysis.
            layer->settings.simplificationEnabled = true;
            below = SxRef<SxImageRgbaBytes> (photo->clone());
        }

        SxRef<SxImageRgbaBytes> renderOnce()
        {
            // Asks for a new composite but leaves the cached analysis alone. A test that wants the
            // analysis redone calls invalidate (true) or commitChange (true) first.
            layer->markDirty();
            auto* result = layer->getRenderedImage (requestOver (*scene, below.get()));
            return SxRef<SxImageRgbaBytes> (result != nullptr ? result->clone() : nullptr);
        }

        SxRef<SxImageRgbaBytes> photo, below;
        std::unique_ptr<PaintingScene> scene;
        StylizedColorEffect* layer = nullptr;
    };

    /** The layer's eight colour-mode items (ID = mode + 1, 8 = custom palette). */
    constexpr int kColorModeItems[] { 1, 2, 3, 4, 5, 6, 7, 8 };
}

TEST_F (StylizedColorRenderTest, EveryColourModeRendersTheSameBytesTwice)
{
    // Holds one picture per mode already rendered. With eight modes that makes 28 comparisons, so
    // a mode that falls through to another one's code is noticed whichever pair it is.
    std::vector<SxRef<SxImageRgbaBytes>> results;
    for (const int item : kColorModeItems)
    {
        SCOPED_TRACE (item);
        layer->chooseColorModeItem (item);
        // Drops the analysis left by the previous mode, so both renders of this mode start from
        // the same state.
        layer->invalidate (true);
        const auto first = renderOnce();
        layer->invalidate (true);   // analyse again from nothing
        const auto second = renderOnce();
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
        EXPECT_TRUE (sameBytes (*first, *second));
        EXPECT_FALSE (sameBytes (*first, *photo)) << "the mode changed nothing";
        for (const auto& earlier : results)
            EXPECT_FALSE (sameBytes (*first, *earlier)) << "two modes gave the same picture";
        results.push_back (SxRef<SxImageRgbaBytes> (first->clone()));
    }
}

TEST_F (StylizedColorRenderTest, ColourChangesRepaintFromTheCachedAnalysis)
{
    // Runs the first analysis; the counts below build on it, so the order of the steps in this
    // test matters.
    renderOnce();
    ASSERT_TRUE (layer->hasCachedAnalysis());
    EXPECT_EQ (layer->getAnalysisCount(), 1);
    EXPECT_TRUE (layer->getMaskStatusText().endsWith (" source colors")) << layer->getMaskStatusText();

    // Colour-only changes repaint without a new analysis.
    for (const int item : { 4, 2, 3, 7 })
    {
        // Item numbers are one above the modes, so 4, 2, 3 and 7 select modes 3, 1, 2 and 6.
        // Passing false to commitChange() marks the change as colour only.
        layer->chooseColorModeItem (item);
        layer->commitChange (false);
        renderOnce();
    }
    EXPECT_EQ (layer->getAnalysisCount(), 1);

    // Randomize Colors turns simplification off: the direct-colour analysis runs once.
    layer->varyColorAssignments();
    layer->commitChange (false);
    renderOnce();
    EXPECT_FALSE (layer->settings.simplificationEnabled);
    EXPECT_TRUE (layer->getMaskStatusText().startsWith ("Direct colors / ")) << layer->getMaskStatusText();
    EXPECT_EQ (layer->getAnalysisCount(), 2);
    // Simplification is already off this time, so the direct-colour analysis is reused and the
    // count stays at 2.
    layer->varyColorAssignments();
    layer->commitChange (false);
    renderOnce();
    EXPECT_EQ (layer->getAnalysisCount(), 2);

    // Mask changes analyse again.
    layer->settings.invertSubject = true;
    layer->commitChange (true);
    renderOnce();
    EXPECT_EQ (layer->getAnalysisCount(), 3);

    // A new photo analyses again even though nothing told the layer.
    auto other = cachedNaturePhoto (160);
    // Flips one bit in two colour bytes of each pixel and leaves the low alpha byte alone, so size
    // and transparency match the first photo and the difference lies in colour alone.
    for (size_t i = 0; i < other->getPixelCount(); ++i)
        other->pixels[i] ^= 0x00202000u;
    RenderRequest request = requestOver (*scene, below.get());
    // The photo is swapped in the request and not in the scene, so the layer can notice it only by
    // looking at the image it is handed.
    request.baseImage = other.get();
    layer->markDirty();
    layer->getRenderedImage (request);
    EXPECT_EQ (layer->getAnalysisCount(), 4);
}

TEST_F (StylizedColorRenderTest, SelectiveMaskLimitsTheEffectAndAnEmptyOneShowsNothing)
{
    // Fill style 1 limits the effect to a selective mask. None has been chosen yet, so the layer
    // has to return the backdrop and say so in its status text instead of painting everything.
    layer->settings.fillStyle = 1;
    layer->commitChange (true);
    const auto none = renderOnce();
    EXPECT_TRUE (sameBytes (*none, *below));
    EXPECT_EQ (layer->getMaskStatusText(), "Choose a selective mask");

    // A recipe band over the left half: the right half stays the photo.
    const int w = below->width, h = below->height;
    SelectMaskData band;
    SxBezierCurve curve;
    curve.closed = true;
    // Both handles of each anchor lie on the anchor itself, which makes the sides straight and the
    // closed curve an exact rectangle.
    for (const auto& p : { StrokePoint { 0.0f, 0.0f }, StrokePoint { (float) w / 2.0f, 0.0f },
                           StrokePoint { (float) w / 2.0f, (float) h }, StrokePoint { 0.0f, (float) h } })
        curve.anchors.push_back (BezierAnchor { p, p, p });
    band.curves.push_back (curve);
    // The size passed along is the one the curve's coordinates refer to. No commitChange()
    // follows, so setting the bands has to drop the old analysis by itself.
    layer->setDensityBands ({ band }, w, h);
    const auto half = renderOnce();
    EXPECT_EQ (half->getPixel (w - 2, h / 2), below->getPixel (w - 2, h / 2));
    int changed = 0;
    // Stops two columns short of the middle to keep the edge of the mask out of the count. At w =
    // 160 that is 78 columns, and more than half of their pixels have to change; some may match
    // the backdrop by chance.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2 - 2; ++x)
            changed += half->getPixel (x, y) != below->getPixel (x, y) ? 1 : 0;
    EXPECT_GT (changed, (w / 2 - 2) * h / 2);
    EXPECT_EQ (layer->getMaskStatusText().endsWith (" source colors"), true);

    // Inverted: the other half.
    layer->settings.invertSubject = true;
    layer->commitChange (true);
    const auto inverted = renderOnce();
    EXPECT_EQ (inverted->getPixel (1, h / 2), below->getPixel (1, h / 2));
    EXPECT_NE (inverted->getPixel (w - 2, h / 2), below->getPixel (w - 2, h / 2));
}

TEST_F (StylizedColorRenderTest, SubLayerChangesOnlyOpaquePixelsAndNothingAtOpacityZero)
{
    StylizedColorSubLayer sub;
    sub.settings.simplificationEnabled = true;
    // The sub layer paints into this image directly, so a copy is kept to compare with. Both calls
    // use the same image: the second is a fair test because the first is shown to leave it
    // unchanged.
    auto image = halfPainted (*photo);
    SxRef<SxImageRgbaBytes> original (image->clone());
    const auto request = requestOver (*scene, image.get());

    sub.opacity = 0.0f;
    sub.applyBefore (request, image.get());
    EXPECT_TRUE (sameBytes (*image, *original));

    sub.opacity = 1.0f;
    sub.applyBefore (request, image.get());
    EXPECT_FALSE (sameBytes (*image, *original));
    // A transparent pixel keeps its colour bytes too, since they would show again if alpha were
    // raised later. Elsewhere the colour may change but the alpha may not.
    for (size_t i = 0; i < image->getPixelCount(); ++i)
        if (PackedArgb::getAlpha (original->pixels[i]) == 0)
            ASSERT_EQ (image->pixels[i], original->pixels[i]) << i;
        else
            ASSERT_EQ (PackedArgb::getAlpha (image->pixels[i]), PackedArgb::getAlpha (original->pixels[i]));
}

TEST_F (StylizedColorRenderTest, RandomizeAlwaysChangesTheColourMode)
{
    for (int i = 0; i < 40; ++i)
    {
        // A custom palette also reports mode 2, so the mode alone could not tell it from Artistic
        // Palette. Counting it as 7 gives the eight looks eight different numbers.
        const int before = layer->settings.customPalette ? 7 : layer->settings.colorMode;
        layer->randomize();
        const int after = layer->settings.customPalette ? 7 : layer->settings.colorMode;
        EXPECT_NE (before, after);
        if (after == 2)
            EXPECT_NE (layer->settings.variationSeed, 1);
    }
    // Entering a source variation with seed 1 steps the seed first.
    layer->settings.variationSeed = 1;
    layer->chooseColorModeItem (2);
    EXPECT_EQ (layer->settings.variationSeed, stepStylizedSeed (1));
}

TEST_F (StylizedColorRenderTest, RandomLooksRepeatOnceSeededAndPaintFromTheirSavedSettings)
{
    // Randomize and the seed of an Artistic Palette variation draw from the process-wide
    // generator: unseeded in use, the same every time once a run seeds it.
    struct Look { int mode; bool custom; std::int32_t variation, palette; };
    auto looksFrom = [] (std::int64_t seed)
    {
        // Seeds before the effect is made, so anything drawn from here on belongs to the
        // repeatable sequence.
        seedSystemRandom (seed);
        StylizedColorEffect effect;
        std::vector<Look> looks;
        // A reference, so each push_back below reads the settings as the latest randomize() left
        // them.
        const auto& s = effect.settings;
        for (int i = 0; i < 8; ++i)
        {
            effect.randomize();
            looks.push_back ({ s.colorMode, s.customPalette, s.variationSeed, s.paletteSeed });
        }
        // Sets up the one state that ensureVariationSeed() has to repair, Artistic Palette with
        // seed 1. The result is added as the ninth look and checked through back() below.
        effect.settings.colorMode = StylizedColorSettings::artisticPalette;
        effect.settings.customPalette = false;
        effect.settings.variationSeed = 1;
        effect.ensureVariationSeed();   // Artistic Palette never keeps seed 1
        looks.push_back ({ s.colorMode, s.customPalette, s.variationSeed, s.paletteSeed });
        return looks;
    };
    // The calls run one after the other and each seeds the generator again, so the second is not a
    // continuation of the first.
    const auto first = looksFrom (99), again = looksFrom (99);
    ASSERT_EQ (first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (first[i].mode, again[i].mode);
        EXPECT_EQ (first[i].custom, again[i].custom);
        EXPECT_EQ (first[i].variation, again[i].variation);
        EXPECT_EQ (first[i].palette, again[i].palette);
    }
    EXPECT_GE (first.back().variation, 2);

    // What a random look paints follows from its settings alone: stored and loaded into a
    // new layer made by class name, it paints the same bytes.
    registerFinishingLayerPrototypes();
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        layer->randomize();
        const auto painted = renderOnce();
        ASSERT_NE (painted, nullptr);
        SxPropertySet saved;
        layer->saveSettings (saved, nullptr);

        auto made = createLayerByClassName (getLayerClassName (*layer));
        // Borrowed from made, which has to stay alive until the comparison at the end of the pass.
        auto* copy = dynamic_cast<StylizedColorEffect*> (made.get());
        ASSERT_NE (copy, nullptr);
        // The new layer is not added to the scene, so it is told its owner by hand before it loads
        // and renders.
        copy->visitOwner (scene.get());
        copy->loadSettings (saved, nullptr);
        EXPECT_EQ (copy->settings.variationSeed, layer->settings.variationSeed);
        auto* result = copy->getRenderedImage (requestOver (*scene, below.get()));
        ASSERT_NE (result, nullptr);
        EXPECT_TRUE (sameBytes (*painted, *result));
    }
}

TEST_F (StylizedColorRenderTest, ControlsActByTheirNames)
{
    renderOnce();
    const int undoBefore = scene->undoSnapshots;

    // The controls are built here and not taken from the layer's own panel: controlChanged()
    // recognises them by component ID.
    juce::ComboBox modes;
    modes.setComponentID ("stylizedColorMode");
    for (int id = 1; id <= 8; ++id)
        modes.addItem ("mode " + juce::String (id), id);
    // No notification is sent, so the explicit controlChanged() call is the only thing that
    // triggers the layer and one undo step is the right count.
    modes.setSelectedId (8, juce::dontSendNotification);
    layer->controlChanged (&modes);
    EXPECT_TRUE (layer->settings.customPalette);
    EXPECT_EQ (layer->settings.colorMode, 2);
    EXPECT_TRUE (layer->hasCachedAnalysis());           // a colour-only change keeps the analysis
    EXPECT_EQ (scene->undoSnapshots, undoBefore + 1);

    // Item 7 is mode 6, a source variation, so it follows the same rule as item 2: entering it
    // with seed 1 steps the seed.
    layer->settings.variationSeed = 1;
    modes.setSelectedId (7, juce::dontSendNotification);   // Enhanced Source Variation steps seed 1
    layer->controlChanged (&modes);
    EXPECT_FALSE (layer->settings.customPalette);
    EXPECT_EQ (layer->settings.colorMode, 6);
    EXPECT_EQ (layer->settings.variationSeed, stepStylizedSeed (1));

    juce::ToggleButton keep, invert;
    keep.setComponentID ("stylizedKeepPalette");
    keep.setToggleState (true, juce::dontSendNotification);
    layer->controlChanged (&keep);
    EXPECT_TRUE (layer->settings.keepPalette);
    // Copies, not references, because the reset that follows is meant to be compared with the
    // earlier values.
    const auto palette = layer->settings.palette;
    const auto paletteSeed = layer->settings.paletteSeed;
    layer->resetPaletteFromPicker();                      // kept palette: nothing changes
    EXPECT_EQ (layer->settings.palette, palette);
    EXPECT_EQ (layer->settings.paletteSeed, paletteSeed);

    invert.setComponentID ("stylizedInvert");
    invert.setToggleState (true, juce::dontSendNotification);
    layer->controlChanged (&invert);
    EXPECT_TRUE (layer->settings.invertSubject);
    EXPECT_FALSE (layer->hasCachedAnalysis());          // a mask change drops it

    // The opacity slider records an undo step and leaves the stylized image in place.
    renderOnce();
    // A plain component carries the slider's ID but no value, so this step covers the undo record
    // and the kept image, not the opacity itself.
    juce::Component opacity;
    opacity.setComponentID ("layerOpacitySlider");
    const int undoAtOpacity = scene->undoSnapshots;
    layer->controlChanged (&opacity);
    EXPECT_EQ (scene->undoSnapshots, undoAtOpacity + 1);
    EXPECT_NE (layer->getStylizedImage(), nullptr);
}
