// The automated-action add-on over a stand-in program (a layer stack, a working
// image, a canvas that counts mouse events): the fixed plan, the queue's required
// actions, the wait and pause switches, the weights of the random table, the
// scribble's taps and its bounded drags, and the same seed writing the same log
// twice.

#include "OptionalUiHost.h"

#include "optional/ui/addons/TestAutomatedAddon.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerTool.h"
#include "tools/brush/SxBrushTool.h"

#include <map>

namespace
{
    /** A canvas view that counts the mouse events it is sent. */
    struct CountingCanvas : public juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override  { ++downs; }
        void mouseDrag (const juce::MouseEvent&) override  { ++drags; }
        void mouseUp (const juce::MouseEvent&) override    { ++ups; }
        int downs = 0, drags = 0, ups = 0;
    };

    /** The current canvas tool of the stand-in program. */
    struct StandInTool : public LayerTool
    {
        // The tool reports itself selected, and its name is the text that the scribble test looks
        // for in the log, as in "Tap brushOnTool drags=0".
        bool isSelected() const override         { return true; }
        juce::String getToolName() const override { return "brushOnTool"; }
    };

    /** The add-on over a stand-in program, its log in a folder of the test's own. */
    struct Automation : public TestAutomatedAddon,
                        public LayerCallback
    {
        // The log file is replaced before any tick can run, so the lines go to the file the test
        // chose.
        Automation (juce::int64 seed, const juce::File& log) : TestAutomatedAddon (seed) { logFile = log; }

        using TestAutomatedAddon::scribble;

        bool appIsRendering() override                       { return rendering; }
        LayerManager* appLayerManager() override              { return hasStack ? &stack : nullptr; }
        // Null until setWorking is called, which is how the tests present a program with no photo
        // open.
        SxImageRgbaBytes* appWorkingImage() override          { return working.get(); }
        LayerCallback* appLayerOwner() override               { return this; }
        // The click is recorded and reported as successful, but it opens nothing: a photo appears
        // only when a test calls setWorking.
        bool clickAppButton (const juce::String& id) override { clicks.add (id); return true; }
        void invokeAppCommand (int) override                  {}
        void appUndo() override                               {}
        void appRedo() override                               {}
        LayerController* appLayerPanel() override             { return nullptr; }
        juce::Component* appCanvasView() override             { return &canvas; }
        // The size is written in either case; the return value says whether it may be used, and it
        // is false while there is no working image.
        bool appCanvasImageSize (juce::Point<float>& size) override
        {
            size = imageSize;
            return working != nullptr;
        }
        // A plain scale without an offset. At zoom 500, a step of 10 image pixels becomes 5000
        // view pixels.
        juce::Point<float> appImageToView (juce::Point<float> p) override { return p * zoom; }
        float appCanvasZoom() override                        { return zoom; }

        // The action is counted before the switch is looked at, so runs is right even when
        // performs is false and the real work is left out.
        void runAction (int number) override
        {
            ++runs[number];
            if (performs)
                TestAutomatedAddon::runAction (number);
        }

        // LayerCallback
        void repaintCanvas() override {}
        void pushUndoState() override {}
        void selectTool (LayerTool* tool) override            { current = tool; }
        LayerTool* getCurrentTool() override                  { return current; }

        /** A layer above the base with a brush-on tool. */
        void addBrushLayer()
        {
            auto* layer = new Layer();
            layer->addTool (new SxBrushTool ("brushOnTool", {}, {}, {}, false), true);
            stack.addLayer (layer);
        }

        // The image and imageSize must change together, because the add-on can ask for either one
        // through the overrides above.
        void setWorking (int w, int h)
        {
            working.reset (SxImageRgbaBytes::createBlank (w, h));
            imageSize = { (float) w, (float) h };
        }

        LayerManager stack;
        bool hasStack = true, rendering = false, performs = true;
        SxRef<SxImageRgbaBytes> working;
        juce::Point<float> imageSize;
        float zoom = 1.0f;
        CountingCanvas canvas;
        LayerTool* current = nullptr;
        juce::StringArray clicks;
        // Reading an action that has not run through operator[] adds an entry of 0, which the
        // weight test relies on for the actions it expects not to see.
        std::map<int, int> runs;
    };

    class AutomatedActions : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The temporary name does not exist yet, so it can be made into a folder. The fixed
            // seed 7 gives the tests that use this object the same random choices on every run.
            folder = juce::File::createTempFile ("autotest");
            folder.createDirectory();
            automation = std::make_unique<Automation> (7, folder.getChildFile ("QuorAutoTest.log"));
            automation->stack.addLayer (new Layer());   // the base
        }
        void TearDown() override
        {
            // The add-on goes before its folder, so it cannot write to a log whose folder has been
            // deleted.
            automation.reset();
            folder.deleteRecursively();
        }

        /** The log's lines after the session line, without their times. */
        static juce::StringArray logLines (const juce::File& file)
        {
            juce::StringArray lines, result;
            lines.addLines (file.loadFileAsString());
            // The text up to the first double space is the time, and only that is cut: "time  #0
            // queue Load" becomes "#0   queue Load", its later spaces kept. A line without a
            // double space would give an empty entry.
            for (auto& line : lines)
                if (line.isNotEmpty() && ! line.startsWith ("===="))
                    result.add (line.fromFirstOccurrenceOf ("  ", false, false));
            return result;
        }

        OptionalUiHost host;
        juce::File folder;
        std::unique_ptr<Automation> automation;
    };
}

TEST_F (AutomatedActions, PlanModeRunsTheFixedPlanThenStartsAgain)
{
    // The plan has ten steps: one global, eight local and one Load. The eleventh tick, #10, must
    // therefore be the first step again.
    for (int i = 0; i < 11; ++i)
        automation->tick();
    EXPECT_EQ (automation->actionCount, 11);
    const auto lines = logLines (automation->logFile);
    juce::StringArray runs;
    // The spaces around "run" pick out the action lines and drop whatever else the actions wrote
    // to the log.
    for (auto& line : lines)
        if (line.contains (" run "))
            runs.add (line);
    ASSERT_EQ (runs.size(), 11);
    EXPECT_EQ (runs[0], "#0 run RandomizeGlobal");
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ (runs[i], "#" + juce::String (i) + " run RandomizeLocal");
    EXPECT_EQ (runs[9], "#9 run Load");
    EXPECT_EQ (runs[10], "#10 run RandomizeGlobal");
    EXPECT_TRUE (automation->logFile.loadFileAsString().startsWith ("\n==== AutoTest session "));
    // A number without a name of its own is shown as "Custom" followed by the number.
    EXPECT_EQ (automation->actionName (25), "Custom25");
}

TEST_F (AutomatedActions, TheQueuePutsLoadAndANewPhotosRandomizeFirst)
{
    automation->queueMode = true;
    automation->refreshQueue();
    automation->refreshQueue();
    auto lines = logLines (automation->logFile);
    ASSERT_EQ (lines.size(), 1);   // not again while Load stays queued
    EXPECT_EQ (lines[0], "#0   queue Load (no photo open)");

    automation->tick();   // runs the queued Load
    lines = logLines (automation->logFile);
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[1], "#0 run queued Load");

    automation->addBrushLayer();
    automation->setWorking (640, 480);
    // From here actions are counted but not performed. The "run queued" line is still expected, so
    // it has to come from the tick and not from the base runAction.
    automation->performs = false;
    automation->tick();
    lines = logLines (automation->logFile);
    EXPECT_TRUE (lines.contains ("#1   queue RandomizeGlobal (new photo 640x480)"));
    // Both lines carry #1: a single tick notices the new photo, queues its action and then runs
    // it.
    EXPECT_EQ (lines[lines.size() - 1], "#1 run queued RandomizeGlobal");

    // Same photo, a brushable layer: nothing more is queued.
    automation->tick();
    EXPECT_TRUE (automation->queue.empty());
    automation->setWorking (800, 600);
    automation->refreshQueue();
    EXPECT_EQ (automation->queue, std::vector<int> { TestAutomatedAddon::randomizeGlobal });
}

TEST_F (AutomatedActions, WaitingAndPausedTicksDoNothing)
{
    // Each tick takes one off the wait, and the tick that brings it to 0 does not act either:
    // three ticks go from 3 to 0 with no action.
    automation->waitTicks = 3;
    for (int i = 0; i < 3; ++i)
        automation->tick();
    EXPECT_EQ (automation->actionCount, 0);
    EXPECT_EQ (automation->waitTicks, 0);
    // The two switches are tested one at a time: first paused without rendering, then rendering
    // without paused.
    automation->paused = true;
    automation->tick();
    automation->rendering = true;
    automation->paused = false;
    automation->tick();
    EXPECT_EQ (automation->actionCount, 0);
    // The missing file shows that the skipped ticks wrote nothing, not even the session line.
    EXPECT_FALSE (automation->logFile.exists());
    automation->rendering = false;
    automation->tick();
    EXPECT_EQ (automation->actionCount, 1);
}

TEST_F (AutomatedActions, TheRandomTableIsChosenByItsWeights)
{
    automation->queueMode = true;
    automation->addBrushLayer();
    automation->setWorking (64, 48);
    automation->performs = false;
    // This lets the add-on take note of the photo. Clearing the queue afterwards drops the photo's
    // own RandomizeGlobal, which would otherwise run ahead of the random table and disturb the
    // counts.
    automation->refreshQueue();
    automation->queue.clear();
    // One hundred times the total weight of 96, so an action of weight w is expected 100 * w
    // times.
    const int ticks = 9600;
    for (int i = 0; i < ticks; ++i)
        automation->tick();
    int total = 0;
    for (const auto& entry : automation->weights())
    {
        total += entry.second;
        const double expected = ticks * entry.second / 96.0;
        // The fixed 15 gives rare actions more room: weight 1 allows 100 plus or minus 30, weight
        // 10 allows 1000 plus or minus 165.
        EXPECT_NEAR (automation->runs[entry.first], expected, 0.15 * expected + 15) << automation->actionName (entry.first);
    }
    EXPECT_EQ (total, 96);
    for (int never : { 0, 9, 10, 11 })
        EXPECT_EQ (automation->runs[never], 0) << never;
}

TEST_F (AutomatedActions, AScribbleTapsOrDragsWithinItsBudget)
{
    automation->setWorking (4000, 3000);
    StandInTool tool;
    automation->current = &tool;
    bool sawTap = false, sawStroke = false;
    for (int i = 0; i < 60; ++i)
    {
        automation->zoom = i % 2 == 0 ? 1.0f : 500.0f;   // a huge view makes long segments
        const auto before = automation->canvas.drags;
        automation->scribble();
        const int drags = automation->canvas.drags - before;
        EXPECT_LE (drags, TestAutomatedAddon::kMaximumDragEvents);
        const auto line = logLines (automation->logFile).strings.getLast();
        // The spaces on both sides make the match exact, so a count of 1 is not found inside
        // "drags=12".
        EXPECT_TRUE (line.contains (" drags=" + juce::String (drags) + " ")) << line;
        (drags == 0 ? sawTap : sawStroke) = true;
        if (drags == 0)
            EXPECT_TRUE (line.contains ("Tap brushOnTool drags=0"));
    }
    // A tap also sends one press and one release, so 60 scribbles give 60 of each whatever their
    // kind.
    EXPECT_EQ (automation->canvas.downs, 60);
    EXPECT_EQ (automation->canvas.ups, 60);
    EXPECT_TRUE (sawTap);
    EXPECT_TRUE (sawStroke);

    automation->current = nullptr;
    automation->scribble();
    // The number is still #0 because scribble was called directly, and only ticks advance the
    // action count.
    EXPECT_EQ (logLines (automation->logFile).strings.getLast(), "#0   Stroke Skipped (no image or active tool)");
}

TEST_F (AutomatedActions, TheSameSeedWritesTheSameLogTwice)
{
    auto run = [this] (juce::int64 seed, const juce::String& name)
    {
        Automation a (seed, folder.getChildFile (name));
        a.stack.addLayer (new Layer());
        a.addBrushLayer();
        a.addBrushLayer();
        a.setWorking (320, 240);
        StandInTool tool;
        a.current = &tool;
        a.queueMode = true;
        for (int i = 0; i < 300; ++i)
            a.tick();
        // The tool is declared after the add-on and so is destroyed first; clearing the pointer
        // keeps the add-on from holding a dead tool during its own destruction.
        a.current = nullptr;
        // Without the times and the session line, what is left depends on the seed and the set-up,
        // so two runs can be compared line by line.
        return logLines (a.logFile);
    };
    const auto first = run (42, "first.log");
    const auto second = run (42, "second.log");
    const auto other = run (43, "other.log");
    EXPECT_GT (first.size(), 300);
    EXPECT_EQ (first, second);
    EXPECT_NE (first, other);
}
