#include "NaturePhotoRender.h"

#include "effects/BrushEffectRegistration.h"
#include "effects/PaintingEffectRegistration.h"
#include "finishing/FinishingRegistration.h"
#include "layers/LayerRegistry.h"

#include "core/system/SharedRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <cstdio>
#include <map>

/* A picture larger than the GL's largest texture is painted tile by tile. Every
   registered painting effect paints (nearly) the same bytes when its dabs are drawn in
   64 px tiles as when they are drawn in one pass: a few pixels may round the other way
   where a tile places a dab's corners relative to its own origin. The table names the
   effects whose passes still read the whole picture (relief, shading, wet paint) and
   how many pixels of the 40,960 (the 256 x 160 photo) they may differ in, so that
   none grows worse. */

namespace
{
    constexpr int kSide = 256;
    constexpr int kTile = 64;

    /** Sets the GL's texture limit, which the dab renderers cut their targets by, for a scope. */
    struct ScopedTextureLimit
    {
        explicit ScopedTextureLimit (int limit) : saved (maxTextureSize) { maxTextureSize = limit; }
        ~ScopedTextureLimit() { maxTextureSize = saved; }
        int saved;
    };

    class TiledEffectRender : public NaturePhotoRender
    {
    protected:
        void TearDown() override
        {
            NaturePhotoRender::TearDown();
            clearStrokeFields();
        }

        /** The effect's look drawn from fixed seeds over the whole picture, rendered with
            the dab renderers' tile edge given (0: the GL's own). */
        static SxRef<SxImageRgbaBytes> paint (const VelmoriaEffect& prototype, int tile)
        {
            ScopedTextureLimit limit (tile > 0 ? tile + 96 : maxTextureSize);
            PaintingScene scene (cachedNaturePhoto (kSide));
            scene.add (seededEffect (prototype));
            seedSystemRandom (99);
            seedSharedRandom (99);
            return scene.render();
        }
    };
}

TEST_F (TiledEffectRender, EveryEffectPaintsTheSameBytesInTiles)
{
    clearLayerPrototypes();
    registerFinishingLayerPrototypes();
    registerPaintingEffectPrototypes();
    registerBrushEffectPrototypes();
    storeMaxTextureSize();
    // Effects not named: at most 1 % of the pixels differ, and at most 32 by more than one step.
    const std::map<juce::String, int> stillDiffering {
        { "ImpressionEffect", 280 }, { "GlazeEffect", 80 }, { "OilDetailEffect", 420 },
    };
    // The petal dabs' quads are cut to where their brush draws: where a cut edge runs
    // through a pixel's centre, a tile's rounding may take in the pixel the one pass
    // leaves out, a step of what the brush lays there.
    const std::map<juce::String, int> moreBeyondOne { { "PetalStrokeEffect", 48 } };
    for (auto* prototype : getLayerPrototypes())
    {
        const auto* effect = dynamic_cast<const VelmoriaEffect*> (prototype);
        if (effect == nullptr)
            continue;
        const auto name = getLayerClassName (*prototype);
        SCOPED_TRACE (name.toStdString());
        const auto whole = paint (*effect, 0);
        const auto tiled = paint (*effect, kTile);
        ASSERT_TRUE (whole != nullptr && tiled != nullptr);
        const int differ = countDifferent (*whole, *tiled, 0), beyondOne = countDifferent (*whole, *tiled, 1);
        std::printf ("%-24s %6d differ, %6d by more than one step\n", name.toRawUTF8(), differ, beyondOne);
        const auto known = stillDiffering.find (name);
        if (known != stillDiffering.end())
        {
            EXPECT_LE (differ, known->second);
            continue;
        }
        EXPECT_LE (differ, (int) whole->getPixelCount() / 100);
        const auto more = moreBeyondOne.find (name);
        EXPECT_LE (beyondOne, more != moreBeyondOne.end() ? more->second : 32);
    }
}
