#include "RecipeScene.h"

// Built-in recipes applied to a photo as a mix does (base and overlay loaded, finishing
// layers folded, the overlay blended in, the masks made for the photo) render the same
// bytes twice, on the drawn portrait and on a landscape of mate-backgrounds.

namespace
{
    class RecipeRenderTest : public recipetest::RecipeLayerTest
    {
    protected:
        /** The recipe over a fresh copy of the photo, rendered; null when it did not load. */
        static SxRef<SxImageRgbaBytes> paint (const SxImageRgbaBytes& photo, int base, int overlay, bool portrait)
        {
            seedSystemRandom (2024);
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo.clone()));
            if (! recipetest::applyRecipe (scene, base, overlay, 0.42f, recipetest::fixedServices (portrait)))
                return {};
            return scene.render();
        }
    };
}

TEST_F (RecipeRenderTest, PortraitAndLandscapeRenderTheSameBytesTwice)
{
    auto landscape = cachedNaturePhoto (160);
    if (landscape == nullptr)
        GTEST_SKIP() << "mate-backgrounds is not installed";
    // The small portrait (its face bands and subject mask made for it): two runs that
    // differ show at any size.
    const auto portrait = recipetest::portraitPhoto (recipetest::smallPortraitWidth);

    struct Case { const char* what; const SxImageRgbaBytes* photo; int base, overlay; bool portrait; };
    const Case cases[] = {
        { "portrait: Textured Portrait 291 + Dramatic Portrait 290", portrait.get(), 5, 2, true },
        { "landscape: Ethereal Landscape 305 + Expression 300", landscape.get(), 0, 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto first = paint (*c.photo, c.base, c.overlay, c.portrait);
        const auto second = paint (*c.photo, c.base, c.overlay, c.portrait);
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
        EXPECT_TRUE (recipetest::sameImages (*first, *second));

        // A painting, not the photo: most pixels changed.
        int changed = 0;
        for (size_t i = 0; i < first->getPixelCount(); ++i)
            changed += first->pixels[i] != c.photo->pixels[i] ? 1 : 0;
        EXPECT_GT (changed, (int) first->getPixelCount() / 2);
    }
}
