#pragma once

#include "tests/support/BuildPaths.h"
#include "LayerFakes.h"

#include "layers/LayerRegistry.h"
#include "layers/effect/VelmoriaEffect.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileLoading.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "imaging/fields/StrokeFields.h"
#include "platform/AppEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

/* A document for painting-effect renders: a photo of Debian's mate-backgrounds
   scaled to a small working size, the built content bundle, an owner that hands
   out the working image and a stack whose render scale follows the photo. */

/** The content bundle the build draws, handed to the reader through the environment. */
class BuiltContentBundle : public AppEnvironmentDelegate
{
public:
    std::unique_ptr<juce::InputStream> openContentBundleStream() const override
    {
       #ifdef VELMORIA_TEST_CONTENT_BUNDLE
        return std::make_unique<juce::FileInputStream> (juce::File (VELMORIA_TEST_CONTENT_BUNDLE));
       #else
        return std::make_unique<juce::MemoryInputStream> (nullptr, 0, false);
       #endif
    }

    /** Installs the bundle (once per process) and reads its index. */
    static void install()
    {
        static BuiltContentBundle bundle;
        AppEnvironment::setDelegate (&bundle);
        ContentBundle::loadBundleIndex();
    }
};

/** The photo in the file, its long side scaled to longSide; null when it can't be read. */
inline SxRef<SxImageRgbaBytes> loadScaledPhoto (const juce::File& file, int longSide)
{
    SxRef<SxImageRgbaBytes> photo (file.existsAsFile() ? loadImageFile (file) : nullptr);
    if (photo == nullptr || photo->width < 1 || photo->height < 1)
        return {};
    const float k = (float) longSide / (float) std::max (photo->width, photo->height);
    const int w = std::max (1, juce::roundToInt ((float) photo->width * k));
    const int h = std::max (1, juce::roundToInt ((float) photo->height * k));
    SxRef<SxImageRgbaBytes> scaled (SxImageRgbaBytes::createBlank (w, h));
    scaled->drawScaled (*photo, photo->getPixelRect(), scaled->getPixelRect(), 3);
    return scaled;
}

/** A nature photo of mate-backgrounds, its long side scaled to longSide; null when
    the package is missing. */
inline SxRef<SxImageRgbaBytes> loadNaturePhoto (const juce::String& name, int longSide)
{
    return loadScaledPhoto (juce::File ("/usr/share/backgrounds/mate/nature/" + name), longSide);
}

/** A nature photo as loadNaturePhoto gives it, decoded once per process and size;
    the stroke fields are built from it (as the main component does when a photo is
    set up) whenever they are missing. Every size has the photo's aspect, so one set
    of fields serves them all (lookups scale positions into the fields). */
inline SxRef<SxImageRgbaBytes> cachedNaturePhoto (int longSide)
{
    static std::map<int, SxRef<SxImageRgbaBytes>> photos;
    auto& photo = photos[longSide];
    if (photo == nullptr)
        photo = loadNaturePhoto ("Garden.jpg", longSide);
    if (photo == nullptr)
        return {};
    if (strokeAngleField == nullptr)
        rebuildStrokeFields (*photo);
    return SxRef<SxImageRgbaBytes> (photo->clone());
}

/** Renders over a nature photo with the built bundle: the test is skipped without GL
    or without the photo at the side given; the registered prototypes are cleared after it. */
class NaturePhotoPaintingTest : public ::testing::Test
{
protected:
    explicit NaturePhotoPaintingTest (int photoSideToLoad = 256) : checkedSide (photoSideToLoad) {}

    void SetUp() override
    {
        if (! GPUImageOpenGLESContext::isGpuAvailable())
            GTEST_SKIP() << "no GL context";
        BuiltContentBundle::install();
        if (cachedNaturePhoto (checkedSide) == nullptr)
            GTEST_SKIP() << "mate-backgrounds is not installed";
    }

    void TearDown() override
    {
        clearLayerPrototypes();
    }

private:
    int checkedSide;
};

/** The number of pixels whose colour differs in any channel by more than the tolerance. */
inline int countDifferent (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, int tolerance = 0)
{
    int n = 0;
    for (size_t i = 0; i < a.getPixelCount(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs ((int) ((a.pixels[i] >> shift) & 0xffu) - (int) ((b.pixels[i] >> shift) & 0xffu)) > tolerance)
            {
                ++n;
                break;
            }
    return n;
}

/** Installs a host whose brush reference (the working image's bound) is a square of
    the given span, for the scope. */
class ScopedWorkingSizeHost : public FakeHost
{
public:
    explicit ScopedWorkingSizeHost (float spanIn) : span (spanIn)   { setLayerHost (this); }
    ~ScopedWorkingSizeHost() override                               { setLayerHost (nullptr); }
    PixelRect getBrushReferenceBounds() const override             { return { 0.0f, 0.0f, span, span }; }
    float span;
};

/** The owner and the stack of one document. */
class PaintingScene : public LayerCallback, public LayerManagerCallback
{
public:
    explicit PaintingScene (SxRef<SxImageRgbaBytes> photoIn) : photo (std::move (photoIn))
    {
        manager.setCallback (this);
        manager.addLayer (new FakeBaseLayer (photo.get()));
    }

    ~PaintingScene() override
    {
        manager.clearLayers (true, true);
    }

    /** Adds the effect (the stack owns it) with this scene as its owner. */
    template <typename Effect>
    Effect* add (std::unique_ptr<Effect> effect)
    {
        auto* raw = effect.release();
        raw->visitOwner (this);
        manager.addLayer (raw);
        return raw;
    }

    /** Composites the whole stack; the caller owns the copy. */
    SxRef<SxImageRgbaBytes> render()
    {
        auto* result = manager.renderComposite (nullptr, false, false);
        return SxRef<SxImageRgbaBytes> (result != nullptr ? result->clone() : nullptr);
    }

    SxImageRgbaBytes* getWorkingImage() override            { return photo.get(); }
    void repaintCanvas() override {}
    void pushUndoState() override                           { ++undoSnapshots; }
    void selectTool (LayerTool*) override {}
    void renderNeeded (bool, const PixelRect*) override {}
    float getRenderScale() override
    {
        return photo != nullptr ? (float) std::max (photo->width, photo->height) / 1024.0f : 1.0f;
    }

    SxRef<SxImageRgbaBytes> photo;
    LayerManager manager;
    int undoSnapshots = 0;
};
