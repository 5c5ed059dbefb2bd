#include "PresetShellWindowTest.h"
#include "app/shell/RenderCycle.h"

#include "tests/support/MainWindowSetup.h"

#include "app/shell/SxGlobalRandomizeHintGlow.h"
#include "app/shell/ui/MainUserInterface.h"
#include "app/shell/ui/RandomizeStyleMenu.h"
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
#include "widgets/buttons/SxRoundRectangleButton.h"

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
            component->getRenderCycle().finishRunningRender();   // the render it started has ended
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
    component->getRenderCycle().finishRunningRender();
    EXPECT_EQ (component->getPhotoCategory(), 5);
    EXPECT_EQ (component->photoStyleMenu->comboBox->getSelectedId(), 6);
    EXPECT_EQ (component->getPaintingStyle(), 6);
    EXPECT_EQ (component->paintingStyleMenu->comboBox->getSelectedId(), 7);
}

TEST_F (AutoPaintWindow, RandomizePaintingIsOneUndoStepThatRestoresTheOldStack)
{
    component->getRenderCycle().finishRunningRender();
    const juce::String before = savedStack();
    pressRandomize();
    const juce::String painted = savedStack();
    ASSERT_NE (painted, before);
    const auto layers = stack().getLayers();
    ASSERT_GE (layers.size(), 3u);
    EXPECT_NE (dynamic_cast<CanvasEffectV2*> (layers[1]), nullptr);

    component->getHistory().undo();
    component->getRenderCycle().finishRunningRender();
    EXPECT_EQ (savedStack(), before);
    component->getHistory().redo();
    component->getRenderCycle().finishRunningRender();
    EXPECT_EQ (savedStack(), painted);

    // A second press while the first painting renders waits for that render.
    component->randomize();
    component->autoPaintFromPhoto();
    component->getRenderCycle().finishRunningRender();
    EXPECT_GE (stack().getNumLayers(), 3);
}

TEST_F (AutoPaintWindow, PaintingStyleMenuSteersThePainting)
{
    choose (component->paintingStyleMenu, 3);   // Artistic Colors
    EXPECT_EQ (component->getPaintingStyle(), 2);
    component->autoPaintFromPhoto();
    component->getRenderCycle().finishRunningRender();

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
    EXPECT_FALSE (component->getProduct().showsRecipeButtons);
    EXPECT_EQ (component->findChildWithID ("newRecipeButton"), nullptr);
    EXPECT_EQ (component->findChildWithID ("randomizeSpecialButton"), nullptr);

    // Started as the buttons would (timers 91003 and 91002): a mix of a base and an
    // overlay recipe replaces the stack as one undo step.
    component->getRenderCycle().finishRunningRender();
    const juce::String before = savedStack();
    const auto runUntilChanged = [this] (const juce::String& from)
    {
        for (int i = 0; i < 200 && savedStack() == from; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        component->getRenderCycle().finishRunningRender();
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

    component->getHistory().undo();
    component->getRenderCycle().finishRunningRender();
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

    component->getRenderCycle().finishRunningRender();
    const auto layers = stack().getLayers();
    ASSERT_GE (layers.size(), 2u);
    stack().selectLayer (layers.back(), true);
    const juce::String before = savedStack();
    component->controlChanged (dice);
    component->getRenderCycle().finishRunningRender();
    const juce::String varied = savedStack();
    EXPECT_NE (varied, before);
    EXPECT_EQ (stack().getLayers().size(), layers.size());   // the same layers, other settings
    component->getHistory().undo();
    component->getRenderCycle().finishRunningRender();
    EXPECT_EQ (savedStack(), before);
}

TEST (RandomizeHintGlow, PulsesFadeInOverASecondAndOutOverTwo)
{
    struct Case { int tick; float weight; };
    const Case cases[] = {
        { 0, 0.0f }, { 10, 0.2f }, { 20, 0.8f }, { 25, 1.0f }, { 40, 0.4f }, { 50, 0.0f },
        { 75, 1.0f }, { 199, 0.04f }, { 210, 0.4f * 30.0f / 40.0f }, { 225, 1.0f * 15.0f / 40.0f }, { 239, 0.44f / 40.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (SxGlobalRandomizeHintGlow::pulse (c.tick), c.weight, 1e-5f) << "tick " << c.tick;
}

TEST_F (AutoPaintWindow, ANewPhotoPulsesTheRandomizeButtonUntilItIsPressedOrTheHintEnds)
{
    auto* button = component->getUserInterface()->randomizeButton;
    ASSERT_NE (button, nullptr);
    const juce::Colour hint (0, 200, 25);
    const SxColourWord fill = button->fillColour, outline = button->outlineColour;
    const auto caption = [button] { return button->caption->findColour (juce::Label::textColourId); };
    const auto expectOwnColours = [&]
    {
        EXPECT_EQ (button->fillColour, fill);
        EXPECT_EQ (button->outlineColour, outline);
        EXPECT_EQ (caption(), juce::Colour (250, 250, 250));
    };
    constexpr int kHint = GenericAppComponent::kRandomizeHintTimerId;

    // A new photo arms the hint; a photo replaced under the kept layers (a crop) does not.
    component->getRandomizeHint().hide();
    component->setUpLayersAfterLoad (true);
    component->getRenderCycle().finishRunningRender();
    EXPECT_FALSE (component->isTimerRunning (kHint));
    component->setPhoto (drawnPhoto (180, 120, 40));
    component->getRenderCycle().finishRunningRender();
    EXPECT_TRUE (component->isTimerRunning (kHint));

    // Its tick lays the glow behind the button, 12 px larger, and starts the pulse.
    component->timerCallback (kHint);
    EXPECT_FALSE (component->isTimerRunning (kHint));
    auto* glow = component->getRandomizeHint().getGlow();
    ASSERT_NE (glow, nullptr);
    EXPECT_EQ (glow->getParentComponent(), component.get());
    EXPECT_TRUE (glow->isVisible());
    EXPECT_TRUE (glow->isTimerRunning());
    EXPECT_EQ (glow->getBounds(), button->getBounds().expanded (12));
    EXPECT_LT (component->getIndexOfChildComponent (glow), component->getIndexOfChildComponent (button));
    EXPECT_EQ (glow->getTarget(), button);
    EXPECT_FLOAT_EQ (glow->cornerRadius, (float) button->cornerRadius);

    // The glow follows the button when the window is resized.
    component->setSize (component->getWidth() + 120, component->getHeight());
    EXPECT_EQ (glow->getBounds(), button->getBounds().expanded (12));

    // Ticks: at the crest of a pulse the button wears the hint colour and a black
    // caption, between pulses its own colours; after 240 ticks it is itself again.
    const auto tickTo = [glow] (int tick)
    {
        while (glow->getTickCount() < tick)
            glow->timerCallback();
    };
    tickTo (10);
    EXPECT_EQ (button->fillColour, wordFromColour (colourFromWord (fill).interpolatedWith (hint, 0.2f)));
    EXPECT_EQ (caption(), juce::Colour (250, 250, 250).interpolatedWith (juce::Colours::black, 0.2f));
    tickTo (25);
    EXPECT_EQ (colourFromWord (button->fillColour), hint);
    EXPECT_EQ (colourFromWord (button->outlineColour), hint);
    EXPECT_EQ (caption(), juce::Colours::black);
    tickTo (50);
    expectOwnColours();
    tickTo (75);
    EXPECT_EQ (colourFromWord (button->fillColour), hint);
    tickTo (SxGlobalRandomizeHintGlow::kTicks);
    expectOwnColours();
    EXPECT_FALSE (glow->isVisible());
    EXPECT_FALSE (glow->isTimerRunning());
    EXPECT_EQ (glow->getTarget(), nullptr);

    // Pressing Randomize mid-pulse gives the button its colours back at once and paints.
    component->setPhoto (drawnPhoto (200, 150, 7));
    component->getRenderCycle().finishRunningRender();
    component->timerCallback (kHint);
    tickTo (25);
    ASSERT_EQ (colourFromWord (button->fillColour), hint);
    const juce::String before = savedStack();
    component->controlChanged (button);
    expectOwnColours();
    EXPECT_FALSE (glow->isVisible());
    EXPECT_FALSE (glow->isTimerRunning());
    for (int i = 0; i < 100 && savedStack() == before; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    component->getRenderCycle().finishRunningRender();
    EXPECT_NE (savedStack(), before);

    // A button that cannot be seen gets no glow, and hiding it ends one.
    component->setPhoto (drawnPhoto (180, 120, 3));
    component->getRenderCycle().finishRunningRender();
    component->timerCallback (kHint);
    tickTo (25);
    ASSERT_TRUE (glow->isVisible());
    button->setVisible (false);
    component->getRandomizeHint().reposition();
    EXPECT_FALSE (glow->isVisible());
    expectOwnColours();
    component->timerCallback (kHint);
    EXPECT_FALSE (glow->isVisible());
    button->setVisible (true);
}

namespace
{
    /** Stands in for the window's peer at the top of the main component: every area
        that a repaint inside the component hands upward to the peer ends here. */
    struct InvalidatedAreas : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { whole = true; return false; }
        bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return false; }
        void releaseResources() override {}
        juce::RectangleList<int> areas;
        bool whole = false;
    };
}

TEST_F (AutoPaintWindow, TheHintReachesTheWindowAtEveryCrestAndRepaintsOnlyAroundTheButton)
{
    auto* button = component->getUserInterface()->randomizeButton;
    ASSERT_NE (button, nullptr);
    component->setVisible (true);   // as in its window: repaints travel up only through visible parents
    component->setPhoto (drawnPhoto (180, 120, 11));
    component->getRenderCycle().finishRunningRender();
    component->timerCallback (GenericAppComponent::kRandomizeHintTimerId);
    auto* glow = component->getRandomizeHint().getGlow();
    ASSERT_NE (glow, nullptr);
    ASSERT_TRUE (glow->isTimerRunning());

    // What the window shows in the button's fill beside its caption, with every child
    // above the button painted over it.
    const juce::Point<int> inFill (button->getX() + 4, button->getBounds().getCentreY());
    const auto shown = [&] { return component->createComponentSnapshot ({ inFill.x, inFill.y, 1, 1 }, true, 1.0f).getPixelAt (0, 0); };
    const auto greenness = [] (juce::Colour c) { return (int) c.getGreen() - (int) c.getBlue(); };
    const int ownGreenness = greenness (shown());
    const auto near = glow->getBounds().getUnion (button->getBounds());

    // Each tick hands the peer the button's area and nothing beyond the glow and the
    // button; at each crest, early and late in the hint, the window shows the hint
    // colour there, and between two pulses the button's own.
    struct Case { int tick; bool crest; };
    for (const Case c : { Case { 25, true }, Case { 125, true }, Case { 150, false }, Case { 175, true } })
    {
        while (glow->getTickCount() < c.tick - 1)
            glow->timerCallback();
        auto* peer = new InvalidatedAreas();
        component->setCachedComponentImage (peer);   // owned by the component from here
        peer->areas.clear();   // setting the image repaints the whole component
        peer->whole = false;
        glow->timerCallback();
        EXPECT_FALSE (peer->whole) << "tick " << c.tick;
        EXPECT_TRUE (peer->areas.containsRectangle (button->getBounds())) << "tick " << c.tick;
        EXPECT_TRUE (near.contains (peer->areas.getBounds())) << "tick " << c.tick << ": " << peer->areas.getBounds().toString();
        component->setCachedComponentImage (nullptr);
        if (c.crest)
            EXPECT_GT (greenness (shown()), ownGreenness + 40) << "tick " << c.tick;
        else
            EXPECT_EQ (greenness (shown()), ownGreenness) << "tick " << c.tick;
    }
    component->getRandomizeHint().hide();
}
