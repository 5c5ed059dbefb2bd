// The built-in presets' thumbnails in the bundle the build draws: every preset's
// own painting of one sample picture, told apart from the others and from the
// picture itself, and painted the same way every time.

#include "tests/support/BuildPaths.h"

#include "app/shell/ApplicationPrototypes.h"
#include "content/BuiltinPresetCatalogue.h"
#include "content/BuiltinPresetPainter.h"
#include "core/formats/ContentBundle.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "finishing/FinishingRegistration.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerRegistry.h"
#include "platform/AppEnvironment.h"
#include "presets/browser/PresetContainer.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#ifndef VELMORIA_TEST_CONTENT_BUNDLE
 #error "the build passes the generated bundle's path"
#endif

namespace
{
    /** Serves the bundle the build drew as the program's content bundle. */
    class BuiltBundle : public AppEnvironmentDelegate
    {
    public:
        std::unique_ptr<juce::InputStream> openContentBundleStream() const override
        {
            return std::make_unique<juce::FileInputStream> (juce::File (VELMORIA_TEST_CONTENT_BUNDLE));
        }
    };

    /** Mean absolute difference of two same-sized pictures over R, G and B, in
        levels of 255; a large value when the sizes differ. */
    double meanDifference (const juce::Image& a, const juce::Image& b)
    {
        if (! a.isValid() || a.getBounds() != b.getBounds())
            return 1.0e9;
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
        double sum = 0.0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const juce::Colour ca = pa.getPixelColour (x, y), cb = pb.getPixelColour (x, y);
                sum += std::abs ((int) ca.getRed() - (int) cb.getRed()) + std::abs ((int) ca.getGreen() - (int) cb.getGreen())
                     + std::abs ((int) ca.getBlue() - (int) cb.getBlue());
            }
        return sum / (3.0 * a.getWidth() * a.getHeight());
    }

    class BuiltinPresetThumbnails : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            framework() = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
            AppEnvironment::setDelegate (&bundle());
            ContentBundle::loadBundleIndex();
            registerApplicationPrototypes();
        }

        static void TearDownTestSuite()
        {
            shutdownFinishingLayers();
            clearLayerPrototypes();
            AppEnvironment::setDelegate (nullptr);
            ContentBundle::loadBundleIndex();
            framework().reset();
        }

        static BuiltBundle& bundle()
        {
            static BuiltBundle b;
            return b;
        }

        static std::unique_ptr<juce::ScopedJuceInitialiser_GUI>& framework()
        {
            static std::unique_ptr<juce::ScopedJuceInitialiser_GUI> f;
            return f;
        }

        /** The thumbnail stored in the bundle for the preset; invalid when absent. */
        static juce::Image storedThumbnail (const BuiltinPresetSpec& spec)
        {
            const auto bytes = ContentBundle::readBundleEntry (spec.category, juce::String (spec.name) + ".pre");
            return bytes.has_value() ? PresetContainer::readThumbnail (bytes->getData(), bytes->getSize()) : juce::Image();
        }

        static juce::File shippedStacks() { return juce::File (VELMORIA_TEST_SHIPPED_STACKS); }
    };
}

// Each thumbnail is its own preset's painting, told apart at the size the preset
// bar shows it (about 80 pixels, where fine grain no longer shows): from every
// other preset's, and from the unpainted sample. The build's closest pair
// differs by about 5.7 levels and the least painted thumbnail by 11.4;
// thumbnails left unpainted (no GL while building), or presets whose own changes
// were lost on the way to their shared style, differ by 0.
TEST_F (BuiltinPresetThumbnails, EveryPresetsThumbnailDiffersFromTheOthersAndFromTheSample)
{
    constexpr int kBarSize = 80;
    constexpr double kLeastBetweenPresets = 4.0;
    constexpr double kLeastFromSample = 8.0;
    const auto atBarSize = [] (const juce::Image& image)
    {
        return image.convertedToFormat (juce::Image::RGB).rescaled (kBarSize, kBarSize, juce::Graphics::highResamplingQuality);
    };

    const auto catalogue = builtinPresetCatalogue();
    ASSERT_EQ (catalogue.size(), 14u);
    const BuiltinPresetPainter painter (shippedStacks());
    const juce::Image sample = atBarSize (toJuceImage (painter.getSamplePicture()));

    std::vector<juce::Image> thumbnails;
    for (const auto& spec : catalogue)
    {
        const juce::Image stored = storedThumbnail (spec);
        ASSERT_EQ (stored.getWidth(), PresetContainer::kThumbnailSide) << spec.category << "/" << spec.name;
        ASSERT_EQ (stored.getHeight(), PresetContainer::kThumbnailSide) << spec.name;
        thumbnails.push_back (atBarSize (stored));
        EXPECT_GT (meanDifference (thumbnails.back(), sample), kLeastFromSample) << spec.name;
    }
    for (size_t i = 0; i < thumbnails.size(); ++i)
        for (size_t j = i + 1; j < thumbnails.size(); ++j)
            EXPECT_GT (meanDifference (thumbnails[i], thumbnails[j]), kLeastBetweenPresets)
                << catalogue[i].name << " / " << catalogue[j].name;
}

// The same preset painted twice gives the same bytes, and the bundle holds what
// the painter paints (with a tolerance well below the closest pair of presets:
// the sanitizer build reads the bundle its Release build drew with another
// compiler).
TEST_F (BuiltinPresetThumbnails, APresetPaintsTheSameBytesEveryTimeAndAsTheBundleHoldsIt)
{
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
    const auto catalogue = builtinPresetCatalogue();
    const auto spec = std::find_if (catalogue.begin(), catalogue.end(), [] (const BuiltinPresetSpec& s)
                                    { return juce::String (s.name) == "Patches"; });
    ASSERT_NE (spec, catalogue.end());

    const BuiltinPresetPainter painter (shippedStacks());
    const BuiltinPresetPainter::Preset first = painter.paint (*spec, true);
    ASSERT_TRUE (first.error.isEmpty()) << first.error;
    const BuiltinPresetPainter::Preset second = BuiltinPresetPainter (shippedStacks()).paint (*spec, true);
    ASSERT_TRUE (second.error.isEmpty()) << second.error;
    EXPECT_TRUE (first.thumbnail->equals (*second.thumbnail));
    EXPECT_EQ (first.thumbnailJpeg, second.thumbnailJpeg);
    EXPECT_EQ (first.container, second.container);

    const juce::Image painted = PresetContainer::readThumbnail (first.container.getData(), first.container.getSize());
    EXPECT_LT (meanDifference (painted, storedThumbnail (*spec)), 3.0);

    // Unpainted, the thumbnail is the sample picture itself.
    const BuiltinPresetPainter::Preset plain = painter.paint (*spec, false);
    ASSERT_TRUE (plain.error.isEmpty()) << plain.error;
    EXPECT_TRUE (plain.thumbnail->equals (painter.getSamplePicture()));
}

// A preset naming a style that is not shipped makes nothing and says why.
TEST_F (BuiltinPresetThumbnails, AMissingShippedStyleMakesNoPreset)
{
    const BuiltinPresetPainter painter (shippedStacks());
    const BuiltinPresetSpec missing { "Impression", "Nowhere", "no-such-style", nullptr };
    const BuiltinPresetPainter::Preset made = painter.paint (missing, false);
    EXPECT_TRUE (made.error.contains ("no-such-style"));
    EXPECT_TRUE (made.container.isEmpty());
}
