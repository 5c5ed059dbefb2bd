#pragma once

#include "PaintingScene.h"

#include "core/formats/SxPropertySet.h"
#include "core/system/SharedRandom.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

/* A hand on an effect's controls while it paints: every value the effect saves is moved
   once its colour source is being made (its whole second look loaded through its keys).
   The picture must be the first look's, bytes for bytes, and the next render the second
   look's. */

/** A sub-layer applied before its parent paints that leaves the photo as it is and,
    the first time the parent's colour source is made, runs `move`. */
class MidRenderHand : public SubLayer
{
public:
    std::function<void()> move;

    int getSubLayerStage() const override { return stageBefore; }
    void applyBefore (const RenderRequest&, SxImageRgbaBytes*) override
    {
        if (move == nullptr)
            return;
        auto now = std::move (move);
        move = nullptr;
        now();
    }
};

/** Paints a scene from the same state of the generators every time (some effects draw
    from them before their render seeds them). */
inline SxRef<SxImageRgbaBytes> paintFromKnownDraws (PaintingScene& scene)
{
    seedSystemRandom (20240517);
    seedSharedRandom (20240517);
    return scene.render();
}

/** Paints the first look over the nature photo at `side` while the second look is loaded
    into it mid-render, and checks the picture against each look painted on its own. */
inline void expectPaintsTheLookItStartedWith (const std::function<std::unique_ptr<VelmoriaEffect>()>& firstLook,
                                              const std::function<std::unique_ptr<VelmoriaEffect>()>& secondLook, int side)
{
    SxPropertySet second;
    SxRef<SxImageRgbaBytes> firstPicture, secondPicture;
    {
        PaintingScene scene (cachedNaturePhoto (side));
        scene.add (firstLook());
        firstPicture = paintFromKnownDraws (scene);
    }
    {
        PaintingScene scene (cachedNaturePhoto (side));
        auto* effect = scene.add (secondLook());
        effect->saveSettings (second, nullptr);
        secondPicture = paintFromKnownDraws (scene);
    }
    ASSERT_NE (firstPicture, nullptr);
    ASSERT_NE (secondPicture, nullptr);
    ASSERT_FALSE (firstPicture->equals (*secondPicture)) << "the two looks paint the same picture";

    PaintingScene scene (cachedNaturePhoto (side));
    auto* effect = scene.add (firstLook());
    auto* hand = new MidRenderHand;
    effect->addSubLayer (hand);
    hand->move = [effect, &second] { effect->loadSettings (second, nullptr); };

    const auto held = paintFromKnownDraws (scene);
    ASSERT_NE (held, nullptr);
    EXPECT_EQ (hand->move, nullptr) << "the render never made its colour source";
    EXPECT_TRUE (held->equals (*firstPicture)) << "the picture mixes the old look and the new ("
                                               << countDifferent (*held, *firstPicture) << " pixels differ)";

    effect->markDirty();
    const auto next = paintFromKnownDraws (scene);
    ASSERT_NE (next, nullptr);
    EXPECT_TRUE (next->equals (*secondPicture)) << "the next render lost the change ("
                                                << countDifferent (*next, *secondPicture) << " pixels differ)";
}
