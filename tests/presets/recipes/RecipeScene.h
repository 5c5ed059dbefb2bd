#pragma once

#include "../../layers/PaintingScene.h"
#include "../FaceFixture.h"

#include "app/shell/ApplicationPrototypes.h"
#include "core/system/SharedRandom.h"
#include "layers/LayerRegistry.h"
#include "presets/recipes/BuiltinRecipes.h"
#include "presets/recipes/RecipeEffectFactory.h"
#include "presets/recipes/RecipeItemLoader.h"
#include "layers/effect/SelectiveMaskState.h"
#include "presets/recipes/RecipeMaskRegeneration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

/* Documents for the recipe engine's layers: a stack over a photo (PaintingScene),
   the registry of the program's layer classes, and the analyses the mask
   regeneration asks for, fixed by the test (no model files are needed). */

namespace recipetest
{
    /** A GL test over the program's layer classes and the built content bundle;
        skipped where there is no GL context. Each test fills the prototype registry
        and empties it again, so no test sees what another registered or cleared. */
    class RecipeLayerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! GPUImageOpenGLESContext::isGpuAvailable())
                GTEST_SKIP() << "no GL";
            BuiltContentBundle::install();
            registerApplicationPrototypes();
        }

        void TearDown() override   { clearLayerPrototypes(); }
    };

    inline RecipeLayerTarget targetOf (PaintingScene& scene)
    {
        RecipeLayerTarget target;
        target.stack = &scene.manager;
        target.owner = &scene;
        target.workingImage = scene.photo.get();
        target.maxLayerCount = 10;
        return target;
    }

    inline bool sameImages (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        return a.width == b.width && a.height == b.height
            && std::memcmp (a.pixels, b.pixels, a.getPixelCount() * sizeof (std::uint32_t)) == 0;
    }

    /** The drawn portrait of the face fixture: a 320 x 400 photo with a face of width 150,
        or the same picture drawn at another width (the height is 5/4 of it). */
    constexpr int portraitWidth = 320;

    /** Half the portrait's width (160 x 200, a face of width 75): for runs whose checks
        hold at any size (repeated bytes, fallbacks, coverage), at a quarter of the pixels. */
    constexpr int smallPortraitWidth = portraitWidth / 2;

    inline facefixture::FacePlacement portraitFace (int width = portraitWidth)
    {
        return { width / 2, width * 17 / 32, width * 15 / 32 };
    }

    inline SxRef<SxImageRgbaBytes> portraitPhoto (int width = portraitWidth)
    {
        return facefixture::drawFacePhoto (width, width * 5 / 4, portraitFace (width));
    }

    /** The face box of the drawn portrait of that width, in its pixels. */
    inline PixelRect portraitFaceBox (int width = portraitWidth)
    {
        const auto f = portraitFace (width);
        const float half = (float) f.width * 0.5f;
        return { (float) f.centreX - half, (float) f.centreY - half * 1.25f, (float) f.centreX + half, (float) f.centreY + half * 1.25f };
    }

    /** Analyses fixed by the test: an elliptic subject mask around the face and
        the face box for a portrait (of the width of the photo analysed); nothing for
        other photos. */
    inline RecipeRegenerationServices fixedServices (bool portrait)
    {
        RecipeRegenerationServices services;
        services.subjectMask = [portrait] (const SxImageRgbaBytes& source, bool) -> SxRef<SxImageAlphaByte>
        {
            if (! portrait)
                return {};
            auto mask = sxAdopt (SxImageAlphaByte::createBlank (source.width, source.height));
            const float k = (float) source.width / (float) portraitWidth;
            const auto box = portraitFaceBox (source.width);
            const float cx = (box.left + box.right) * 0.5f, cy = (box.top + box.bottom) * 0.5f + 40.0f * k;
            const float rx = (box.right - box.left) * 0.8f, ry = (box.bottom - box.top) * 1.1f;
            for (int y = 0; y < source.height; ++y)
                for (int x = 0; x < source.width; ++x)
                {
                    const float dx = ((float) x - cx) / rx, dy = ((float) y - cy) / ry;
                    mask->pixels[(size_t) y * (size_t) source.width + (size_t) x] = dx * dx + dy * dy <= 1.0f ? 255 : 0;
                }
            return mask;
        };
        services.faces = [portrait] (const SxImageRgbaBytes& source) -> std::vector<PixelRect>
        {
            if (! portrait)
                return {};
            return { portraitFaceBox (source.width) };
        };
        return services;
    }

    /** Loads a base recipe (and an overlay, when not -1) into the scene's stack as a
        mix does: the loaded layers, finishing layers folded into their hosts, the
        overlay's layers blended in, then the masks made for the photo. False when
        an item did not load. The program's layer classes must be registered
        (RecipeLayerTest). */
    inline bool applyRecipe (PaintingScene& scene, int base, int overlay, float blend,
                             const RecipeRegenerationServices& services)
    {
        RecipeItemLoadContext context;
        context.target = targetOf (scene);
        const auto& baseRecipe = builtinBaseRecipes().at ((size_t) base);
        context.baseName = baseRecipe.name;
        if (! buildRecipeItemLayers (context, baseRecipe.items, false))
            return false;
        if (overlay >= 0)
        {
            const auto& overlayRecipe = builtinOverlayRecipes().at ((size_t) overlay);
            context.overlayName = overlayRecipe.name;
            if (! buildRecipeItemLayers (context, overlayRecipe.items, true))
                return false;
        }

        std::vector<Layer*> list;
        for (auto& layer : context.createdLayers)
            list.push_back (layer.get());
        const auto folded = createFinishSubLayers (list);
        for (auto& layer : context.createdLayers)
        {
            if (std::find (folded.begin(), folded.end(), layer.get()) != folded.end())
                continue;
            const bool fromOverlay = std::find (context.overlayLayers.begin(), context.overlayLayers.end(), layer.get())
                                     != context.overlayLayers.end();
            if (fromOverlay)
                layer->opacity *= blend;
            scene.manager.addLayer (layer.release());
        }
        regenerateRecipeLayers (scene.manager, scene.photo.get(), nullptr, services);
        scene.manager.invalidateAll();
        return true;
    }
}
