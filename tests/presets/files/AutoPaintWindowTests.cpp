#include "PresetShellWindowTest.h"

#include "tests/support/MainWindowSetup.h"

#include "app/ui/RandomizeStyleMenu.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "finishing/stylize/StylizedColorEffect.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/effect/VelmoriaEffect.h"
#include "presets/shell/PresetShell.h"
#include "widgets/buttons/SxComboBox.h"

#include <gtest/gtest.h>

// Randomize Painting in the main window: a new photo resets the two style menus,
// the button paints a new stack as one undo step, and the Painting Style menu steers
// what the next painting is made of.

namespace
{
    SxRef<SxImageRgbaBytes> drawnPhoto (int w, int h, int shift)
    {
        SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const bool disc = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < (h / 3) * (h / 3);
                photo->setPixel (disc ? PackedArgb::fromArgb (255, 200, (x * 3 + shift) % 255, 40)
                                      : PackedArgb::fromArgb (255, 40, 90 + (y + shift) % 120, 160), x, y);
            }
        return photo;
    }

    class AutoPaintWindow : public PresetShellWindowTest
    {
    protected:
        AutoPaintWindow() : PresetShellWindowTest ("autopaint") {}

        SxRef<SxImageRgbaBytes> firstPhoto() override { return drawnPhoto (200, 150, 0); }

        juce::String savedStack()
        {
            SxPropertySet set;
            stack().saveLayers (set, nullptr);
            const auto xml = set.createXml();
            return xml != nullptr ? xml->toString() : juce::String();
        }

        /** Randomize Painting as the button does it, then the message loop until its timer ran. */
        void pressRandomize()
        {
            const juce::String before = savedStack();
            component->randomize();
            for (int i = 0; i < 100 && savedStack() == before; ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            component->stackWillChange();   // the render it started has ended
        }

        static void choose (RandomizeStyleMenu* menu, int id)
        {
            ASSERT_NE (menu, nullptr);
            menu->comboBox->setSelectedId (id, juce::sendNotificationSync);
        }
    };
}

TEST_F (AutoPaintWindow, ANewPhotoResetsTheStyleMenusToTheSuggestion)
{
    EXPECT_TRUE (component->canRandomize());
    choose (component->photoStyleMenu, 5);      // Landscape
    choose (component->paintingStyleMenu, 4);   // Rich Impasto
    EXPECT_EQ (component->getPhotoCategory(), 4);
    EXPECT_EQ (component->getPaintingStyle(), 3);

    // Without the models the classifier suggests "General".
    component->setPhoto (drawnPhoto (180, 120, 40));
    EXPECT_EQ (component->getPaintingStyle(), 0);
    EXPECT_EQ (component->paintingStyleMenu->comboBox->getSelectedId(), 1);
    EXPECT_EQ (component->getPhotoCategory(), 0);
    EXPECT_EQ (component->photoStyleMenu->comboBox->getSelectedId(), 1);

    // The photo replaced under the kept layers (a crop) keeps both choices.
    choose (component->photoStyleMenu, 6);      // Still Life
    choose (component->paintingStyleMenu, 7);   // Fine Detail
    component->setUpLayersAfterLoad (true);
    component->stackWillChange();
    EXPECT_EQ (component->getPhotoCategory(), 5);
    EXPECT_EQ (component->photoStyleMenu->comboBox->getSelectedId(), 6);
    EXPECT_EQ (component->getPaintingStyle(), 6);
    EXPECT_EQ (component->paintingStyleMenu->comboBox->getSelectedId(), 7);
}

TEST_F (AutoPaintWindow, RandomizePaintingIsOneUndoStepThatRestoresTheOldStack)
{
    component->stackWillChange();
    const juce::String before = savedStack();
    pressRandomize();
    const juce::String painted = savedStack();
    ASSERT_NE (painted, before);
    const auto layers = stack().getLayers();
    ASSERT_GE (layers.size(), 3u);
    EXPECT_NE (dynamic_cast<CanvasEffectV2*> (layers[1]), nullptr);

    component->undo();
    component->stackWillChange();
    EXPECT_EQ (savedStack(), before);
    component->redo();
    component->stackWillChange();
    EXPECT_EQ (savedStack(), painted);

    // A second press while the first painting renders waits for that render.
    component->randomize();
    component->autoPaintFromPhoto();
    component->stackWillChange();
    EXPECT_GE (stack().getNumLayers(), 3);
}

TEST_F (AutoPaintWindow, PaintingStyleMenuSteersThePainting)
{
    choose (component->paintingStyleMenu, 3);   // Artistic Colors
    EXPECT_EQ (component->getPaintingStyle(), 2);
    component->autoPaintFromPhoto();
    component->stackWillChange();

    int painting = 0;
    const auto layers = stack().getLayers();
    for (size_t i = 2; i < layers.size(); ++i)
    {
        Layer* layer = layers[i];
        if (! layer->acceptsBeforeSubLayers()
            || (dynamic_cast<VelmoriaEffect*> (layer) == nullptr && dynamic_cast<OriginalLayer*> (layer) == nullptr))
            continue;
        ++painting;
        bool stylized = false;
        for (Layer* sub : layer->getSubLayers())
            stylized = stylized || dynamic_cast<StylizedColorSubLayer*> (sub) != nullptr;
        EXPECT_TRUE (stylized) << layer->name;
    }
    EXPECT_GT (painting, 0);
}

TEST_F (AutoPaintWindow, RecipeMixingIsSwitchedOffYetMixesAsOneUndoStepWhenStarted)
{
    // No control of the product starts recipe mixing.
    EXPECT_FALSE (component->showsRecipeButtons());
    EXPECT_EQ (component->findChildWithID ("newRecipeButton"), nullptr);
    EXPECT_EQ (component->findChildWithID ("randomizeSpecialButton"), nullptr);

    // Started as the buttons would (timers 91003 and 91002): a mix of a base and an
    // overlay recipe replaces the stack as one undo step.
    component->stackWillChange();
    const juce::String before = savedStack();
    const auto runUntilChanged = [this] (const juce::String& from)
    {
        for (int i = 0; i < 200 && savedStack() == from; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        component->stackWillChange();
    };
    component->createNewPainting();
    runUntilChanged (before);
    const juce::String fresh = savedStack();
    ASSERT_NE (fresh, before);
    EXPECT_GE (component->lastVariationIndex, 0);
    EXPECT_EQ (component->lastCombinationIndex, -1);
    const auto layers = stack().getLayers();
    ASSERT_GE (layers.size(), 3u);
    EXPECT_NE (dynamic_cast<CanvasEffectV2*> (layers[1]), nullptr);
    EXPECT_TRUE (layers.back()->isSelected());

    component->undo();
    component->stackWillChange();
    EXPECT_EQ (savedStack(), before);

    component->renderRecipe();
    runUntilChanged (before);
    EXPECT_NE (savedStack(), before);
    EXPECT_GE (component->lastCombinationIndex, 0);
}

TEST_F (AutoPaintWindow, TheDiceBesideAdjustVariesTheSelectedLayerAsOneUndoStep)
{
    // The product's prototype group holds many prototypes: the dice shows (the
    // tour's sixth bubble points at it).
    juce::Button* dice = nullptr;
    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (child->getName() == "randomizeEffectButton")
                dice = dynamic_cast<juce::Button*> (child);
            find (*child);
        }
    };
    find (*component);
    ASSERT_NE (dice, nullptr);
    component->enableMainControls();
    EXPECT_TRUE (dice->isVisible());
    EXPECT_TRUE (dice->isEnabled());

    component->stackWillChange();
    const auto layers = stack().getLayers();
    ASSERT_GE (layers.size(), 2u);
    stack().selectLayer (layers.back(), true);
    const juce::String before = savedStack();
    component->controlChanged (dice);
    component->stackWillChange();
    const juce::String varied = savedStack();
    EXPECT_NE (varied, before);
    EXPECT_EQ (stack().getLayers().size(), layers.size());   // the same layers, other settings
    component->undo();
    component->stackWillChange();
    EXPECT_EQ (savedStack(), before);
}
