// The paintings a user gets: every shipped style's stack, run through the real
// program's batch form as scripts/paint.sh runs it, on a dark portrait-like photo
// and a colourful one. Over the photo's flat dark regions no pixel may come out far
// brighter than the photo there, the painting's colours at 1/32 of the size
// stay close to the photo's, and no dark ground shows between the strokes where
// the photo is bright.

#include "tests/support/BuildPaths.h"
#include "app/shell/document/DefaultLayerStack.h"
#include "tests/app/PaintMeasures.h"

#include "app/shell/GenericAppComponent.h"
#include "app/shell/document/StaticImageLayer.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/FinishingRegistration.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"

#include "core/formats/ImageFileLoading.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined (VELMORIA_SHIPPED_STACKS_DIR) && defined (VELMORIA_PROGRAM_PATH)
namespace
{
    /** A person in a black helmet before a black background: flat near-black regions
        with fine noise, a dark grey helmet and a lit face. */
    SxRef<SxImageRgbaBytes> darkPortrait (int w, int h)
    {
        SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        juce::Random noise (11);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float u = (float) x / (float) w - 0.5f, v = (float) y / (float) h - 0.5f;
                int r = 10, g = 10, b = 12;
                if (std::hypot (u * 1.6f, v + 0.05f) < 0.32f)   // helmet
                    r = g = 34, b = 38;
                if (std::hypot (u * 2.6f, (v - 0.05f) * 1.5f) < 0.3f)   // face
                    r = 196, g = 150, b = 124;
                if (v > 0.33f && std::abs (u) < 0.3f)   // dark jacket
                    r = 22, g = 20, b = 26;
                const int n = noise.nextInt (5) - 2;
                image->setPixel (PackedArgb::fromArgb (255, (std::uint8_t) (r + n), (std::uint8_t) (g + n), (std::uint8_t) (b + n)), x, y);
            }
        return image;
    }

    /** Broad patches of saturated colour with soft gradients between them. */
    SxRef<SxImageRgbaBytes> colourfulPhoto (int w, int h)
    {
        SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float u = (float) x / (float) w, v = (float) y / (float) h;
                const float hue = std::fmod (u * 1.5f + 0.3f * std::sin (v * 6.0f), 1.0f);
                const auto c = juce::Colour::fromHSV (hue, 0.75f, 0.55f + 0.4f * v, 1.0f);
                image->setPixel (PackedArgb::fromArgb (255, c.getRed(), c.getGreen(), c.getBlue()), x, y);
            }
        return image;
    }

    /** A stack of the canvas layer alone on a white ground, as a stack file. */
    juce::File whiteCanvasStack (const juce::File& folder)
    {
        // The settings file's delayed save is a framework timer. Started while the
        // framework is not running, it makes a timer thread that never starts and
        // stays the process's own: every later timer in this test program (an
        // activity window's poll, which ends its modal loop) would never fire.
        const juce::ScopedJuceInitialiser_GUI framework;
        registerFinishingLayerPrototypes();
        LayerManager stack;
        stack.addLayer (new StaticImageLayer());
        std::unique_ptr<Layer> layer = createLayerByClassName ("CanvasEffectV2");
        if (auto* canvas = dynamic_cast<CanvasEffectV2*> (layer.get()))
        {
            auto& s = canvas->settings;
            s.canvasColor = PackedArgb::fromArgb (255, 255, 255, 255);
            s.canvasColorFromImage = false;
            s.canvasColorStrength = 1.0f;
            s.edgeStyle = 0;
            s.underpaintStrength = 0.0f;
            s.canvasDepth = 0.3f;
            stack.addLayer (layer.release());
        }
        const auto file = folder.getChildFile ("Quor Velmoria Studio_DefaultLayerSettings.plist");
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsBinary;
        juce::PropertiesFile properties (file, options);
        const bool ok = stack.getNumLayers() == 2 && DefaultLayerStack::write (stack, properties);
        stack.clearLayers (true, true);
        shutdownFinishingLayers();
        clearLayerPrototypes();
        return ok ? file : juce::File();
    }

    struct ShippedStyle
    {
        juce::String name;
        juce::File stack;
    };

    std::vector<ShippedStyle> shippedStyles()
    {
        std::vector<ShippedStyle> styles;
        const juce::File folder (VELMORIA_SHIPPED_STACKS_DIR);
        juce::StringArray lines;
        lines.addLines (folder.getChildFile ("styles.txt").loadFileAsString());
        for (const auto& line : lines)
            if (line.isNotEmpty())
            {
                const auto name = line.upToFirstOccurrenceOf ("\t", false, false);
                styles.push_back ({ name, folder.getChildFile (name).getChildFile ("Quor Velmoria Studio_DefaultLayerSettings.plist") });
            }
        return styles;
    }

    class ShippedStackLookTest : public ::testing::Test
    {
    protected:
        juce::File root = juce::File::createTempFile ("looks");

        void SetUp() override
        {
            if (std::getenv ("DISPLAY") == nullptr)
                GTEST_SKIP() << "the program needs a display (run under xvfb-run)";
            ASSERT_TRUE (root.createDirectory());
        }
        void TearDown() override
        {
            // VELMORIA_KEEP_LOOKS keeps the photos and paintings for a person to look at.
            if (std::getenv ("VELMORIA_KEEP_LOOKS") == nullptr)
                root.deleteRecursively();
        }

        /** The program that paints: the one VELMORIA_LOOK_PROGRAM names when set, else
            this build's. scripts/test.sh names the Release program there when the tests
            run under the sanitizers: every style at full working size takes several
            times as long in the instrumented program, whose layers the render tests
            already run under the sanitizers. */
        static juce::String program()
        {
            if (const char* named = std::getenv ("VELMORIA_LOOK_PROGRAM"))
                if (juce::File (named).existsAsFile())
                    return named;
            return VELMORIA_PROGRAM_PATH;
        }

        /** Paints the photo with the stack through the program's batch form; null when it fails. */
        SxRef<SxImageRgbaBytes> paint (const juce::File& photo, const ShippedStyle& style)
        {
            const auto appData = root.getChildFile ("appdata-" + style.name);
            const auto settings = appData.getChildFile ("Quor Velmoria Studio");
            if (! settings.createDirectory() || ! style.stack.copyFileTo (settings.getChildFile (style.stack.getFileName())))
                return {};
            const auto painting = root.getChildFile (photo.getFileNameWithoutExtension() + "-" + style.name + ".png");
            setenv ("VELMORIA_APPDATA_DIR", appData.getFullPathName().toRawUTF8(), 1);
            const juce::String path = program();
            setenv ("VELMORIA_PROGRAM_DIR", juce::File (path).getParentDirectory().getFullPathName().toRawUTF8(), 1);
            // The allocator is told to take huge pages before the program starts, as
            // scripts/paint.sh does: the program would otherwise start itself once more.
            const bool tunablesGiven = std::getenv ("GLIBC_TUNABLES") != nullptr;
            if (! tunablesGiven)
                setenv ("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
            juce::ChildProcess run;
            const bool started = run.start (juce::StringArray { path, "-r", photo.getFullPathName() + "," + painting.getFullPathName() },
                                            juce::ChildProcess::wantStdOut);
            unsetenv ("VELMORIA_APPDATA_DIR");
            unsetenv ("VELMORIA_PROGRAM_DIR");
            if (! tunablesGiven)
                unsetenv ("GLIBC_TUNABLES");
            if (! started)
                return {};
            run.readAllProcessOutput();
            if (! run.waitForProcessToFinish (240000) || run.getExitCode() != 0)
                return {};
            return sxAdopt (loadImageFile (painting));
        }
    };
}

TEST_F (ShippedStackLookTest, TheCanvasShowsItsOwnColourOverADarkPhoto)
{
    // The lit white ground stays neutral grey wherever it shows: the save keeps the
    // photo's transparency on the alpha byte alone. (Taking the blue byte for the
    // alpha clamped the painting's blue to the photo's, and a bright ground over a
    // dark photo came out yellow.)
    SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (400, 300));
    photo->fill (PackedArgb::fromArgb (255, 12, 16, 40));
    const auto photoFile = root.getChildFile ("dark-blue.png");
    ASSERT_TRUE (saveImageFile (*photo, photoFile, {}));
    const auto stacks = root.getChildFile ("white-canvas");
    ASSERT_TRUE (stacks.createDirectory());
    const ShippedStyle style { "white-canvas", whiteCanvasStack (stacks) };
    ASSERT_TRUE (style.stack.existsAsFile());

    const auto painted = paint (photoFile, style);
    ASSERT_NE (painted, nullptr);
    int worst = 0;
    for (int y = 0; y < painted->height; ++y)
        for (int x = 0; x < painted->width; ++x)
        {
            const auto p = painted->getPixel (x, y);
            worst = std::max ({ worst, std::abs ((int) PackedArgb::getRed (p) - (int) PackedArgb::getBlue (p)),
                                std::abs ((int) PackedArgb::getGreen (p) - (int) PackedArgb::getBlue (p)) });
            ASSERT_EQ (PackedArgb::getAlpha (p), 255);
        }
    EXPECT_LE (worst, 3) << "the white ground took a colour";
}

TEST_F (ShippedStackLookTest, ColoursUnderPartialTransparencyFollowThePhoto)
{
    // A colourful photo whose alpha falls from 1 at the left to 0 at the right: the
    // alpha is kept, and where it is about 0.1 the painting keeps the photo's colour as
    // where it is opaque. (Painted through the photo's alpha, the strokes there were
    // faded once by it and again by the save: the colour went to the ground's, white or
    // black, its saturation to a third.)
    const int w = 320, h = 240;
    auto photo = colourfulPhoto (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto p = photo->getPixel (x, y);
            const auto a = (std::uint8_t) std::lround (255.0 * (1.0 - (double) x / (w - 1)));
            photo->setPixel (PackedArgb::fromArgb (a, PackedArgb::getRed (p), PackedArgb::getGreen (p), PackedArgb::getBlue (p)), x, y);
        }
    const auto photoFile = root.getChildFile ("fading.png");
    ASSERT_TRUE (saveImageFile (*photo, photoFile, {}));

    // The mean saturation and value (straight colour) of the pixels of an alpha band.
    struct Band { double saturation = 0.0, value = 0.0; int pixels = 0; };
    const auto band = [] (const SxImageRgbaBytes& image, const SxImageRgbaBytes& alphaOf, int low, int high)
    {
        Band b;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const int a = PackedArgb::getAlpha (alphaOf.getPixel (x, y));
                if (a < low || a > high)
                    continue;
                const auto p = image.getPixel (x, y);
                const int mx = std::max ({ PackedArgb::getRed (p), PackedArgb::getGreen (p), PackedArgb::getBlue (p) });
                const int mn = std::min ({ PackedArgb::getRed (p), PackedArgb::getGreen (p), PackedArgb::getBlue (p) });
                b.saturation += mx > 0 ? (double) (mx - mn) / mx : 0.0;
                b.value += mx / 255.0;
                ++b.pixels;
            }
        b.saturation /= std::max (1, b.pixels);
        b.value /= std::max (1, b.pixels);
        return b;
    };

    const auto allStyles = shippedStyles();
    ASSERT_GE (allStyles.size(), 5u);
    const juce::File folder (VELMORIA_SHIPPED_STACKS_DIR);
    // The default style (which fades toward white) and Impressionism (toward black).
    const std::vector<ShippedStyle> styles {
        { "default", folder.getChildFile ("Quor Velmoria Studio_DefaultLayerSettings.plist") },
        { "impressionism", folder.getChildFile ("impressionism").getChildFile ("Quor Velmoria Studio_DefaultLayerSettings.plist") },
    };
    for (const auto& style : styles)
    {
        SCOPED_TRACE (style.name.toStdString());
        ASSERT_TRUE (style.stack.existsAsFile());
        const auto painted = paint (photoFile, style);
        ASSERT_NE (painted, nullptr);
        long long alphaOff = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                alphaOff += std::abs ((int) PackedArgb::getAlpha (painted->getPixel (x, y)) - (int) PackedArgb::getAlpha (photo->getPixel (x, y)));
        EXPECT_LT ((double) alphaOff / (w * h), 1.0) << "the alpha is kept";

        const Band photoFaint = band (*photo, *photo, 13, 38), paintFaint = band (*painted, *photo, 13, 38);
        const Band photoOpaque = band (*photo, *photo, 230, 255), paintOpaque = band (*painted, *photo, 230, 255);
        ASSERT_GT (photoFaint.pixels, 1000);
        const double keptFaint = paintFaint.saturation / photoFaint.saturation;
        const double keptOpaque = paintOpaque.saturation / photoOpaque.saturation;
        // Measured with the photo painted as opaque: 0.97 .. 1.05 of the opaque share.
        EXPECT_GT (keptFaint, 0.8 * keptOpaque) << "saturation " << photoFaint.saturation << " -> " << paintFaint.saturation
                                                << " at alpha ~0.1, " << photoOpaque.saturation << " -> " << paintOpaque.saturation << " opaque";
        EXPECT_NEAR (paintFaint.value / photoFaint.value, paintOpaque.value / photoOpaque.value, 0.2)
            << "value " << photoFaint.value << " -> " << paintFaint.value << " at alpha ~0.1";
    }
}

namespace
{
    /** The styles are painted in four shards, so each test program stays short
        while the list of shipped styles grows. */
    constexpr int lookShards = 4;
    class ShippedStyleLooks : public ShippedStackLookTest,
                              public ::testing::WithParamInterface<int> {};
}

TEST_P (ShippedStyleLooks, EveryStyleKeepsDarkRegionsFreeOfBrightSpecksAndColoursCloseToThePhoto)
{
    const auto allStyles = shippedStyles();
    ASSERT_GE (allStyles.size(), 5u);
    std::vector<ShippedStyle> styles;
    for (size_t i = 0; i < allStyles.size(); ++i)
        if ((int) (i % lookShards) == GetParam())
            styles.push_back (allStyles[i]);

    const auto dark = darkPortrait (640, 480);
    const auto colourful = colourfulPhoto (640, 480);
    const auto darkFile = root.getChildFile ("dark.png"), colourfulFile = root.getChildFile ("colourful.png");
    ASSERT_TRUE (saveImageFile (*dark, darkFile, {}));
    ASSERT_TRUE (saveImageFile (*colourful, colourfulFile, {}));

    for (const auto& style : styles)
    {
        SCOPED_TRACE (style.name.toStdString());
        const auto painted = paint (darkFile, style);
        ASSERT_NE (painted, nullptr);
        const auto specks = paintmeasures::measureSpecks (*dark, *painted);
        ASSERT_GT (specks.flatDarkPixels, 50000);
        // Limits from measurements: the shipped stacks give at most 0.69 % and 1.8.
        EXPECT_LT (specks.share, 0.01) << specks.specks << " specks over " << specks.flatDarkPixels << " flat dark pixels";
        // The stylized style moves the colours on purpose (expressive flat colours): it gives
        // 8.2 and 22.6 where the others give at most 1.8 and 11.0, and is bounded apart.
        const bool stylized = style.name == "stylized";
        EXPECT_LT (paintmeasures::meanReducedLabDifference (*dark, *painted, 32), stylized ? 12.0 : 4.0);

        // Saturated gradients are the hard case: the shipped stacks give at most 11.0 (at 640 x 480).
        const auto paintedColours = paint (colourfulFile, style);
        ASSERT_NE (paintedColours, nullptr);
        EXPECT_LT (paintmeasures::meanReducedLabDifference (*colourful, *paintedColours, 32), stylized ? 30.0 : 13.0);
        // No ground shows through as dark holes where the photo is bright.
        const auto holes = paintmeasures::measureHoles (*colourful, *paintedColours);
        ASSERT_GT (holes.brightPixels, 1000);
        EXPECT_LT (holes.share, 0.001) << holes.holes << " dark holes over " << holes.brightPixels << " bright pixels";
    }
}
INSTANTIATE_TEST_SUITE_P (Shards, ShippedStyleLooks, ::testing::Range (0, lookShards));
#endif
