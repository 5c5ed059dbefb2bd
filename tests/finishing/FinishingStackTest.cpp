/*
 * Builds a stack of three finishing layers over a sample photo, saves it to a property set and
 * loads that set into a second scene over the same photo. The two renders then have to match byte
 * for byte. The layer classes are registered first, because loading makes the layers again from
 * their stored class names, and saving and loading share one options object.
 */
#include "FinishingScene.h"

#include "finishing/FinishingRegistration.h"
#include "finishing/signature/SignatureMask.h"
#include "finishing/signature/VelmoriaSignatureLayer.h"
#include "finishing/stylize/StylizedColorEffect.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "layers/LayerRegistry.h"

TEST (FinishingStack, SavedStackIsRecreatedByClassNameAndRendersTheSamePixels)
{
    BuiltContentBundle::install();
    auto photo = cachedNaturePhoto (200);
    if (photo == nullptr)
        GTEST_SKIP() << "mate-backgrounds is not installed";
    registerFinishingLayerPrototypes();
    ASSERT_TRUE (isRegisteredLayerClassName ("StylizedColorEffect"));
    ASSERT_TRUE (isRegisteredLayerClassName ("VelmoriaSignatureLayer"));
    ASSERT_NE (createSubLayerByClassName ("StylizedColorSubLayer"), nullptr);
    // This stored name differs from the class it has to produce: a layer saved as
    // StylizedColorV4Effect must come back as a StylizedColorEffect.
    EXPECT_NE (dynamic_cast<StylizedColorEffect*> (createLayerByClassName ("StylizedColorV4Effect").get()), nullptr);

    // The scene takes over a clone, so photo itself stays unpainted for the second scene and for
    // the comparison at the end.
    PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
    auto* stylized = scene.add (std::make_unique<StylizedColorEffect>());
    stylized->chooseColorModeItem (5);   // Expressive Original
    stylized->settings.simplificationEnabled = true;
    stylized->settings.colorCount = 20.0f;
    stylized->opacity = 0.8f;
    auto* custom = scene.add (std::make_unique<StylizedColorEffect>());
    custom->chooseColorModeItem (8);
    custom->settings.strength = 0.5f;
    custom->opacity = 0.5f;
    auto* signature = scene.add (std::make_unique<VelmoriaSignatureLayer>());
    signature->settings.text = "Velmoria";
    signature->settings.currentSelectedFont = signatureFontItemId ("DejaVu Sans");
    signature->settings.sigColor = PackedArgb::fromArgb (255, 240, 230, 200);
    signature->settings.edgePlacement.createFromCentreScale ({ photo->width * 0.75f, photo->height * 0.85f },
                                                             { photo->width * 0.4f, photo->height * 0.15f }, 0.0);
    // Values apart from the defaults, so that the recreated stack shows it read them.
    signature->settings.mBrushSize = 0.25f;
    signature->settings.brushThickness = 0.5f;
    signature->settings.sigColorStrength = 0.875f;
    signature->settings.seed = 12.0f;

    LayerSaveOptions options;
    SxPropertySet set;
    scene.manager.saveLayers (set, &options);
    EXPECT_EQ (set.getValue ("ClassName1"), "StylizedColorEffect");
    EXPECT_EQ (set.getValue ("ClassName3"), "VelmoriaSignatureLayer");
    const auto original = scene.render();

    PaintingScene copy (SxRef<SxImageRgbaBytes> (photo->clone()));
    ASSERT_EQ (copy.manager.loadLayers (set, &copy, &options, false), 0);
    const auto layers = copy.manager.getLayers();
    // Three layers were added but four are expected, so index 0 is not one of them and the
    // signature, saved under ClassName3, sits at index 3.
    ASSERT_EQ (layers.size(), 4u);
    auto* loadedSignature = dynamic_cast<VelmoriaSignatureLayer*> (layers[3]);
    ASSERT_NE (loadedSignature, nullptr);
    const auto recreated = copy.render();
    ASSERT_NE (original, nullptr);
    ASSERT_NE (recreated, nullptr);
    // Without this check, two stacks that both painted nothing would also pass the comparison
    // below.
    EXPECT_FALSE (sameBytes (*original, *photo));
    EXPECT_TRUE (sameBytes (*original, *recreated));

}
