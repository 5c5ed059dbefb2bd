#include "../layers/PaintingScene.h"

#include "effects/glaze/GlazeSubLayer.h"
#include "effects/macchia/Macchia.h"

// A Macchia-family layer hands its painted strokes to its AFTER sub-layers through the
// layer's own after-copy: the copy stays the layer's, so a second render reuses it and
// deleting the layer frees it once (the render used to free it as well).

TEST (MacchiaAfterSubLayer, RendersTwiceAndIsDeletedWithItsFinish)
{
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL";
    BuiltContentBundle::install();
    auto photo = cachedNaturePhoto (128);
    if (photo == nullptr)
        GTEST_SKIP() << "mate-backgrounds is not installed";

    auto scene = std::make_unique<PaintingScene> (std::move (photo));
    auto* macchia = scene->add (std::make_unique<Macchia>());
    macchia->look.seed = 5.0f;
    auto* finish = new GlazeSubLayer();
    finish->look.seed = 3.0f;
    macchia->addSubLayer (finish);
    finish->visitOwner (scene.get());

    const auto first = scene->render();
    ASSERT_NE (first, nullptr);
    macchia->markDirty();
    const auto second = scene->render();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (std::memcmp (first->pixels, second->pixels, first->getPixelCount() * sizeof (std::uint32_t)), 0);
    scene.reset();   // the stack deletes the layer and its finish
}
