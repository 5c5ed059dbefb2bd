#include "PresetShellWindowTest.h"

#include "tests/support/MainWindowSetup.h"

#include "app/shell/ShellDocuments.h"
#include "core/raster/PackedArgb.h"
#include "effects/macchia/Macchia.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/effect/SelectiveMaskState.h"
#include "layers/mask/ImageStamp.h"
#include "presets/browser/PresetFolders.h"
#include "presets/recipes/RecipeMaskBuilders.h"
#include "presets/shell/PresetShell.h"

#include <gtest/gtest.h>

// The main component's hook: automatic masks made on another photo are made again for
// the current one after a preset is applied and after the photo is replaced under the
// layers; a layer with a hand-made mask is left alone.

namespace
{
    SxRef<SxImageRgbaBytes> stripes (int w, int h, int period)
    {
        SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                photo->setPixel ((x / period) % 2 == 0 ? PackedArgb::fromArgb (255, 30, 40, 50)
                                                       : PackedArgb::fromArgb (255, 230, 220, 200), x, y);
        return photo;
    }

    class RecipeRegenerationHook : public PresetShellWindowTest
    {
    protected:
        RecipeRegenerationHook() : PresetShellWindowTest ("regenhook") {}

        SxRef<SxImageRgbaBytes> firstPhoto() override { return stripes (200, 150, 10); }

        /** An edge-masked Macchia made on no photo (stamp 0), and one with a hand-made mask. */
        std::pair<Macchia*, Macchia*> addMaskedLayers()
        {
            auto add = [&] (int mode)
            {
                auto* m = new Macchia();
                m->visitManager (&stack());
                m->visitOwner (component.get());
                m->look.strokeFillStyle = 2;
                SelectMaskRecipe r;
                r.mode = mode;
                setLayerSelectMaskRecipe (*m, r);
                stack().addLayer (m);
                return m;
            };
            return { add (1), add (0) };
        }

        static int stampOf (const Layer& layer) { return getLayerSelectMaskRecipe (layer).sourceStamp; }
    };
}

TEST_F (RecipeRegenerationHook, AppliedPresetAndReplacedPhotoGetMasksOfTheCurrentPhoto)
{
    auto* shell = dynamic_cast<PresetShell*> (component->getShellDocuments());
    ASSERT_NE (shell, nullptr);
    addMaskedLayers();
    const auto saved = shell->getDocuments().writePresetFile ("Edges", PresetFolders::Kind::wholeStack,
                                                              PresetFolders::getCategoryFolder (PresetFolders::kUserCategory));
    ASSERT_TRUE (saved.ok) << saved.message;

    stack().clearLayers (false, true);
    shell->applyPresetFile (PresetFolders::getCategoryFolder (PresetFolders::kUserCategory).getChildFile ("Edges.pre"));
    const auto layers = stack().getLayers();
    ASSERT_GE (layers.size(), 3u);
    auto* edges = dynamic_cast<Macchia*> (layers[layers.size() - 2]);
    auto* hand = dynamic_cast<Macchia*> (layers.back());
    ASSERT_NE (edges, nullptr);
    ASSERT_NE (hand, nullptr);
    const int stamp = computeImageStamp (component->getWorkingImage());
    EXPECT_EQ (stampOf (*edges), stamp);
    EXPECT_FALSE (edges->getSelectiveMask().selectMask.curves.empty());   // the stripes' edges
    EXPECT_EQ (stampOf (*hand), 0);
    EXPECT_TRUE (hand->getSelectiveMask().selectMask.curves.empty());

    // A new photo under the same layers: the automatic mask follows it.
    component->replacePhotoKeepingLayers (stripes (200, 150, 25), true);
    const auto after = stack().getLayers();
    ASSERT_GE (after.size(), 3u);
    const int newStamp = computeImageStamp (component->getWorkingImage());
    ASSERT_NE (newStamp, stamp);
    EXPECT_EQ (stampOf (*after[after.size() - 2]), newStamp);
    EXPECT_EQ (stampOf (*after.back()), 0);
}
