// The selective-mask wizard in the window: every layer's "Selective Mask" button
// opens it; keep and remove strokes change the mask; Apply hands the mask to the
// layer's key set and the render follows; a dismissal leaves the layer's mask as
// it was, also after generated masks that find nothing and during a rebuild; a
// layer deleted under its open or closing wizard ends it and is not called again.

#include "../tools/CanvasDocument.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "effects/allaprima/ImpressionEffect.h"
#include "effects/glaze/GlazeEffect.h"
#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/aged/AgedPaint.h"
#include "finishing/stylize/StylizedColorEffect.h"
#include "layers/effect/SelectiveMaskState.h"
#include "layers/effect/VelmoriaEffect.h"
#include "layers/mask/SelectiveMaskWizardOpener.h"
#include "panels/layers/MainLayerPanel.h"
#include "panels/mask/SelectiveMaskWizard.h"
#include "panels/mask/SelectiveMaskWizardUI.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/sliders/SxBrushSizeSlider.h"
#include "tools/brush/SxBrushLineTool.h"

#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    /** Runs the message loop until the condition holds (the panel's slides, the
        wizard's rebuilds, posted deletions). The bound only ends a case that would
        never get there; false then. */
    bool pumpUntil (const std::function<bool()>& condition)
    {
        const auto giveUp = juce::Time::getMillisecondCounter() + 15000u;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() >= giveUp)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        return true;
    }

    class SelectiveMaskWizardTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        SelectiveMaskWizardTest()  { SelectiveMaskWizard::installOpener(); }
        ~SelectiveMaskWizardTest() override { setSelectiveMaskWizardOpener (nullptr); }

        juce::ScopedJuceInitialiser_GUI gui;
    };

    /** The open wizard among the main component's descendants, or null. */
    SelectiveMaskWizard* findWizard (juce::Component& root)
    {
        if (auto* w = dynamic_cast<SelectiveMaskWizard*> (&root))
            return w;
        for (auto* child : root.getChildren())
            if (auto* w = findWizard (*child))
                return w;
        return nullptr;
    }

    /** Chooses the layer in the window (its pages built) and clicks its button. */
    SelectiveMaskWizard* openFrom (CanvasDocument& doc, Layer& layer)
    {
        // The tip pages have their own test: here they stay closed.
        doc.component->getSettings()->setValue ("SxInfoWizardControllerShouldOpen_SelectiveMaskTips", juce::var (juce::String()));
        doc.stack().selectLayer (&layer, true);
        doc.component->rebuildLayerPages (&layer);
        pumpFor (30);
        auto* button = dynamic_cast<juce::Button*> (layer.getTabPages().front()->findControl ("selectiveMaskButton"));
        if (button == nullptr)
            return nullptr;
        button->triggerClick();   // delivered as a message
        pumpUntil ([&] { return findWizard (*doc.component) != nullptr; });
        return findWizard (*doc.component);
    }

    /** Ends the wizard through its panel (Apply, or a click outside) and lets the
        panel slide out. True once the panel has deleted the wizard. */
    bool finish (SelectiveMaskWizard& wizard, bool apply)
    {
        juce::Component::SafePointer<SelectiveMaskWizard> alive (&wizard);
        auto* panel = wizard.getSlideIn();
        if (panel == nullptr)
            return false;
        if (apply)
            panel->closePanel();
        else
            panel->modalInputHook();
        return pumpUntil ([&] { return alive == nullptr; });
    }

    /** Lets the rebuild that a change asked for run (it waits 100 ms first). True
        once a rebuild after the given count has ended. */
    bool rebuiltAfter (SelectiveMaskWizard& wizard, int rebuilds)
    {
        return pumpUntil ([&] { return wizard.getRebuildCount() > rebuilds && ! wizard.isRebuilding(); });
    }

    /** A stroke of the tool through view points from a to b. */
    void stroke (SxBrushLineTool& tool, juce::Point<int> a, juce::Point<int> b)
    {
        tool.beginStrokeAt (a.x, a.y);
        for (int i = 1; i <= 10; ++i)
        {
            const auto p = a + (b - a) * i / 10;
            tool.continueStrokeTo (p.x, p.y);
        }
        tool.endStrokeAt (b.x, b.y);
    }

    /** The view point of an image point. */
    juce::Point<int> viewOf (CanvasDocument& doc, float x, float y)
    {
        return doc.view().imageToViewPoint ({ x, y }).roundToInt();
    }

    int insideCount (const SxImageAlphaByte* mask)
    {
        int n = 0;
        for (size_t i = 0; mask != nullptr && i < mask->getPixelCount(); ++i)
            n += mask->pixels[i] != 0;
        return n;
    }

    juce::String storedMask (Layer& layer)
    {
        SxPropertySet set;
        layer.saveSettings (set, nullptr);
        return set.getValue ("SelectiveMaskData") + "|" + set.getValue ("subjectMask");
    }

    /** A closed square outline in image pixels. */
    SxBezierCurve square (float x0, float y0, float x1, float y1)
    {
        SxBezierCurve curve;
        curve.closed = true;
        for (const auto& p : { std::pair<float, float> { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } })
        {
            BezierAnchor a;
            a.anchor.x = p.first;
            a.anchor.y = p.second;
            a.handle1 = a.handle2 = a.anchor;
            curve.anchors.push_back (a);
        }
        return curve;
    }
}

//==============================================================================
TEST_F (SelectiveMaskWizardTest, EveryKindOfLayerOpensTheWizardFromItsButton)
{
    // The program installs the opener with its layer panel.
    setSelectiveMaskWizardOpener (nullptr);
    MainLayerPanel::install();
    ASSERT_NE (getSelectiveMaskWizardOpener(), nullptr);

    struct Case { const char* name; std::function<std::unique_ptr<Layer>()> make; };
    const Case cases[] {
        { "painting effect", [] { return std::unique_ptr<Layer> (std::make_unique<ImpressionEffect>()); } },
        { "glaze", [] { return std::unique_ptr<Layer> (std::make_unique<GlazeEffect>()); } },
        { "stylized colour", [] { return std::unique_ptr<Layer> (std::make_unique<StylizedColorEffect>()); } },
        { "aged paint", [] { return std::unique_ptr<Layer> (std::make_unique<AgedPaint>()); } },
        { "abrasion", [] { return std::unique_ptr<Layer> (std::make_unique<AbrasionEffect>()); } },
    };
    // One window: each layer is added, opens the wizard and is deleted in turn.
    CanvasDocument doc (120);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_EQ (doc.stack().getNumLayers(), 1);
        Layer* layer = doc.add (c.make());
        auto* wizard = openFrom (doc, *layer);
        ASSERT_NE (wizard, nullptr);
        EXPECT_EQ (wizard->getWidth(), layer->getTabPages().front()->asComponent()->getWidth());
        ASSERT_NE (wizard->getToolColumn(), nullptr);
        ASSERT_TRUE (wizard->getBrushOnTool() != nullptr && wizard->getBrushOffTool() != nullptr);
        EXPECT_TRUE (wizard->getBrushOnTool()->isSelected());
        EXPECT_EQ (doc.view().paintCallback, static_cast<GenericAppDocumentPaintCallback*> (wizard));
        EXPECT_GE (wizard->getRebuildCount(), 1) << "opening runs the first rebuild";
        EXPECT_EQ (static_cast<SxBrushLineToolCallback*> (wizard)->dabSpacing (30.0f), 6.0f) << "a fifth of the width";

        ASSERT_TRUE (finish (*wizard, false)) << "the panel deletes the wizard";
        EXPECT_EQ (findWizard (*doc.component), nullptr);
        EXPECT_EQ (doc.view().paintCallback, nullptr);
        doc.stack().selectLayer (nullptr, true);
        doc.component->rebuildLayerPages (nullptr);
        doc.stack().deleteLayer (layer);
    }
}

TEST_F (SelectiveMaskWizardTest, KeepAndRemoveStrokesShapeTheMaskAndApplyStoresIt)
{
    CanvasDocument doc (160);
    auto* effect = doc.add (std::make_unique<ImpressionEffect>());
    effect->look.strokeFillStyle = 2;
    doc.renderAndFit();
    const auto before = SxRef<SxImageRgbaBytes> (doc.view().getDisplayedImage()->clone());
    const juce::String storedBefore = storedMask (*effect);

    auto* wizard = openFrom (doc, *effect);
    ASSERT_NE (wizard, nullptr);
    auto* on = wizard->getBrushOnTool();
    auto* off = wizard->getBrushOffTool();
    ASSERT_TRUE (on != nullptr && off != nullptr);

    // The brush size slider sizes both brushes.
    wizard->brushSize = 24.0f;
    wizard->controlChanged (wizard->getToolColumn()->brushSizeSlider);
    EXPECT_EQ (on->getBrushSize(), 24.0f);
    EXPECT_EQ (off->getBrushSize(), 24.0f);

    const int w = doc.component->getWorkingImage()->width, h = doc.component->getWorkingImage()->height;
    int rebuilds = wizard->getRebuildCount();
    stroke (*on, viewOf (doc, w * 0.3f, h * 0.5f), viewOf (doc, w * 0.7f, h * 0.5f));
    ASSERT_TRUE (rebuiltAfter (*wizard, rebuilds));
    ASSERT_EQ (wizard->getWorkingMask().strokes.size(), 1u);
    EXPECT_EQ (wizard->getWorkingMask().strokes[0].strokeStyle, 0);
    EXPECT_EQ (wizard->getWorkingMask().strokes[0].diameter(), 24.0f);
    const int kept = insideCount (wizard->getMaskImage());
    EXPECT_GT (kept, 0) << "a keep stroke marks an area";
    EXPECT_FALSE (wizard->getWorkingMask().curves.empty());

    doc.component->selectTool (off);
    rebuilds = wizard->getRebuildCount();
    stroke (*off, viewOf (doc, w * 0.45f, h * 0.2f), viewOf (doc, w * 0.45f, h * 0.8f));
    ASSERT_TRUE (rebuiltAfter (*wizard, rebuilds));
    ASSERT_EQ (wizard->getWorkingMask().strokes.size(), 2u);
    EXPECT_EQ (wizard->getWorkingMask().strokes[1].strokeStyle, 1);
    EXPECT_LT (insideCount (wizard->getMaskImage()), kept) << "a remove stroke takes from the mask";

    // For a person to look at: the wizard's column and the tinted mask with both strokes.
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                .getParentDirectory().getParentDirectory().getParentDirectory().getChildFile ("screenshots");
        folder.createDirectory();
        const auto file = folder.getChildFile ("selective_mask_wizard.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (doc.component->createComponentSnapshot (doc.component->getLocalBounds()), out);
    }

    const auto curves = wizard->getWorkingMask().curves.size();
    ASSERT_TRUE (finish (*wizard, true));
    EXPECT_EQ (effect->getSelectiveMask().selectMask.strokes.size(), 2u);
    EXPECT_EQ (effect->getSelectiveMask().selectMask.curves.size(), curves);
    EXPECT_EQ (effect->getSelectiveMask().recipe.mode, 0);
    EXPECT_NE (storedMask (*effect), storedBefore) << "the key set holds the new mask";

    doc.settle();
    const auto* after = doc.view().getDisplayedImage();
    ASSERT_TRUE (after != nullptr && after->width == before->width && after->height == before->height);
    EXPECT_FALSE (std::equal (before->pixels, before->pixels + before->getPixelCount(), after->pixels))
        << "the render follows the applied mask";
}

TEST_F (SelectiveMaskWizardTest, DismissalRestoresTheMaskByteForByte)
{
    CanvasDocument doc (160);
    auto* effect = doc.add (std::make_unique<ImpressionEffect>());
    effect->getSelectiveMask().selectMask.curves.push_back (square (20, 20, 80, 60));
    doc.renderAndFit();
    const juce::String storedBefore = storedMask (*effect);

    auto* wizard = openFrom (doc, *effect);
    ASSERT_NE (wizard, nullptr);
    const int w = doc.component->getWorkingImage()->width, h = doc.component->getWorkingImage()->height;
    const int rebuilds = wizard->getRebuildCount();
    stroke (*wizard->getBrushOnTool(), viewOf (doc, w * 0.2f, h * 0.8f), viewOf (doc, w * 0.8f, h * 0.8f));
    ASSERT_TRUE (rebuiltAfter (*wizard, rebuilds));
    wizard->controlChanged (wizard->getToolColumn()->invertButton);
    EXPECT_TRUE (wizard->isEdited());

    ASSERT_TRUE (finish (*wizard, false));
    EXPECT_EQ (storedMask (*effect), storedBefore);
}

TEST_F (SelectiveMaskWizardTest, GeneratedMasksThatFindNothingLeaveTheMaskAsItWas)
{
    // A photo of one colour, a photo of one pixel, and a photo without the subject
    // model beside the test program: a generated mask would cover all or nothing.
    struct Case { const char* name; int width, height; const char* button; };
    const Case cases[] {
        { "one colour, random mask", 64, 48, "randomizeButton" },
        { "one colour, subject", 64, 48, "autoSelectButton" },
        { "one pixel, random mask", 1, 1, "randomizeButton" },
        { "one pixel, subject", 1, 1, "autoSelectButton" },
        { "photo, no subject model", 0, 0, "autoSelectButton" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CanvasDocument doc (120);
        if (c.width > 0)
        {
            auto flat = sxAdopt (SxImageRgbaBytes::createBlank (c.width, c.height));
            for (size_t i = 0; i < flat->getPixelCount(); ++i)
                flat->pixels[i] = PackedArgb::fromArgb (255, 0x50, 0x70, 0x90);
            doc.component->setPhoto (std::move (flat));
            pumpFor (30);
        }
        auto* effect = doc.add (std::make_unique<ImpressionEffect>());
        effect->getSelectiveMask().selectMask.curves.push_back (square (0, 0, 0.5f * doc.component->getWorkingImage()->width,
                                                                  0.5f * doc.component->getWorkingImage()->height));
        doc.settle();
        const juce::String storedBefore = storedMask (*effect);

        auto* wizard = openFrom (doc, *effect);
        ASSERT_NE (wizard, nullptr);
        auto* button = wizard->getToolColumn()->findChildWithID (c.button);
        ASSERT_NE (button, nullptr);
        const int rebuilds = wizard->getRebuildCount();
        wizard->controlChanged (button);
        ASSERT_TRUE (rebuiltAfter (*wizard, rebuilds));
        ASSERT_TRUE (finish (*wizard, true));
        EXPECT_EQ (storedMask (*effect), storedBefore);
    }
}

TEST_F (SelectiveMaskWizardTest, AutoSelectWithoutAUsableSubjectModelSaysSoAndKeepsTheMask)
{
    // The program folder holds no subject model, or a file of its name that is no
    // network: the click tells the person why nothing was selected (naming the
    // file), once, and the mask and its recipe stay as they were.
    struct Case { const char* name; const char* modelBytes; const char* says; };
    const Case cases[] {
        { "no model file", nullptr, "is not installed" },
        { "unusable model file", "not a network", "could not be used" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::File programFolder = juce::File::createTempFile ("mask-models");
        programFolder.createDirectory();
        if (c.modelBytes != nullptr)
            programFolder.getChildFile ("u2netp.onnx").replaceWithText (c.modelBytes);
        const char* previous = std::getenv ("VELMORIA_PROGRAM_DIR");
        const juce::String previousFolder = previous != nullptr ? previous : "";
        setenv ("VELMORIA_PROGRAM_DIR", programFolder.getFullPathName().toRawUTF8(), 1);
        {
            CanvasDocument doc (120);
            auto& shown = static_cast<BundledAppComponent&> (*doc.component).alerts;
            auto* effect = doc.add (std::make_unique<ImpressionEffect>());
            effect->getSelectiveMask().selectMask.curves.push_back (square (0, 0, 0.5f * doc.component->getWorkingImage()->width,
                                                                      0.5f * doc.component->getWorkingImage()->height));
            doc.settle();
            const juce::String storedBefore = storedMask (*effect);

            auto* wizard = openFrom (doc, *effect);
            ASSERT_NE (wizard, nullptr);
            const int coveredBefore = insideCount (wizard->getMaskImage());
            EXPECT_GT (coveredBefore, 0);
            shown.clear();
            const int rebuilds = wizard->getRebuildCount();
            wizard->controlChanged (wizard->getToolColumn()->findChildWithID ("autoSelectButton"));
            ASSERT_TRUE (rebuiltAfter (*wizard, rebuilds));
            ASSERT_EQ (shown.size(), 1) << shown.joinIntoString ("\n");
            EXPECT_TRUE (shown[0].startsWith ("Auto Select Subject: ")) << shown[0];
            EXPECT_TRUE (shown[0].contains ("\"u2netp.onnx\" " + juce::String (c.says))) << shown[0];
            EXPECT_TRUE (shown[0].contains ("The mask stays as it was.")) << shown[0];
            EXPECT_EQ (insideCount (wizard->getMaskImage()), coveredBefore);
            ASSERT_TRUE (finish (*wizard, true));
            EXPECT_EQ (storedMask (*effect), storedBefore);
            EXPECT_EQ (shown.size(), 1);
        }
        if (previous != nullptr)
            setenv ("VELMORIA_PROGRAM_DIR", previousFolder.toRawUTF8(), 1);
        else
            unsetenv ("VELMORIA_PROGRAM_DIR");
        programFolder.deleteRecursively();
    }
}

TEST_F (SelectiveMaskWizardTest, ApplyOrCancelDuringARebuildWaitsForIt)
{
    for (bool apply : { true, false })
    {
        SCOPED_TRACE (apply ? "apply" : "cancel");
        CanvasDocument doc (160);
        auto* effect = doc.add (std::make_unique<ImpressionEffect>());
        doc.renderAndFit();
        const juce::String storedBefore = storedMask (*effect);
        juce::Component::SafePointer<SelectiveMaskWizard> wizard (openFrom (doc, *effect));
        ASSERT_NE (wizard, nullptr);
        const int w = doc.component->getWorkingImage()->width, h = doc.component->getWorkingImage()->height;
        stroke (*wizard->getBrushOnTool(), viewOf (doc, w * 0.3f, h * 0.5f), viewOf (doc, w * 0.7f, h * 0.5f));

        // The panel ends from inside the rebuild's wait.
        bool endedDuringRebuild = false;
        auto* panel = wizard->getSlideIn();
        juce::MessageManager::callAsync ([&, panel]
        {
            endedDuringRebuild = wizard != nullptr && wizard->isRebuilding();
            if (apply)
                wizard->slideInComponentClosed (panel);
            else
                wizard->slideInComponentDismissed (panel);
        });
        const int rebuilds = wizard->getRebuildCount();
        wizard->runRebuild();
        EXPECT_TRUE (endedDuringRebuild);
        EXPECT_GT (wizard != nullptr ? wizard->getRebuildCount() : rebuilds + 1, rebuilds);
        EXPECT_TRUE (pumpUntil ([&] { return wizard == nullptr; })) << "the wizard goes once the rebuild has ended";
        if (apply)
        {
            EXPECT_EQ (effect->getSelectiveMask().selectMask.strokes.size(), 1u);
            EXPECT_FALSE (effect->getSelectiveMask().selectMask.curves.empty()) << "the applied mask includes the rebuild";
        }
        else
            EXPECT_EQ (storedMask (*effect), storedBefore);
        if (panel != nullptr)
        {
            // The wizard was told by hand and has gone: the panel closes without
            // telling it again.
            juce::Component::SafePointer<SxSlideInComponent> panelAlive (panel);
            panel->callback = nullptr;
            panel->closePanel();
            EXPECT_TRUE (pumpUntil ([&] { return panelAlive == nullptr; })) << "the panel deletes itself";
        }
    }
}

TEST_F (SelectiveMaskWizardTest, DeletingTheLayerEndsItsWizardWithoutTouchingIt)
{
    // The layer goes (its delete control, an undo) while its wizard is open, or while
    // the panel slides out after Apply or a click outside: the wizard ends without
    // handing anything back, and what the panel does next reaches no layer.
    enum class Panel { leftAlone, applied, dismissed };
    struct Case { const char* name; Panel beforeDeletion, afterDeletion; };
    const Case cases[] {
        { "open", Panel::leftAlone, Panel::leftAlone },
        { "open, then Apply", Panel::leftAlone, Panel::applied },
        { "open, then a click outside", Panel::leftAlone, Panel::dismissed },
        { "sliding out after Apply", Panel::applied, Panel::leftAlone },
        { "sliding out after a click outside", Panel::dismissed, Panel::leftAlone },
    };
    const auto act = [] (SxSlideInComponent& panel, Panel what)
    {
        if (what == Panel::applied)
            panel.closePanel();
        else if (what == Panel::dismissed)
            panel.modalInputHook();
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CanvasDocument doc (120);
        auto* effect = doc.add (std::make_unique<ImpressionEffect>());
        juce::Component::SafePointer<SelectiveMaskWizard> wizard (openFrom (doc, *effect));
        ASSERT_NE (wizard, nullptr);
        juce::Component::SafePointer<SxSlideInComponent> panel (wizard->getSlideIn());
        ASSERT_NE (panel, nullptr);
        const LayerTool* wizardTools[] { wizard->getBrushOnTool(), wizard->getBrushOffTool() };

        act (*panel, c.beforeDeletion);
        doc.stack().selectLayer (nullptr, true);
        doc.component->rebuildLayerPages (nullptr);
        doc.stack().deleteLayer (effect);
        if (panel != nullptr)
            act (*panel, c.afterDeletion);

        EXPECT_TRUE (pumpUntil ([&] { return wizard == nullptr && panel == nullptr; })) << "the wizard and its panel go";
        EXPECT_EQ (doc.view().paintCallback, nullptr);
        for (const auto* tool : wizardTools)
            EXPECT_NE (doc.component->getCurrentTool(), tool);
    }
}
