#include "tests/layers/LookMovedWhilePainting.h"

#include "optional/imaging/DormantEffectRegistration.h"
#include "optional/imaging/formflow/FormFlowEffect.h"
#include "layers/LayerRegistry.h"

/* The dormant painting effects keep looks of their own beside the family's (the form
   flow's and the adaptive oil's settling, Glaze D's bristles): each paints the look it
   started with while every value it saves is moved under it. */

namespace
{
    /** A new instance of the prototype with the look drawn from the seed, painting the
        whole picture at full opacity. */
    std::unique_ptr<VelmoriaEffect> drawnLook (const VelmoriaEffect& prototype, int seed, float strokeSeed)
    {
        seedSystemRandom (seed);
        seedSharedRandom (seed);
        auto layer = prototype.createInstance();
        layer->randomize();
        std::unique_ptr<VelmoriaEffect> effect (dynamic_cast<VelmoriaEffect*> (layer.release()));
        effect->look.seed = strokeSeed;
        effect->look.strokeFillStyle = 0;
        effect->opacity = 1.0f;
        return effect;
    }

    class DormantHeldLook : public NaturePhotoPaintingTest
    {
    };
}

TEST_F (DormantHeldLook, EveryDormantEffectPaintsTheLookItStartedWithWhateverMovesWhileItPaints)
{
    clearLayerPrototypes();
    registerDormantEffects();
    int painted = 0;
    for (auto* prototype : getLayerPrototypes())
    {
        const auto* effect = dynamic_cast<const VelmoriaEffect*> (prototype);
        // The brush preview writer paints its previews, not the photo.
        if (effect == nullptr || getLayerClassName (*prototype) == "InternalBrushImageSaveEffect")
            continue;
        SCOPED_TRACE (getLayerClassName (*prototype).toStdString());
        expectPaintsTheLookItStartedWith ([effect] { return drawnLook (*effect, 20240517, 7.0f); },
                                          [effect] { return drawnLook (*effect, 77031, 29.0f); }, 256);
        ++painted;
    }
    EXPECT_GE (painted, 5);
    clearLayerPrototypes();
}

TEST_F (DormantHeldLook, ALoadWhileARenderHoldsItsCopyKeepsTheLoadedPassCount)
{
    // Form Flow rounds its settle pass count as it loads: a load that comes while a
    // render holds its copy rounds the value loaded, not the copy's.
    FormFlowEffect source;
    source.formFlow.formPasses = 7.0f;
    SxPropertySet stored;
    source.saveSettings (stored, nullptr);

    PaintingScene scene (cachedNaturePhoto (128));
    auto* effect = scene.add (std::make_unique<FormFlowEffect>());
    ASSERT_EQ (effect->formFlow.formPasses, 4.0f);
    auto* hand = new MidRenderHand;
    effect->addSubLayer (hand);
    hand->move = [effect, &stored] { effect->loadSettings (stored, nullptr); };
    ASSERT_NE (scene.render(), nullptr);
    EXPECT_EQ (hand->move, nullptr) << "the render never made its colour source";
    EXPECT_EQ (effect->formFlow.formPasses, 7.0f);
}
