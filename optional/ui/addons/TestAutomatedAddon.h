#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

class GenericAppComponent;
class Layer;
class LayerCallback;
class LayerController;
class LayerManager;
class LayerTool;
class SxBrushTool;
class SxImageRgbaBytes;

/** Exercises the running program the way a restless user would: on every tick of
    its host's timer it runs one user-interface action (save, undo, randomize, add
    or remove a layer, pick a brush and scribble on the canvas ...) through the
    same buttons, commands and mouse events a user makes, shows what it did in a
    status label and appends a time-stamped line to "QuorAutoTest.log" in the
    temporary folder.

    Plain mode works through a fixed plan (RandomizeGlobal, eight RandomizeLocal,
    Load, then customActions, over and over). Queue mode runs the actions that must
    come first (a photo must be open; a new photo is randomized before brushing)
    and otherwise picks from a weighted table. Every random choice comes from the
    add-on's own generator, so a run with the same seed over the same program
    makes the same choices and writes the same lines.

    What it asks of the program goes through the app... operations, which read the
    main component (getMainAppComponent); a subclass may answer them itself.
    Message thread only. */
class TestAutomatedAddon
{
public:
    /** The actions by number; 20 and above are a subclass's own. */
    enum Action
    {
        save = 0, load, preset, randomizeGlobal, randomizeLocal, crop, slider, undo, redo, addLayer, removeLayer,
        duplicateLayer, brushOn, brushOff, zoomIn, zoomOut, selectLayer, deselectTool, brushSize, brushScribble,
        firstCustomAction = 20
    };

    /** The most drag events one scribble sends. */
    static constexpr int kMaximumDragEvents = 800;
    /** Above this size the log is started afresh at a process's first line. */
    static constexpr juce::int64 kLogLimitBytes = 4194304;

    /** A generator seeded from the clock. */
    TestAutomatedAddon();
    /** A generator with the seed: the same seed makes the same choices. */
    explicit TestAutomatedAddon (juce::int64 seed);
    virtual ~TestAutomatedAddon();

    //==============================================================================
    /** Runs at most one action (none while busy, rendering, paused or waiting). */
    void tick();
    /** started = true. */
    void markStarted()                                      { started = true; }
    /** Shows the text in the status label and writes it to the log. */
    void logStatus (const juce::String& text);

    /** The plan of plain mode: RandomizeGlobal, RandomizeLocal x 8, Load, customActions. */
    virtual std::vector<int> buildPlan();
    /** A subclass's own action numbers (20 and above); none here. */
    virtual std::vector<int> customActions()                { return {}; }
    /** Runs an action (performAction here; a subclass may intercept). */
    virtual void runAction (int number)                     { performAction (number); }
    /** The actions themselves. */
    virtual void performAction (int number);
    /** Picks from weights by weight and runs the choice. */
    virtual void runWeightedRandom();
    /** The random table: (action, weight) pairs, 96 in all. */
    virtual std::vector<std::pair<int, int>> weights();
    /** "Save", "Load" ... "BrushScribble"; "Custom" + the number from 20 on. */
    virtual juce::String actionName (int number);
    /** Puts the actions that must come first at the queue's front. */
    virtual void refreshQueue();

    //==============================================================================
    // What the actions ask of the program: the main component's, by default.
    virtual bool appIsRendering();
    virtual LayerManager* appLayerManager();
    virtual SxImageRgbaBytes* appWorkingImage();
    /** The owner of the layers (tool selection, undo snapshots). */
    virtual LayerCallback* appLayerOwner();
    /** Clicks the button with the component ID under the main component; false
        when there is none. */
    virtual bool clickAppButton (const juce::String& componentId);
    virtual void invokeAppCommand (int commandId);
    virtual void appUndo();
    virtual void appRedo();
    virtual LayerController* appLayerPanel();
    /** The canvas view, its shown image's size (false without one), the mapping of
        an image point into the view and the zoom. */
    virtual juce::Component* appCanvasView();
    virtual bool appCanvasImageSize (juce::Point<float>& size);
    virtual juce::Point<float> appImageToView (juce::Point<float> imagePoint);
    virtual float appCanvasZoom();

    //==============================================================================
    bool started = false;
    bool paused = false;                    ///< set by the host: ticks do nothing
    bool cropPending = false;               ///< the next tick clicks the crop panel's Apply
    int waitTicks = 0;                      ///< set by the host: ticks only count it down
    bool queueMode = false;                 ///< queue and weighted choice, else the plan
    juce::Label* countLabel = nullptr;      ///< set by the host; not owned
    int actionCount = 0;
    juce::Label* statusLabel = nullptr;     ///< set by the host; not owned
    std::vector<int> plan;
    std::vector<int> queue;
    /** The log ("QuorAutoTest.log" in the temporary folder unless the host sets another). */
    juce::File logFile;

protected:
    /** A float in [0, 1) from the add-on's generator. */
    float nextRandom();
    /** trunc(nextRandom x n) held to 0 .. n - 1 (0 for n < 1). */
    int randomIndex (int n);

    /** Makes a random brush tool (erasing or not) of a layer current. */
    bool selectBrushTool (bool on, bool anyLayer);
    /** A stroke or tap of synthetic mouse events on the canvas with the current tool. */
    void scribble();

private:
    void showLabel (const juce::String& text);
    void appendLogLine (const juce::String& line);
    std::vector<Layer*> layersAboveBase();
    void selectLayerOnPanel (Layer* layer);
    std::vector<SxBrushTool*> brushToolsOf (Layer* layer, bool erasing);
    LayerTool* currentTool();
    static bool queueHolds (const std::vector<int>& q, int number);

    juce::Random random;
    bool busy = false;
    const SxImageRgbaBytes* lastImage = nullptr;
    int lastWidth = 0, lastHeight = 0;

    JUCE_DECLARE_NON_COPYABLE (TestAutomatedAddon)
};
