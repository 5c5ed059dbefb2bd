// The default style on faces, in the window and through scripts/paint.sh with the
// real program: the faces the program finds in a new photo get a pass of fine
// detail dabs, which keeps the eyes and the mouth close to the photo and leaves the
// rest of the painting as it was; a photo without a face paints the same bytes as
// without the pass.

#include "PaintScriptFolders.h"
#include "app/shell/document/DefaultLayerStack.h"
#include "PresetShellWindowTest.h"
#include "tests/presets/FaceFixture.h"

#include "tests/support/BuildPaths.h"
#include "app/shell/ApplicationPrototypes.h"
#include "app/shell/FaceDetailPass.h"
#include "app/shell/GenericAppComponent.h"
#include "app/shell/document/StaticImageLayer.h"
#include "core/formats/ImageFileLoading.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/effect/SelectiveMaskState.h"
#include "layers/mask/DensityBandList.h"
#include "layers/mask/ImageStamp.h"
#include "presets/analysis/ModelFiles.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>

#if defined (VELMORIA_PROGRAM_PATH) && defined (VELMORIA_SOURCE_ROOT) && defined (VELMORIA_TEST_CONTENT_BUNDLE) \
    && defined (VELMORIA_SHIPPED_STACKS_DIR)

using namespace facefixture;

namespace
{
    const char* const kStackFileName = "Quor Velmoria Studio_DefaultLayerSettings.plist";

    /** The program that paints: the one VELMORIA_LOOK_PROGRAM names when set (the
        Release program under the sanitizer build), else this build's. */
    juce::File paintingProgram()
    {
        if (const char* named = std::getenv ("VELMORIA_LOOK_PROGRAM"))
            if (juce::File (named).existsAsFile())
                return juce::File (named);
        return juce::File (VELMORIA_PROGRAM_PATH);
    }

    /** The shipped default stack written to the file with its face pass left out;
        false when the stack holds no face pass or can't be rewritten. */
    bool writeStackWithoutFacePass (const juce::File& target)
    {
        registerApplicationPrototypes();
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsBinary;
        juce::PropertiesFile shipped (juce::File (VELMORIA_SHIPPED_STACKS_DIR).getChildFile (kStackFileName), options);
        LayerManager stack;
        stack.addLayer (new StaticImageLayer());
        bool ok = stack.loadLayers (DefaultLayerStack::read (shipped), nullptr, nullptr, false) == 0;
        int passes = 0;
        for (Layer* layer : stack.getLayers())
            if (layer != nullptr && FaceDetailPass::isFaceDetailPass (*layer))
            {
                stack.deleteLayer (layer);
                ++passes;
                break;
            }
        juce::PropertiesFile file (target, options);
        ok = ok && passes == 1 && DefaultLayerStack::write (stack, file);
        stack.clearLayers (true, true);
        clearLayerPrototypes();
        return ok;
    }

    /** A build folder for paint.sh whose default stack is the shipped one or the
        shipped one without its face pass. */
    struct FaceScriptFolders : PaintScriptFolders
    {
        FaceScriptFolders()
            : PaintScriptFolders ("paintfaces", paintingProgram(), juce::File (VELMORIA_TEST_CONTENT_BUNDLE), {})
        {
        }

        bool useShippedStack()
        {
            return juce::File (VELMORIA_SHIPPED_STACKS_DIR).getChildFile (kStackFileName).copyFileTo (stackFile());
        }
        bool useStackWithoutFacePass()   { return writeStackWithoutFacePass (stackFile()); }
        juce::File stackFile() const     { return build.getChildFile ("shipped").getChildFile (kStackFileName); }
    };

    SxRef<SxImageRgbaBytes> paint (const juce::File& photo, const juce::File& painting)
    {
        const auto run = runPaintScript (juce::File (VELMORIA_SOURCE_ROOT),
                                         { photo.getFullPathName(), painting.getFullPathName() });
        if (run.exitCode != 0)
        {
            ADD_FAILURE() << "paint.sh ended with " << run.exitCode << ": " << run.output;
            return {};
        }
        return sxAdopt (loadImageFile (painting));
    }

    /** The mean difference of the colour bytes of two images of one size over the
        rectangle (0..255). */
    double meanDifference (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, int x0, int y0, int x1, int y1)
    {
        double sum = 0.0;
        long long n = 0;
        for (int y = std::max (0, y0); y < std::min (a.height, y1); ++y)
            for (int x = std::max (0, x0); x < std::min (a.width, x1); ++x)
            {
                const auto p = a.getPixel (x, y), q = b.getPixel (x, y);
                sum += std::abs ((int) PackedArgb::getRed (p) - (int) PackedArgb::getRed (q))
                     + std::abs ((int) PackedArgb::getGreen (p) - (int) PackedArgb::getGreen (q))
                     + std::abs ((int) PackedArgb::getBlue (p) - (int) PackedArgb::getBlue (q));
                n += 3;
            }
        return n > 0 ? sum / (double) n : 0.0;
    }

    class FacePainting : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! GPUImageOpenGLESContext::isGpuAvailable())
                GTEST_SKIP() << "no GL context";
            if (! juce::File (ModelFiles::kSystemCascadeFolder).getChildFile (ModelFiles::kFaceCascadeFileName).existsAsFile())
                GTEST_SKIP() << "opencv-data is not installed";
        }
    };
}

namespace
{
    /** The window opening the drawn face with no stored default layers: the shipped
        default stack comes in, and its masks are made for the photo. */
    class FaceWindow : public PresetShellWindowTest
    {
    protected:
        FaceWindow() : PresetShellWindowTest ("facewindow") {}
        static constexpr FacePlacement face { 300, 230, 160 };
        SxRef<SxImageRgbaBytes> firstPhoto() override { return drawFacePhoto (600, 450, face); }
    };
}

TEST_F (FaceWindow, ANewPhotoGetsTheDefaultStylesFacePassOverItsFace)
{
    if (! juce::File (ModelFiles::kSystemCascadeFolder).getChildFile (ModelFiles::kFaceCascadeFileName).existsAsFile())
        GTEST_SKIP() << "opencv-data is not installed";
    Layer* pass = nullptr;
    for (Layer* layer : stack().getLayers())
        if (layer != nullptr && FaceDetailPass::isFaceDetailPass (*layer))
            pass = layer;
    ASSERT_NE (pass, nullptr) << "the shipped default stack has no face pass";
    auto& selective = dynamic_cast<VelmoriaEffect&> (*pass).getSelectiveMask();
    EXPECT_EQ (selective.recipe.sourceStamp, computeImageStamp (component->getWorkingImage()));
    ASSERT_GE (selective.densityBands.size(), 2u);

    // The pass paints over the face's middle (eyes, nose, mouth) and nowhere far from it.
    // (The window's working image is the photo scaled to its canvas.)
    const auto* working = component->getWorkingImage();
    ASSERT_NE (working, nullptr);
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (working->width, working->height));
    renderDensityBands (selective.densityBands, *mask);
    const auto at = [&] (cv::Point p)
    {
        const int x = std::min (working->width - 1, p.x * working->width / 600);
        const int y = std::min (working->height - 1, p.y * working->height / 450);
        return (int) mask->pixels[(size_t) y * (size_t) mask->width + (size_t) x];
    };
    for (const cv::Point p : { leftEye (face), rightEye (face), mouth (face), cv::Point (face.centreX, face.centreY) })
        EXPECT_GE (at (p), 200) << p.x << ", " << p.y;
    for (const cv::Point p : { cv::Point (20, 20), cv::Point (580, 430), cv::Point (face.centreX + face.width, face.centreY) })
        EXPECT_EQ (at (p), 0) << p.x << ", " << p.y;
}

TEST_F (FacePainting, TheDefaultStyleKeepsEyesAndMouthAndLeavesTheRestAsItWas)
{
    FaceScriptFolders folders;
    const FacePlacement face { 330, 250, 170 };
    const auto photo = drawFacePhoto (640, 480, face);
    const auto photoFile = folders.root.getChildFile ("face.png");
    ASSERT_TRUE (saveImageFile (*photo, photoFile, {}));

    ASSERT_TRUE (folders.useShippedStack());
    const auto withPass = paint (photoFile, folders.root.getChildFile ("with.png"));
    ASSERT_TRUE (folders.useStackWithoutFacePass());
    const auto without = paint (photoFile, folders.root.getChildFile ("without.png"));
    ASSERT_NE (withPass, nullptr);
    ASSERT_NE (without, nullptr);
    ASSERT_EQ (withPass->width, 640);
    ASSERT_EQ (without->width, 640);

    // Each feature's box: the eyes with their sockets and pupils, the mouth; the
    // fine dabs keep them far closer to the photo than the broad strokes do.
    const int u = face.width;
    struct Feature { const char* name; cv::Point at; int halfWidth, halfHeight; };
    const Feature features[] = { { "left eye", leftEye (face), u * 16 / 96, u * 9 / 96 },
                                 { "right eye", rightEye (face), u * 16 / 96, u * 9 / 96 },
                                 { "mouth", mouth (face), u * 20 / 96, u * 8 / 96 } };
    for (const auto& f : features)
    {
        SCOPED_TRACE (f.name);
        const int x0 = f.at.x - f.halfWidth, x1 = f.at.x + f.halfWidth, y0 = f.at.y - f.halfHeight, y1 = f.at.y + f.halfHeight;
        const double finer = meanDifference (*photo, *withPass, x0, y0, x1, y1);
        const double broad = meanDifference (*photo, *without, x0, y0, x1, y1);
        EXPECT_LT (finer, broad * 0.8) << "with the face pass " << finer << ", without " << broad;
    }

    // Away from the face (beyond the oval's reach and a dab's length) the painting is
    // the one without the pass, byte for byte.
    long long compared = 0, changed = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
        {
            const double dx = (x - face.centreX) / (0.75 * u), dy = (y - face.centreY) / (0.95 * u);
            if (dx * dx + dy * dy < 1.0)
                continue;
            ++compared;
            changed += withPass->getPixel (x, y) != without->getPixel (x, y) ? 1 : 0;
        }
    ASSERT_GT (compared, 200000);
    EXPECT_EQ (changed, 0) << "pixels changed away from the face";
}

TEST_F (FacePainting, APhotoWithoutAFacePaintsTheSameBytesAsWithoutTheFacePass)
{
    FaceScriptFolders folders;
    // Soft hills of colour under a sky, with a few dark trunks: edges and texture
    // for the strokes, nothing the cascade takes for a face.
    auto photo = sxAdopt (SxImageRgbaBytes::createBlank (600, 400));
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
        {
            const float u = (float) x / 600.0f, v = (float) y / 400.0f;
            const float ridge = 0.45f + 0.08f * std::sin (u * 9.0f) + 0.04f * std::sin (u * 23.0f + 1.0f);
            auto c = v < ridge ? juce::Colour::fromHSV (0.58f, 0.45f - 0.3f * v, 0.95f - 0.3f * v, 1.0f)
                               : juce::Colour::fromHSV (0.22f + 0.1f * u, 0.7f, 0.35f + 0.4f * (1.0f - v), 1.0f);
            if (v > ridge && std::fmod (u * 7.0f, 1.0f) < 0.025f)
                c = juce::Colour (40, 30, 22);
            photo->setPixel (PackedArgb::fromArgb (255, c.getRed(), c.getGreen(), c.getBlue()), x, y);
        }
    const auto photoFile = folders.root.getChildFile ("hills.png");
    ASSERT_TRUE (saveImageFile (*photo, photoFile, {}));

    ASSERT_TRUE (folders.useShippedStack());
    const auto withPass = folders.root.getChildFile ("with.png");
    ASSERT_NE (paint (photoFile, withPass), nullptr);
    ASSERT_TRUE (folders.useStackWithoutFacePass());
    const auto without = folders.root.getChildFile ("without.png");
    ASSERT_NE (paint (photoFile, without), nullptr);

    juce::MemoryBlock a, b;
    ASSERT_TRUE (withPass.loadFileAsData (a));
    ASSERT_TRUE (without.loadFileAsData (b));
    EXPECT_TRUE (a == b) << "the face pass changed a photo without a face";
}
#endif
