#pragma once

#include "app/shell/CompositeGate.h"
#include "app/shell/KeptLayerStacks.h"
#include "app/shell/StackPictureCache.h"
#include "core/geometry/PixelRect.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "layers/LayerManagerCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class GenericAppDocument;
class Layer;
class LayerCallback;
class LayerManager;
class ModalOverlayHost;
class RenderThread;
class StaticImageLayer;
class SxActivityContainer;
class ThreadedActivityWindow;

/** What the render cycle reaches of the main component (every one is given; the
    stack and the canvas view come after the cycle is made). */
struct RenderCycleServices
{
    /** The layer stack (null before there is one); also read on render threads. */
    std::function<LayerManager*()> stack;
    /** The canvas view (null before there is one). */
    std::function<GenericAppDocument*()> canvasView;
    /** Whether nothing may wait for a person (a batch run, a host's replay). */
    std::function<bool()> isNonInteractive;
    /** Whether a batch run was asked for. */
    std::function<bool()> isBatchRun;
    /** The main component's hook after every background and full-size render. */
    std::function<void()> onRenderComplete;
    /** Tears down the controls of every layer above the base (their pages and tools). */
    std::function<void()> clearLayerPages;
};

/** The main component's render cycle: background renders of the whole image on a
    RenderThread behind a modal busy indicator, synchronous region renders, and
    the full-size render for saving. Holds the running thread, the busy indicator
    and the modal overlay; every render of the program starts here, and the hook the
    main component offers subclasses (onRenderComplete) is called back through it.
    Message thread. */
class RenderCycle : private juce::Timer
{
public:
    /** layers: the layers' owner (the original and working images, the canvas
        repaint, the tool); overlays: where the busy indicator goes modal; window:
        the component whose window is painted at once before a known picture shows. */
    RenderCycle (LayerCallback& layers, ModalOverlayHost& overlays, juce::Component& window,
                 RenderCycleServices services);
    ~RenderCycle();

    /** Stops and joins a running render (the stack and the view are about to go)
        and removes the busy indicator. */
    void stop();

    /** Waits until a running background render has finished reading the stack.
        Its completion is still delivered as a message, which then composites the
        changed stack. Does nothing on the render thread itself. */
    void finishRunningRender();

    /** A background render of the whole image (noted only during a stack hold). */
    void startBackgroundRender();
    /** Starts a render of the region (null = whole image); nothing while one runs. */
    void renderNeeded (bool showBusy, const PixelRect* region);
    void backgroundRenderFinished (RenderThread* thread);
    /** Composites the whole stack on this thread and shows it. */
    void renderAll();
    /** Composites a region on this thread and refreshes it; nothing while a
        background render runs. */
    void renderRegion (const PixelRect& region, bool interactive);
    /** Counts the render and logs its time. */
    void renderCompleted();
    /** Renders the stack at the photo's size. Interactively the layers' working-size
        render follows once no modal component is up (the save's chooser); the
        picture shown before stays on the canvas until then. */
    SxImageRgbaBytes* renderFullResolution (bool showProgress);

    /** The stack's owner callback: render requests, the render scale, the wait
        before the stack changes and the composite's progress (getCompositeGate). */
    LayerManagerCallback& getStackCallback() noexcept        { return stackCallback; }

    /** Where the stack's composites stand: the layers the last one rendered, and
        the hold that keeps a background render below a position while the message
        thread prepares the layers from it on. stop() and finishRunningRender()
        release a hold. */
    CompositeGate& getCompositeGate() noexcept               { return compositeGate; }

    /** max(width, height) / 1024 of the base layer's image (the working image
        without one); 1 before a photo is open. */
    float getRenderScale() const;

    /** The result of the last full-size render (null when none or released). */
    SxImageRgbaBytes* getFullResolutionComposite() const noexcept { return fullResolutionComposite.get(); }
    /** Lets the full-size result go once it was delivered. */
    void releaseFullResolution() noexcept                     { fullResolutionComposite.reset(); }

    /** While set (batch runs, replays, tests that render themselves), no
        background render starts. */
    void setBatchFlag (bool shouldHoldRenders) noexcept       { batchFlag = shouldHoldRenders; }
    bool getBatchFlag() const noexcept                        { return batchFlag; }

    /** While the layers are set up for a new photo, a background render only notes
        the request; the set-up starts one render at its end. */
    void beginStackHold() noexcept                            { holdingStackRenders = true; heldStackRender = false; }
    /** Ends the hold; true when a render was asked for during it. */
    bool endStackHold() noexcept;
    /** During a hold: notes the request and answers true (the caller starts nothing). */
    bool holdsBackgroundRender() noexcept;

    bool isRendering() const noexcept                         { return renderThread != nullptr; }
    bool isBusy() const noexcept                              { return busy; }
    int getCompletedRenderCount() const noexcept              { return completedRenders; }

    void suppressBusyIndicatorOnce() noexcept                 { suppressIndicator = true; }
    /** Whether this render shows the indicator; consumes a suppression. */
    bool takeShowBusyIndicator() noexcept;

    /** Before the stack is restored from the snapshot (undo, redo): when the picture
        of that state is known, it is held for showKnownPicture, the render the
        restore starts shows no busy indicator, and the answer is true. */
    bool takeKnownPicture (const SxPropertySet& snapshot);
    /** Shows the picture takeKnownPicture held, until the render's own replaces it. */
    void showKnownPicture();
    /** Forgets the known pictures and the kept layers (the working image changed). */
    void forgetKnownPictures() noexcept;

    /** Before the whole stack is replaced (Randomize): when the stack is rendered and
        its picture known, takes its layers above the base out of the stack and keeps
        them, so that undo puts them back; answers the key they are kept under
        (empty when they stay). Their controls and the tool go first. */
    juce::String keepLayersBeforeChange();
    /** Puts the layers kept under the key back in place of the layers above the base
        and shows their picture (a change that kept them and then failed). */
    bool putBackKeptLayers (const juce::String& key);
    /** Instead of reloading the stack from the snapshot (undo, redo): when the layers
        of that state are kept and its picture known, puts them back in place of the
        layers above the base (which are kept in turn when rendered) and shows the
        picture, with no render; true when it did. The caller rebuilds the panels. */
    bool reinstateKeptLayers (const SxPropertySet& snapshot);
    /** The states whose layers are kept. */
    const KeptLayerStacks& getKeptLayers() const noexcept    { return keptLayers; }

    void showActivityIndicator (const juce::String& message, bool animate, bool show);
    /** While a background render runs without its busy indicator (an activity window
        run meanwhile, such as a preset's recipe masks, took it away): puts the
        indicator back as the render showed it, with its modal overlay. */
    void restoreBusyIndicator();
    void removeActivityIndicator();
    void beginModalOverlay (juce::Component& component, bool shouldPlayAlertSound);
    void endModalOverlay (juce::Component* component);
    bool isAlertSoundEnabled() const noexcept                 { return alertSound; }
    void setAlertSound (bool shouldPlay) noexcept             { alertSound = shouldPlay; }

private:
    /** What the layer stack asks of its owner, answered by this cycle and the
        main component's render hooks. */
    class StackCallback : public LayerManagerCallback
    {
    public:
        explicit StackCallback (RenderCycle& cycleToUse) : cycle (cycleToUse) {}
        void renderNeeded (bool showBusy, const PixelRect* region) override;
        void autoRenderNeeded() override                      { renderNeeded (true, nullptr); }
        float getRenderScale() override                       { return cycle.getRenderScale(); }
        void stackWillChange() override                       { cycle.finishRunningRender(); }
        void layerWillRender (const Layer& layer, int index) override;

    private:
        RenderCycle& cycle;
    };

    /** Hands an image to the canvas view. */
    void showComposite (SxImageRgbaBytes* image);
    /** The layers and their visibility, for telling whether the stack changed. */
    static std::vector<std::pair<Layer*, bool>> stackState (const LayerManager& stack);
    /** Paints what waits to be painted in the window now (nothing off the desktop). */
    void paintPendingNow();
    /** Keeps the picture just shown under the stack's settings. */
    void rememberShownPicture();
    /** When every layer is rendered, no render runs and the picture of the stack's
        state is known: the state's snapshot and its picture, and true. */
    bool takeRenderedState (SxPropertySet& snapshot, SxRef<SxImageRgbaBytes>& picture) const;
    /** Takes the layers above the base out of the stack (bottom first), their
        controls and the tool gone first. */
    std::vector<std::unique_ptr<Layer>> detachLayersAboveBase();
    /** Starts the working-size render owed after a full-size one. */
    void timerCallback() override;

    static constexpr int owedRenderPollMs = 20;

    /** The base layer (the stack's first), or null. */
    StaticImageLayer* getBaseLayer() const;

    LayerCallback& layers;
    ModalOverlayHost& overlays;
    juce::Component& window;
    RenderCycleServices services;
    CompositeGate compositeGate;
    StackCallback stackCallback { *this };
    std::unique_ptr<RenderThread> renderThread;
    /** The stack's layers and their visibility as the running render began. */
    std::vector<std::pair<Layer*, bool>> renderedStack;
    std::unique_ptr<SxActivityContainer> busyIndicator;
    StackPictureCache knownPictures;
    KeptLayerStacks keptLayers;
    /** The known picture shown (or about to be) while its state renders again. */
    SxRef<SxImageRgbaBytes> heldPicture;

    /** The activity window of the running full-size render, told from the render
        worker which layer the render has reached. */
    std::atomic<ThreadedActivityWindow*> fullSizeProgress { nullptr };
    /** The full-size result, and the copy of the picture shown around that render. */
    SxRef<SxImageRgbaBytes> fullResolutionComposite, displayCopy;
    bool batchFlag = false, holdingStackRenders = false, heldStackRender = false;
    juce::Component* modalOverlay = nullptr;
    bool busy = false, suppressIndicator = false, alertSound = false;
    /** Whether the running background render shows its busy indicator. */
    bool renderIndicatorShown = false;
    /** Whether the owed render after a full-size one shows the busy indicator (the
        picture shown is not the stack's current one). */
    bool owedRenderShowsBusy = false;
    int completedRenders = 0;
    double renderStartMs = 0.0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RenderCycle)
    JUCE_DECLARE_NON_COPYABLE (RenderCycle)
};
