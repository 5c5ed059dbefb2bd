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

    /** The drawn portrait of the face fixture: a 320 x 400 photo with a face of width 150. */
    inline facefixture::FacePlacement portraitFace() { return { 160, 170, 150 }; }

    inline SxRef<SxImageRgbaBytes> portraitPhoto()
    {
        return facefixture::drawFacePhoto (320, 400, portraitFace());
    }

    /** The face box of the drawn portrait, in its pixels. */
    inline PixelRect portraitFaceBox()
    {
        const auto f = portraitFace();
        const float half = (float) f.width * 0.5f;
        return { (float) f.centreX - half, (float) f.centreY - half * 1.25f, (float) f.centreX + half, (float) f.centreY + half * 1.25f };
    }

    /** Analyses fixed by the test: an elliptic subject mask around the face and
        the face box for the portrait; nothing for other photos. */
    inline RecipeRegenerationServices fixedServices (bool portrait)
    {
        RecipeRegenerationServices services;
        services.subjectMask = [portrait] (const SxImageRgbaBytes& source, bool) -> SxRef<SxImageAlphaByte>
        {
            if (! portrait)
                return {};
            auto mask = sxAdopt (SxImageAlphaByte::createBlank (source.width, source.height));
            const auto box = portraitFaceBox();
            const float cx = (box.left + box.right) * 0.5f, cy = (box.top + box.bottom) * 0.5f + 40.0f;
            const float rx = (box.right - box.left) * 0.8f, ry = (box.bottom - box.top) * 1.1f;
            for (int y = 0; y < source.height; ++y)
                for (int x = 0; x < source.width; ++x)
                {
                    const float dx = ((float) x - cx) / rx, dy = ((float) y - cy) / ry;
                    mask->pixels[(size_t) y * (size_t) source.width + (size_t) x] = dx * dx + dy * dy <= 1.0f ? 255 : 0;
                }
            return mask;
        };
        services.faces = [portrait] (const SxImageRgbaBytes&) -> std::vector<PixelRect>
        {
            if (! portrait)
                return {};
            return { portraitFaceBox() };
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
