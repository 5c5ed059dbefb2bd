// The application shell: window sizing, the batch command line, and the render
// cycle of a real main component (base photo + one layer) under a display.

#include "app/shell/batch/BatchCommandLine.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/document/GenericAppDocument.h"
#include "app/shell/window/QuorMainWindow.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "core/raster/PackedArgb.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/Layer.h"
#include "layers/LayerRegistry.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    /** An effect layer that inverts the colours below it inside the region. */
    class InvertLayer : public Layer
    {
    public:
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<InvertLayer>(); }

        SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override
        {
            const SxImageRgbaBytes* below = request.belowImage;
            if (below == nullptr)
                return nullptr;
            ++renders;
            setNeedsRender (false);
            prepareOutputImage (request);
            PixelRect r = request.region;
            r.clipTo (below->getPixelRect());
            for (int y = (int) r.top; y <= (int) r.bottom; ++y)
                for (int x = (int) r.left; x <= (int) r.right; ++x)
                {
                    const uint32_t w = below->getPixel (x, y);
                    outputImage->setPixel (PackedArgb::fromArgb (PackedArgb::getAlpha (w), (uint8_t) (255 - PackedArgb::getRed (w)),
                                                                (uint8_t) (255 - PackedArgb::getGreen (w)), (uint8_t) (255 - PackedArgb::getBlue (w))), x, y);
                }
            return outputImage.get();
        }

        std::atomic<int> renders { 0 };
    };

    /** An inverting layer whose render, once done, waits until the test opens the gate. */
    class GatedInvertLayer : public InvertLayer
    {
    public:
        SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override
        {
            auto* image = InvertLayer::getRenderedImage (request);
            entered = true;
            while (! open)
                juce::Thread::sleep (1);
            return image;
        }

        std::atomic<bool> entered { false }, open { false };
    };

    /** The main component noting, when a render's completion hooks run, which
        picture its canvas view last painted. */
    class PaintWatchingComponent : public VelmoriaAppComponent,
                                   private GenericAppDocumentPaintCallback
    {
    public:
        ~PaintWatchingComponent() override
        {
            if (getDocument() != nullptr)
                getDocument()->paintCallback = nullptr;
        }

        void watchCanvas()                                    { getDocument()->paintCallback = this; }

        void onRenderComplete() override
        {
            paintedAtCompletion = lastPainted;
            VelmoriaAppComponent::onRenderComplete();
        }

        std::atomic<int> paints { 0 };
        SxImageRgbaBytes* lastPainted = nullptr;
        SxImageRgbaBytes* paintedAtCompletion = nullptr;

    private:
        void paintOnCanvas (GenericAppDocument& view, juce::Graphics&) override
        {
            lastPainted = view.getDisplayedImage();
            ++paints;
        }
    };

    SxRef<SxImageRgbaBytes> gradientPhoto (int width, int height)
    {
        SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x * 255 / width), (uint8_t) (y * 255 / height), 60), x, y);
        return image;
    }

    /** Runs the message loop until the condition holds or the time is up. */
    bool pumpUntil (std::function<bool()> condition, int timeoutMs = 60000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        return true;
    }

    class ShellTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        juce::ScopedJuceInitialiser_GUI gui;
        juce::File appData = juce::File::createTempFile ("shelltest");

        void SetUp() override
        {
            appData.createDirectory();
            setenv ("VELMORIA_APPDATA_DIR", appData.getFullPathName().toRawUTF8(), 1);
        }
        void TearDown() override
        {
            unsetenv ("VELMORIA_APPDATA_DIR");
            appData.deleteRecursively();
        }
        /** The main component with its settings and host, a bare stack (no default canvas
            layer above the photo) and its user interface, at 1200 x 800. */
        static std::unique_ptr<VelmoriaAppComponent> bareShell()
        {
            storeMaxTextureSize();
            auto component = std::make_unique<VelmoriaAppComponent>();
            component->initialiseSettingsAndHost();
            clearLayerPrototypes();
            component->buildUserInterface();
            component->setSize (1200, 800);
            return component;
        }
    };
}

TEST (QuorMainWindowTest, SizeFollowsTheDisplayWidth)
{
    struct Case { int display, width, height; };
    for (const Case c : { Case { 3000, 1024, 601 }, Case { 3840, 1152, 748 }, Case { 7000, 1920, 1365 }, Case { 1024, 1024, 601 } })
    {
        const juce::Point<int> size = QuorMainWindow::initialSizeForDisplayWidth (c.display);
        EXPECT_EQ (size.x, c.width) << c.display;
        EXPECT_EQ (size.y, c.height) << c.display;
    }
}

TEST (BatchCommandLineTest, PathsSplitAtTheFirstCommaAndStayVerbatim)
{
    // The photos exist (in a folder standing for the working folder); the paintings need not.
    const juce::File cwd = juce::File::createTempFile ("batchcwd");
    ASSERT_TRUE (cwd.getChildFile ("a").createDirectory());
    for (const char* name : { "in.jpg", "a/photo -r 1.jpg", "a/b", "a/my photo.jpg", "a/my photo" })
        ASSERT_TRUE (cwd.getChildFile (name).create());
    const juce::String here = cwd.getFullPathName(), a = here + "/a";

    struct Case { juce::StringArray args; juce::String source, destination; };
    const Case cases[] = {
        { { "-r", "in.jpg,out.jpg" }, here + "/in.jpg", here + "/out.jpg" },
        { { "-r", "\"" + a + "/photo -r 1.jpg,/b/x.jpg.png\"" }, a + "/photo -r 1.jpg", "/b/x.jpg.png" },
        { { "-r", a + "/b,c.jpg,/d/e.png" }, a + "/b", here + "/c.jpg,/d/e.png" },
        { { "-r", a + "/my", "photo.jpg,/out", "dir/p.png" }, a + "/my photo.jpg", "/out dir/p.png" },
        // A comma in the photo's name cuts it there; with a file of the cut name the
        // parser can't tell (scripts/paint.sh passes photos through a link without commas).
        { { "-r", a + "/my photo, final.jpg,/o.jpg" }, a + "/my photo", here + "/final.jpg,/o.jpg" },
    };
    for (const Case& c : cases)
    {
        const auto paths = BatchCommandLine::parse (c.args, cwd);
        ASSERT_TRUE (paths.has_value()) << c.args.joinIntoString (" ");
        EXPECT_EQ (paths->source.getFullPathName(), c.source);
        EXPECT_EQ (paths->destination.getFullPathName(), c.destination);
    }
    for (const juce::StringArray& bad : { juce::StringArray { "-r" }, juce::StringArray { "-r", "only.jpg" },
                                          juce::StringArray { "-r", ",out.jpg" }, juce::StringArray { "photo.jpg" } })
        EXPECT_FALSE (BatchCommandLine::parse (bad, cwd).has_value()) << bad.joinIntoString (" ");
    EXPECT_TRUE (BatchCommandLine::isBatchRun ({ "-r", "a,b" }));
    EXPECT_FALSE (BatchCommandLine::isBatchRun ({ "photoshop " }));

    // A photo that does not exist is refused with a message, not guessed at.
    struct Refusal { juce::String pair, message; bool mentionsComma; };
    for (const Refusal& r : { Refusal { "missing.jpg,out.jpg", "no such photo: " + here + "/missing.jpg", false },
                              Refusal { "your photo, final.jpg,out.jpg", "no such photo: " + here + "/your photo", true } })
    {
        juce::String whyNot;
        EXPECT_FALSE (BatchCommandLine::parse ({ "-r", r.pair }, cwd, &whyNot).has_value()) << r.pair;
        EXPECT_TRUE (whyNot.startsWith (r.message)) << whyNot;
        EXPECT_EQ (whyNot.contains ("comma"), r.mentionsComma) << whyNot;
    }
    cwd.deleteRecursively();
}

TEST (TestProgramFramework, TimersFireAfterACaseThatStartedOneWithoutAFixture)
{
    // A case with no fixture of its own writes a settings file, which starts the
    // file's delayed-save timer; a later case waits on the framework's timers (an
    // activity window's poll ends its modal loop, a render's progress is shown by
    // one). The timer thread the first start made must run for every later case,
    // whatever ran before: the framework is the test program's for its whole run.
    const juce::File folder = juce::File::createTempFile ("frameworktimers");
    folder.createDirectory();
    {
        juce::PropertiesFile settings (folder.getChildFile ("case.settings"), juce::PropertiesFile::Options());
        settings.setValue ("written", 1);
    }

    const juce::ScopedJuceInitialiser_GUI gui;   // what the later case's fixture does
    struct Tick : juce::Timer
    {
        bool fired = false;
        void timerCallback() override { fired = true; stopTimer(); }
    } tick;
    tick.startTimer (1);
    EXPECT_TRUE (pumpUntil ([&] { return tick.fired; })) << "the framework's timer thread never started";
    tick.stopTimer();
    folder.deleteRecursively();
}

TEST (GenericAppDocumentTest, ZoomTablesFitAndPanMargin)
{
    struct Step { float from, in, out; };
    for (const Step s : { Step { 1.0f, 2.0f, 0.75f }, Step { 8.0f, 8.0f, 4.0f }, Step { 16.0f, 8.0f, 8.0f },
                          Step { 0.125f, 0.25f, 0.125f }, Step { 20.0f, 8.0f, 16.0f } })
    {
        EXPECT_FLOAT_EQ (GenericAppDocument::zoomInStep (s.from), s.in) << s.from;
        EXPECT_FLOAT_EQ (GenericAppDocument::zoomOutStep (s.from), s.out) << s.from;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    GenericAppDocument view;
    view.setSize (1000, 800);
    SxRef<SxImageRgbaBytes> image = gradientPhoto (1501, 1125);
    view.setDisplayImage (image.get());
    view.fitInWindow (false);
    EXPECT_NEAR (view.getScale(), 0.95f * 1000.0f / 1501.0f, 1e-5f);
    EXPECT_NEAR (view.getOffset().x, 25.0f, 0.01f);
    EXPECT_NEAR (view.getOffset().y, (800.0f - 1125.0f * view.getScale()) / 2.0f, 0.01f);

    view.panBy ({ 5000.0f, 0.0f });
    EXPECT_FLOAT_EQ (view.getOffset().x, 1000.0f - 45.0f);
    EXPECT_EQ (view.pixelColourAtViewPoint ({ 1.0f, 1.0f }), 0u);
}

TEST_F (ShellTest, BackgroundRenderShowsTheStackAndFullResolutionRendersThePhotoSize)
{
    auto holder = bareShell();
    VelmoriaAppComponent* component = holder.get();

    // Settings live in the application-data folder the environment names.
    EXPECT_TRUE (appData.getChildFile ("Quor Velmoria Studio").isDirectory());
    EXPECT_EQ (component->getSettings()->getFile().getParentDirectory().getFileName(), "Quor Velmoria Studio");

    component->setPhoto (gradientPhoto (2000, 1200));
    ASSERT_NE (component->getWorkingImage(), nullptr);
    EXPECT_EQ (component->getWorkingImage()->width, 1501);
    EXPECT_EQ (component->getWorkingImage()->height, 900);
    EXPECT_FLOAT_EQ (component->getLayerManager()->getCallback()->getRenderScale(), 1501.0f / 1024.0f);

    auto* effect = new InvertLayer();
    effect->visitOwner (component);
    component->getLayerManager()->addLayer (effect);

    component->getRenderCycle().startBackgroundRender();
    EXPECT_TRUE (component->getRenderCycle().isRendering());
    component->getRenderCycle().startBackgroundRender();   // dropped while the first runs
    ASSERT_TRUE (pumpUntil ([&] { return component->getRenderCycle().getCompletedRenderCount() == 1; }));
    EXPECT_FALSE (component->getRenderCycle().isRendering());
    EXPECT_FALSE (component->getRenderCycle().isBusy());

    SxImageRgbaBytes* shown = component->getDocument()->getDisplayedImage();
    ASSERT_NE (shown, nullptr);
    const uint32_t photo = component->getWorkingImage()->getPixel (700, 300);
    EXPECT_EQ (PackedArgb::getRed (shown->getPixel (700, 300)), 255 - PackedArgb::getRed (photo));
    EXPECT_EQ (PackedArgb::getAlpha (shown->getPixel (700, 300)), 255);
    {
        // The canvas view shows the composite, whatever the background colour's alpha.
        const juce::Image snap = component->getDocument()->createComponentSnapshot (component->getDocument()->getLocalBounds());
        const juce::Point<float> at = component->getDocument()->imageToViewPoint ({ 700.0f, 300.0f });
        EXPECT_NEAR (snap.getPixelAt ((int) at.x, (int) at.y).getRed(), PackedArgb::getRed (shown->getPixel (700, 300)), 3);
    }

    SxImageRgbaBytes* full = component->getRenderCycle().renderFullResolution (true);
    ASSERT_NE (full, nullptr);
    EXPECT_EQ (full->width, 2000);
    EXPECT_EQ (full->height, 1200);
    EXPECT_EQ (PackedArgb::getGreen (full->getPixel (10, 1199)), 255 - PackedArgb::getGreen (component->getOriginalImage()->getPixel (10, 1199)));
    EXPECT_EQ (component->getBaseLayer()->image, component->getWorkingImage());
    EXPECT_EQ (component->getLayerManager()->highResolution, 0);
    EXPECT_EQ (component->getDocument()->getDisplayedImage()->width, 1501);
    EXPECT_FALSE (GPUImageOpenGLESContext::sharedContext()->isCurrentOnThisThread());

    // A person can look at it: the window with the rendered stack.
    component->getDocument()->fitInWindow (false);
    const juce::Image shot = component->createComponentSnapshot (component->getLocalBounds());
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile ("shell-window.png");
    juce::FileOutputStream stream (out);
    if (stream.openedOk())
    {
        stream.setPosition (0);
        stream.truncate();
        juce::PNGImageFormat().writeImageToStream (shot, stream);
    }
}

TEST_F (ShellTest, FinishedBackgroundRenderIsShownAsItStandsUnlessTheStackChangedMeanwhile)
{
    auto holder = bareShell();
    VelmoriaAppComponent* component = holder.get();
    component->setPhoto (gradientPhoto (600, 400));

    auto* layer = new GatedInvertLayer();
    layer->visitOwner (component);
    component->getLayerManager()->addLayer (layer);

    // Nothing changes while the render runs: its composite is shown, not made again.
    layer->open = true;
    component->getRenderCycle().startBackgroundRender();
    ASSERT_TRUE (pumpUntil ([&] { return component->getRenderCycle().getCompletedRenderCount() == 1; }));
    EXPECT_EQ (layer->renders.load(), 1) << "the clean stack was composited again on the message thread";
    EXPECT_EQ (component->getDocument()->getDisplayedImage(), layer->getOutputImage());

    // The layer is changed while the render runs: the end of the render composites it again.
    layer->open = false;
    layer->entered = false;
    component->getRenderCycle().startBackgroundRender();
    ASSERT_TRUE (pumpUntil ([&] { return layer->entered.load(); }));
    layer->setNeedsRender (true);
    layer->open = true;
    ASSERT_TRUE (pumpUntil ([&] { return component->getRenderCycle().getCompletedRenderCount() == 2; }));
    EXPECT_EQ (layer->renders.load(), 3);
    EXPECT_EQ (component->getDocument()->getDisplayedImage(), layer->getOutputImage());
}

TEST_F (ShellTest, AFinishedRenderIsPaintedBeforeItsCompletionHooksRun)
{
    storeMaxTextureSize();
    PaintWatchingComponent component;
    component.initialiseSettingsAndHost();
    clearLayerPrototypes();
    component.buildUserInterface();
    component.setSize (1200, 800);
    component.setPhoto (gradientPhoto (600, 400));
    auto* layer = new GatedInvertLayer();
    layer->visitOwner (&component);
    component.getLayerManager()->addLayer (layer);

    // On the screen, so that the canvas view paints through a window of its own.
    component.addToDesktop (0);
    component.setVisible (true);
    component.watchCanvas();
    ASSERT_TRUE (pumpUntil ([&] { return component.isShowing() && component.paints.load() > 0; }));

    // The render waits at the gate while the window paints what it has (no busy
    // indicator: nothing else paints meanwhile).
    component.getRenderCycle().suppressBusyIndicatorOnce();
    component.getRenderCycle().startBackgroundRender();
    ASSERT_TRUE (pumpUntil ([&] { return layer->entered.load(); }));
    pumpUntil ([] { return false; }, 300);
    ASSERT_NE (component.lastPainted, layer->getOutputImage());

    // The new picture is painted as the render is shown, not at the window's next
    // repaint turn after the bookkeeping and the controls handed back.
    layer->open = true;
    ASSERT_TRUE (pumpUntil ([&] { return component.getRenderCycle().getCompletedRenderCount() == 1; }));
    ASSERT_NE (layer->getOutputImage(), nullptr);
    EXPECT_EQ (component.getDocument()->getDisplayedImage(), layer->getOutputImage());
    EXPECT_EQ (component.paintedAtCompletion, layer->getOutputImage());
    component.removeFromDesktop();
}

TEST_F (ShellTest, FullSizeRenderKeepsTheShownPictureAndRendersTheWorkingSizeOnceNoDialogIsUp)
{
    auto holder = bareShell();
    VelmoriaAppComponent* component = holder.get();
    component->setPhoto (gradientPhoto (2000, 1200));

    auto* layer = new InvertLayer();
    layer->visitOwner (component);
    component->getLayerManager()->addLayer (layer);
    component->getRenderCycle().startBackgroundRender();
    ASSERT_TRUE (pumpUntil ([&] { return component->getRenderCycle().getCompletedRenderCount() == 1; }));
    const auto samePixels = [] (const SxImageRgbaBytes* a, const SxImageRgbaBytes& b)
    {
        return a != nullptr && a->width == b.width && a->height == b.height
               && std::memcmp (a->pixels, b.pixels, (size_t) b.width * (size_t) b.height * 4) == 0;
    };
    const SxRef<SxImageRgbaBytes> painted = sxAdopt (component->getDocument()->getDisplayedImage()->clone());

    // A dialog is up after the full-size render (the save's chooser): the canvas
    // keeps the painting and nothing renders at the working size until it closes.
    juce::Component dialog;
    dialog.enterModalState (false);
    ASSERT_NE (component->getRenderCycle().renderFullResolution (true), nullptr);
    EXPECT_EQ (layer->renders.load(), 2) << "the working size was rendered again before the caller went on";
    EXPECT_TRUE (samePixels (component->getDocument()->getDisplayedImage(), *painted));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
    EXPECT_EQ (layer->renders.load(), 2);
    EXPECT_FALSE (component->getRenderCycle().isRendering());
    EXPECT_TRUE (layer->needsRender());

    // Closed: the stack renders at the working size, giving the same picture.
    dialog.exitModalState (0);
    ASSERT_TRUE (pumpUntil ([&] { return component->getRenderCycle().getCompletedRenderCount() == 3; }));
    EXPECT_EQ (layer->renders.load(), 3);
    EXPECT_FALSE (layer->needsRender());
    EXPECT_EQ (component->getDocument()->getDisplayedImage(), layer->getOutputImage());
    EXPECT_TRUE (samePixels (component->getDocument()->getDisplayedImage(), *painted));
}

TEST_F (ShellTest, BusyIndicatorIsCreatedHiddenAndShownLater)
{
    VelmoriaAppComponent component;
    component.initialiseSettingsAndHost();
    component.setSize (800, 600);
    component.getRenderCycle().showActivityIndicator ("Rendering...", true, false);
    juce::Component* canvas = component.getDocument();
    // Hidden, it is still in the window (so keys pass up to the main component while
    // it holds the input), but not seen.
    ASSERT_EQ (canvas->getNumChildComponents(), 1);
    EXPECT_FALSE (canvas->getChildComponent (0)->isVisible());
    component.getRenderCycle().showActivityIndicator ("Rendering...", true, true);
    ASSERT_EQ (canvas->getNumChildComponents(), 1);
    EXPECT_TRUE (canvas->getChildComponent (0)->isVisible());
    component.getRenderCycle().removeActivityIndicator();
    EXPECT_EQ (canvas->getNumChildComponents(), 0);
}
