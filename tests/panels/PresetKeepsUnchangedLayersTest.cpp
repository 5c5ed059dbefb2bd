// A whole-stack preset applied in the window keeps the rendered pictures of the
// layers it leaves exactly as they were, and renders the rest while its recipe
// masks are made: the program's shell in a window component with background
// renders, the program's Canvas, Soft Paint and a painting layer with an edge-mask
// recipe, and the built bundle. Each case compares the window's picture with a
// fresh render of the stack the preset gave, byte for byte, and the layers the
// window's render took anew with those the case expects.

#include "ProgramWindowTest.h"
#include "app/shell/ShellDocuments.h"

#include "app/shell/CompositeGate.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/document/GenericAppDocument.h"
#include "app/shell/document/StaticImageLayer.h"
#include "core/raster/PackedArgb.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/effect/VelmoriaEffect.h"
#include "layers/mask/ImageStamp.h"
#include "panels/shell/ProgramShell.h"
#include "presets/browser/PresetContainer.h"
#include "presets/recipes/RecipeMaskBuilders.h"
#include "presets/recipes/RecipeMaskRegeneration.h"
#include "presets/shell/PresetShell.h"
#include "widgets/panels/SxActivityContainer.h"

#include "tests/app/DesktopSearch.h"
#include "tests/support/MainWindowSetup.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SmallCanvasApp.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#if defined (VELMORIA_TEST_CONTENT_BUNDLE)

namespace
{
    /** A photo: red rises to the right, blue downwards, green with the seed. */
    SxRef<SxImageRgbaBytes> makePhoto (int w, int h, int seed)
    {
        SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                photo->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x * 200 / w), (uint8_t) ((seed * 40 + (x ^ y)) & 0xff),
                                                       (uint8_t) (y * 255 / h)), x, y);
        return photo;
    }

    bool sameBytes (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        return a.width == b.width && a.height == b.height
            && std::memcmp (a.pixels, b.pixels, a.getPixelCount() * sizeof (std::uint32_t)) == 0;
    }

    /** The settings a case's preset differs in: Canvas, Soft Paint, the painting layer. */
    struct StackLook
    {
        float canvasDepth = 0.3f;
        float softPaint = 0.25f;
        float brushSize = 0.25f;
    };

    /** The stack's owner for a fresh render: the window's render scale, nothing else. */
    struct FreshRenderOwner : LayerManagerCallback
    {
        explicit FreshRenderOwner (float s) : scale (s) {}
        void renderNeeded (bool, const PixelRect*) override {}
        float getRenderScale() override { return scale; }
        float scale;
    };

    /** The program's component over a small canvas, noting at each regeneration of
        the recipe masks whether a background render, held below the layers the
        masks are made for, was running meanwhile. */
    class MaskWatchingComponent : public SmallCanvasAppComponent
    {
    public:
        bool regenerateRecipe() override
        {
            renderHeldWhileMasksMade = getRenderCycle().isRendering() && getRenderCycle().getCompositeGate().isHolding();
            return SmallCanvasAppComponent::regenerateRecipe();
        }
        bool renderHeldWhileMasksMade = false;

        /** A photo opens under the program's bare default, a canvas layer, rather
            than the painting stack shipped beside it: every case's first preset
            replaces whatever stood, and the shipped stack's render at each of the
            seven openings was the largest part of this test's time. */
        void createDefaultLayers() override
        {
            std::unique_ptr<Layer> canvas = createLayerByClassName ("CanvasEffectV2");
            ASSERT_NE (canvas, nullptr);
            canvas->visitOwner (this);
            layerManager->addLayer (canvas.release());
            layerManager->invalidateAll();
            getRenderCycle().startBackgroundRender();
        }
    };

    class PresetKeepsUnchangedLayers : public ProgramWindowTest
    {
    protected:
        PresetKeepsUnchangedLayers() : ProgramWindowTest ("presetkeep") {}

        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        /** The program's window component, rendering in the background as the program does. */
        void start()
        {
            component.reset();
            clearLayerPrototypes();
            component = std::make_unique<MaskWatchingComponent>();
            buildMainWindow (*component);
            component->getRenderCycle().setBatchFlag (false);
        }

        PresetShell* shell() { return dynamic_cast<PresetShell*> (component->getShellDocuments()); }
        LayerManager& stack() { return *component->getLayerManager(); }
        RenderCycle& cycle() { return component->getRenderCycle(); }

        bool waitForQuiet()
        {
            return pumpMessagesUntil ([this] { return ! component->getRenderCycle().isRendering() && ! component->getRenderCycle().isBusy(); }, 60000);
        }

        void openPhoto (int width, int height, int seed)
        {
            component->setPhoto (makePhoto (width, height, seed));
            component->enableMainControls();
            ASSERT_TRUE (waitForQuiet());
        }

        /** A whole-stack preset: Canvas, Soft Paint and a painting layer that paints
            in a selective mask whose recipe (an edge mask) was made on another photo. */
        juce::File writePreset (const juce::String& name, const StackLook& look)
        {
            LayerManager presetStack;
            presetStack.addLayer (new Layer());   // stands in for the base
            auto canvas = createLayerByClassName ("CanvasEffectV2");
            auto soft = createLayerByClassName ("OriginalLayer");
            auto paint = createLayerByClassName ("VelmoriaEffect");
            if (canvas == nullptr || soft == nullptr || paint == nullptr)
            {
                ADD_FAILURE() << "a layer class is not registered";
                return {};
            }
            // A new layer draws some settings at random: every preset starts from the
            // settings the first one drew, as presets stored in files do.
            Layer* made[] = { canvas.get(), soft.get(), paint.get() };
            if (layerTemplates.empty())
                for (Layer* layer : made)
                {
                    layerTemplates.emplace_back();
                    layer->saveSettings (layerTemplates.back(), nullptr);
                }
            for (size_t k = 0; k < 3; ++k)
                made[k]->loadSettings (layerTemplates[k], nullptr);
            dynamic_cast<CanvasEffectV2&> (*canvas).settings.canvasDepth = look.canvasDepth;
            dynamic_cast<OriginalLayer&> (*soft).softPaintStrength = look.softPaint;
            auto& painting = dynamic_cast<VelmoriaEffect&> (*paint);
            painting.look.mBrushSize = look.brushSize;
            painting.look.strokeFillStyle = 2;
            SelectMaskRecipe recipe;
            recipe.mode = 1;
            recipe.useCanny = true;
            recipe.sourceStamp = 12345;
            setLayerSelectMaskRecipe (painting, recipe);
            presetStack.addLayer (canvas.release());
            presetStack.addLayer (soft.release());
            presetStack.addLayer (paint.release());
            SxPropertySet set;
            presetStack.saveLayers (set, nullptr);
            presetStack.clearLayers (true, true);
            const juce::File file = root.getChildFile (name + ".pre");
            juce::String error;
            EXPECT_TRUE (PresetContainer::writeFile (file, set, {}, false, error)) << error;
            return file;
        }

        /** Applies the preset as a pick in the bar does and waits for its render. */
        void applyAndWait (const juce::File& preset)
        {
            const int before = cycle().getCompletedRenderCount();
            shell()->applyPresetFile (preset);
            // Its render's completion is a message: the render is under way here,
            // behind its busy indicator and overlay, whatever ran in front of them.
            auto* busy = desktopsearch::findChildOfType<SxActivityContainer> (*component->getDocument());
            EXPECT_TRUE (busy != nullptr && busy->isVisible() && busy->isCurrentlyModal()) << "no busy indicator over the render";
            ASSERT_TRUE (pumpMessagesUntil ([&] { return cycle().getCompletedRenderCount() > before; }, 60000));
            ASSERT_TRUE (waitForQuiet());
        }

        /** The preset's stack loaded into new layers over the working image, its
            masks made for that image, every layer rendered. */
        SxRef<SxImageRgbaBytes> freshRender (const juce::File& preset)
        {
            const auto contents = PresetContainer::readFile (preset, PresetContainer::Reader::preset);
            EXPECT_TRUE (contents.ok) << contents.error;
            const SxPropertySet& set = contents.settings;
            FreshRenderOwner owner (cycle().getRenderScale());
            LayerManager fresh;
            fresh.setCallback (&owner);
            fresh.documentSettings = stack().documentSettings;
            auto* base = new StaticImageLayer();
            base->image = component->getWorkingImage();
            base->visitOwner (component.get());
            fresh.addLayer (base);
            fresh.loadLayers (set, component.get(), nullptr, false);
            EXPECT_EQ (regenerateRecipeLayers (fresh, component->getWorkingImage(), nullptr), 1);
            fresh.invalidateAll();
            SxImageRgbaBytes* composite = fresh.renderComposite (nullptr, false, false);
            return composite != nullptr ? sxAdopt (composite->clone()) : SxRef<SxImageRgbaBytes>();
        }

        std::vector<SxPropertySet> layerTemplates;

        SxRef<SxImageRgbaBytes> windowPicture()
        {
            SxImageRgbaBytes* shown = component->getDocument()->getDisplayedImage();
            return shown != nullptr ? sxAdopt (shown->clone()) : SxRef<SxImageRgbaBytes>();
        }
    };
}

TEST_F (PresetKeepsUnchangedLayers, OnlyLayersThatDifferOrStandOnADifferentLayerOrPictureRenderAgain)
{
    enum class Between { nothing, anotherPhoto, fullSizeRender };
    struct Case
    {
        const char* name;
        StackLook next;
        Between between;
        std::vector<int> rendered;   // stack positions the window's render takes anew
    };
    const StackLook first;
    StackLook strokes = first, softer = first, deeperCanvas = first;
    strokes.brushSize = 0.6f;
    softer.softPaint = 0.7f;
    deeperCanvas.canvasDepth = 0.8f;
    const Case cases[] = {
        { "the top layer's setting changed: Canvas and Soft Paint kept", strokes, Between::nothing, { 3 } },
        { "Soft Paint's setting changed: Canvas kept", softer, Between::nothing, { 2, 3 } },
        { "the Canvas below changed: the same Soft Paint renders again", deeperCanvas, Between::nothing, { 0, 1, 2, 3 } },
        { "the same preset again: all kept but the layer whose mask is made", first, Between::nothing, { 3 } },
        { "another photo opened before: its own layers kept", strokes, Between::anotherPhoto, { 3 } },
        { "a full-size render before (another size): nothing kept", strokes, Between::fullSizeRender, { 0, 1, 2, 3 } },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        start();
        ASSERT_NE (shell(), nullptr);
        openPhoto (240, 160, 1);
        applyAndWait (writePreset ("First", first));
        ASSERT_EQ (stack().getNumLayers(), 4);

        if (c.between == Between::anotherPhoto)
        {
            openPhoto (180, 200, 2);
            applyAndWait (writePreset ("First", first));
        }
        else if (c.between == Between::fullSizeRender)
        {
            ASSERT_NE (cycle().renderFullResolution (false), nullptr);
            cycle().releaseFullResolution();
        }
        const std::vector<Layer*> old = stack().getLayers();

        const juce::File next = writePreset ("Next", c.next);
        applyAndWait (next);
        const auto layers = stack().getLayers();
        ASSERT_EQ (layers.size(), 4u);
        EXPECT_EQ (cycle().getCompositeGate().getRenderedPositions(), c.rendered);
        for (size_t i = 1; i < layers.size(); ++i)
        {
            const bool keptExpected = std::find (c.rendered.begin(), c.rendered.end(), (int) i) == c.rendered.end();
            EXPECT_EQ (layers[i] == old[i], keptExpected) << "layer " << i << " is " << (layers[i] == old[i] ? "the old one" : "new");
        }
        EXPECT_TRUE (dynamic_cast<MaskWatchingComponent&> (*component).renderHeldWhileMasksMade)
            << "the layers below the one whose mask is made render while it is made";
        const auto recipe = getLayerSelectMaskRecipe (*layers[3]);
        EXPECT_EQ (recipe.sourceStamp, computeImageStamp (component->getWorkingImage())) << "the mask is made for this photo";

        const auto shown = windowPicture();
        const auto fresh = freshRender (next);
        ASSERT_NE (shown, nullptr);
        ASSERT_NE (fresh, nullptr);
        EXPECT_TRUE (sameBytes (*shown, *fresh)) << "the window's picture is not a fresh render of the preset's stack on this photo";
    }
}

#endif
