#include "app/shell/FaceDetailPass.h"

#include "effects/finedetail/MacchiaDetailEffect.h"
#include "layers/LayerRegistry.h"
#include "layers/effect/SelectiveMaskState.h"

namespace FaceDetailPass
{
    void chooseLook (MacchiaDetailEffect& pass)
    {
        // No name of its own: the layer list and the panel's header both show the
        // effect's name.
        pass.name.clear();
        pass.look.strokeFillStyle = 2;
        pass.look.conformToMask = false;
        pass.look.hueShift = 0.0f;
        pass.look.mVariation = 0.35f;
        pass.look.canvasDepth = 0.15f;
        pass.look.detailBrushSize = 0.15f;
        pass.look.seed = 7.0f;
        pass.look.overlayTextureFileName = "Artistic_01";
        pass.impressionism.bristleCanvasStyle = 9;
        pass.macchia.randomizedFoundationDensity = 2.0f;
        pass.resetChainTuning();
        pass.macchia.tuneChainFusion = 0.65f;
        pass.macchia.tuneDepthFusion = 0.6f;
        pass.macchia.castShadowSoftness = 0.5f;
        pass.applyWetShadowDefaults();
        // The finest detail dab the family paints: eyes, lids and the mouth's line
        // keep their shape at the sizes a face has in a portrait.
        pass.look.mBrushSize = 0.03f;
        // The detail pass's own relief, flattened as faces are in the recipes.
        pass.look.bristleDepth = 0.18f * 0.55f;
        pass.opacity = 1.0f;
        // Fixes the values every detail pass shares (low gloss and shadow, the
        // photo's colours, no bristle canvas, wetness 0.1).
        pass.enforceDetailSettings();

        auto& mask = pass.getSelectiveMask();
        mask.clearSelection();
        mask.recipe.mode = kFaceBandsRecipe;
    }

    std::unique_ptr<Layer> create()
    {
        auto layer = createLayerByClassName ("MacchiaDetailEffect");
        auto* pass = dynamic_cast<MacchiaDetailEffect*> (layer.get());
        if (pass == nullptr)
            return nullptr;
        chooseLook (*pass);
        return layer;
    }

    bool isFaceDetailPass (const Layer& layer)
    {
        auto* pass = dynamic_cast<const MacchiaDetailEffect*> (&layer);
        return pass != nullptr && const_cast<MacchiaDetailEffect*> (pass)->getSelectiveMask().recipe.mode == kFaceBandsRecipe;
    }
}
