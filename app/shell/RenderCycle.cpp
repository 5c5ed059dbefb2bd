#include "app/shell/RenderCycle.h"

#include "app/shell/ModalOverlayHost.h"
#include "app/shell/document/GenericAppDocument.h"
#include "app/shell/document/StaticImageLayer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "app/shell/LatencyTrace.h"
#include "app/shell/RenderHiResActivityThread.h"
#include "app/shell/RenderThread.h"
#include "app/shell/window/ImmediateWindowPaint.h"
#include "core/raster/ImageCompositing.h"
#include "core/system/PhaseTimes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/Layer.h"
#include "widgets/panels/SxActivityContainer.h"

RenderCycle::RenderCycle (LayerCallback& layersToUse, ModalOverlayHost& overlaysToUse, juce::Component& windowToUse,
                          RenderCycleServices servicesToUse)
    : layers (layersToUse), overlays (overlaysToUse), window (windowToUse), services (std::move (servicesToUse))
{
}

// The main component stops the cycle while it is whole (see its destructor); what
// is left here only goes.
RenderCycle::~RenderCycle() = default;

void RenderCycle::stop()
{
    stopTimer();
    compositeGate.release();
    if (renderThread != nullptr)
        renderThread->stopThread (-1);
    renderThread.reset();
    removeActivityIndicator();
    // The kept layers call on the stack's owner as they go.
    keptLayers.clear();
}

void RenderCycle::finishRunningRender()
{
    if (renderThread == nullptr || juce::Thread::getCurrentThread() == renderThread.get())
        return;
    // A render held below a position would wait for this very thread.
    jassert (! compositeGate.isHolding());
    compositeGate.release();
    renderThread->waitForThreadToExit (-1);
}

bool RenderCycle::takeShowBusyIndicator() noexcept
{
    const bool show = ! suppressIndicator;
    suppressIndicator = false;
    return show;
}

void RenderCycle::StackCallback::renderNeeded (bool showBusy, const PixelRect* region)
{
    // Through the main component, whose subclasses may watch the requests.
    cycle.renderNeeded (showBusy, region);
}

void RenderCycle::StackCallback::layerWillRender (const Layer& layer, int index)
{
    cycle.compositeGate.arrive (index, layer.needsRender());
    // The full-size render says how far it is, counting the layers above the photo.
    if (auto* window = cycle.fullSizeProgress.load(); window != nullptr && index > 0)
        if (const LayerManager* stack = cycle.services.stack())
            window->postStatusMessage ("Saving... layer " + juce::String (index) + " of "
                                       + juce::String (stack->getNumLayers() - 1));
}

float RenderCycle::getRenderScale() const
{
    if (layers.getOriginalImage() == nullptr)
        return 1.0f;
    const StaticImageLayer* base = getBaseLayer();
    const SxImageRgbaBytes* image = base != nullptr && base->image != nullptr ? base->image : layers.getWorkingImage();
    if (image == nullptr)
        return 1.0f;
    return (float) juce::jmax (image->width, image->height) * 0.0009765625f;
}

bool RenderCycle::endStackHold() noexcept
{
    holdingStackRenders = false;
    return std::exchange (heldStackRender, false);
}

bool RenderCycle::holdsBackgroundRender() noexcept
{
    if (holdingStackRenders)
        heldStackRender = true;
    return holdingStackRenders;
}

void RenderCycle::renderNeeded (bool showBusy, const PixelRect* region)
{
    renderStartMs = juce::Time::getMillisecondCounterHiRes();
    SxImageRgbaBytes* workingImage = layers.getWorkingImage();
    if (workingImage == nullptr)
        return;
    PixelRect r = region != nullptr ? *region : workingImage->getPixelRect();
    r.clipTo (workingImage->getPixelRect());

    // A request while a render runs is dropped: the layers it concerns stay dirty
    // and the running render's completion composites them.
    if (batchFlag || renderThread != nullptr)
        return LatencyTrace::mark ("render request joins the running render");
    LatencyTrace::mark ("render requested");

    busy = true;
    layers.repaintCanvas();
    const bool show = takeShowBusyIndicator() && showBusy;
    renderIndicatorShown = show;
    showActivityIndicator ("Rendering...", true, show);
    if (busyIndicator != nullptr && ! busyIndicator->isCurrentlyModal())
        overlays.beginModalOverlay (*busyIndicator, true);

    services.stack()->highResolution = 0;
    renderedStack = stackState (*services.stack());
    renderThread = std::make_unique<RenderThread> (*services.stack(), *this, r);
    GPUImageOpenGLESContext::detachSharedFromThisThread();
    renderThread->startThread();
}

void RenderCycle::backgroundRenderFinished (RenderThread* thread)
{
    if (thread != renderThread.get())
        return;
    LatencyTrace::mark ("background render delivered");
    // The thread's composite is shown as it stands when nothing changed while it ran:
    // compositing the clean stack again would only repeat its work on this thread.
    // A change made meanwhile left a layer dirty (or the stack other), and the
    // whole stack is composited here.
    LayerManager* stack = services.stack();
    SxImageRgbaBytes* composite = thread->getComposite();
    bool unchanged = stack != nullptr && composite != nullptr && ! stack->hasPendingRenderParams()
                     && stack->highResolution == 0 && stackState (*stack) == renderedStack;
    if (unchanged)
        for (auto* layer : stack->getLayers())
            unchanged = unchanged && ! layer->needsRender();
    renderedStack.clear();
    if (unchanged)
        showComposite (composite);
    else
        renderAll();
    displayCopy.reset();   // the copy shown around a full-size render is replaced
    LatencyTrace::mark ("background render shown");
    // The new picture goes to the screen first, without the busy indicator; keeping
    // it, handing the controls back (which repaints them) and the owner's hooks follow.
    if (busyIndicator != nullptr)
        busyIndicator->setVisible (false);
    paintPendingNow();
    rememberShownPicture();
    if (busyIndicator != nullptr)
        overlays.endModalOverlay (busyIndicator.get());
    removeActivityIndicator();
    busy = false;
    renderThread->stopThread (-1);
    renderThread.reset();
    services.onRenderComplete();
}

std::vector<std::pair<Layer*, bool>> RenderCycle::stackState (const LayerManager& stack)
{
    std::vector<std::pair<Layer*, bool>> state;
    for (auto* layer : stack.getLayers())
        state.emplace_back (layer, layer->isVisible());
    return state;
}

void RenderCycle::rememberShownPicture()
{
    LayerManager* stack = services.stack();
    GenericAppDocument* view = services.canvasView();
    SxImageRgbaBytes* shown = view != nullptr ? view->getDisplayedImage() : nullptr;
    heldPicture.reset();   // the render's own picture is shown now
    if (services.isNonInteractive() || services.isBatchRun() || stack == nullptr || shown == nullptr)
        return;
    for (auto* layer : stack->getLayers())
        if (layer->needsRender())
            return;
    SxPropertySet snapshot;
    LayerSaveOptions nested;
    nested.nestedChildSets = 1;
    stack->saveLayers (snapshot, &nested);
    knownPictures.remember (StackPictureCache::keyOf (snapshot), *shown);
}

bool RenderCycle::takeKnownPicture (const SxPropertySet& snapshot)
{
    heldPicture = renderThread == nullptr ? knownPictures.find (StackPictureCache::keyOf (snapshot)) : nullptr;
    if (heldPicture == nullptr)
        return false;
    suppressBusyIndicatorOnce();
    return true;
}

void RenderCycle::showKnownPicture()
{
    if (heldPicture == nullptr)
        return;
    // A restore that started no render leaves the painting shown as it is.
    suppressIndicator = false;
    if (renderThread == nullptr)
    {
        heldPicture.reset();
        return;
    }
    showComposite (heldPicture.get());
    LatencyTrace::mark ("known picture shown");
    paintPendingNow();
}

void RenderCycle::paintPendingNow()
{
    // Without waiting for the window's next repaint turn.
    if (auto* peer = window.getPeer())
        ImmediateWindowPaint::paint (*peer);
}

void RenderCycle::forgetKnownPictures() noexcept
{
    knownPictures.clear();
    keptLayers.clear();
}

bool RenderCycle::takeRenderedState (SxPropertySet& snapshot, SxRef<SxImageRgbaBytes>& picture) const
{
    LayerManager* stack = services.stack();
    if (stack == nullptr || renderThread != nullptr || isTimerRunning() || busy || stack->hasPendingRenderParams()
         || stack->highResolution != 0 || services.isNonInteractive() || services.isBatchRun())
        return false;
    for (auto* layer : stack->getLayers())
        if (layer->needsRender())
            return false;
    LayerSaveOptions nested;
    nested.nestedChildSets = 1;
    stack->saveLayers (snapshot, &nested);
    picture = knownPictures.find (StackPictureCache::keyOf (snapshot));
    return picture != nullptr;
}

std::vector<std::unique_ptr<Layer>> RenderCycle::detachLayersAboveBase()
{
    LayerManager& stack = *services.stack();
    layers.selectTool (nullptr);
    // The pages belong to their layers: the tabs let them go first.
    services.clearLayerPages();
    std::vector<std::unique_ptr<Layer>> taken;
    auto layers = stack.getLayers();
    for (size_t i = 1; i < layers.size(); ++i)
    {
        stack.detachLayer (layers[i]);
        taken.emplace_back (layers[i]);
    }
    return taken;
}

juce::String RenderCycle::keepLayersBeforeChange()
{
    LayerManager* stack = services.stack();
    if (stack == nullptr || stack->getNumLayers() < 2)
        return {};
    SxPropertySet snapshot;
    KeptLayerStacks::Stack kept;
    if (! takeRenderedState (snapshot, kept.picture))
    {
        LatencyTrace::mark ("layers not kept");
        return {};
    }
    const juce::String key = StackPictureCache::keyOf (snapshot);
    kept.layers = detachLayersAboveBase();
    keptLayers.keep (key, std::move (kept));
    LatencyTrace::mark ("layers kept");
    return key;
}

bool RenderCycle::reinstateKeptLayers (const SxPropertySet& snapshot)
{
    return putBackKeptLayers (StackPictureCache::keyOf (snapshot));
}

bool RenderCycle::putBackKeptLayers (const juce::String& key)
{
    LayerManager* stack = services.stack();
    if (stack == nullptr || stack->getNumLayers() < 1 || renderThread != nullptr || isTimerRunning() || key.isEmpty()
         || ! keptLayers.holds (key))
        return false;

    // The layers there now are kept in turn when they are rendered (a redo puts them back).
    SxPropertySet snapshot;
    KeptLayerStacks::Stack current;
    const bool currentRendered = takeRenderedState (snapshot, current.picture);
    current.layers = detachLayersAboveBase();
    KeptLayerStacks::Stack restored = keptLayers.take (key);
    if (currentRendered)
        keptLayers.keep (StackPictureCache::keyOf (snapshot), std::move (current));
    current.layers.clear();
    for (auto& layer : restored.layers)
        stack->addLayer (layer.release());
    // Held while it is shown: the next render's own picture replaces it.
    heldPicture = std::move (restored.picture);
    showComposite (heldPicture.get());
    LatencyTrace::mark ("kept layers shown");
    paintPendingNow();
    return true;
}

void RenderCycle::renderAll()
{
    LayerManager* stack = services.stack();
    if (stack == nullptr)
        return;
    stack->highResolution = 0;
    LatencyTrace::mark ("render begin (message thread)");
    SxImageRgbaBytes* composite = stack->renderComposite (nullptr, false, false);
    LatencyTrace::mark ("render end (message thread)");
    showComposite (composite);
}

void RenderCycle::renderRegion (const PixelRect& region, bool interactive)
{
    LayerManager* stack = services.stack();
    SxImageRgbaBytes* workingImage = layers.getWorkingImage();
    // While the working-size render after a full-size one is owed, every layer is
    // dirty: that render composites the whole image.
    if (renderThread != nullptr || isTimerRunning() || stack == nullptr || workingImage == nullptr)
        return;
    stack->highResolution = 0;
    PixelRect r = region;
    r.clipTo (workingImage->getPixelRect());
    LatencyTrace::mark ("region render begin");
    SxImageRgbaBytes* composite = stack->renderComposite (&r, interactive, false);
    LatencyTrace::mark ("region render end");
    if (composite == nullptr)
        return;
    GenericAppDocument& view = *services.canvasView();
    if (view.getDisplayedImage() != composite)
        view.setDisplayImage (composite);
    else
        view.refreshRegion (r);
}

void RenderCycle::renderCompleted()
{
    ++completedRenders;
    juce::Logger::writeToLog ("Render Complete "
                              + juce::String ((juce::Time::getMillisecondCounterHiRes() - renderStartMs) / 1000.0, 3));
}

SxImageRgbaBytes* RenderCycle::renderFullResolution (bool showProgress)
{
    StaticImageLayer* base = getBaseLayer();
    LayerManager* stack = services.stack();
    SxImageRgbaBytes* original = layers.getOriginalImage();
    if (stack == nullptr || base == nullptr || original == nullptr)
        return nullptr;

    const ScopedPhase phase ("full-resolution render");
    LatencyTrace::mark ("full-size render begin");
    GenericAppDocument& document = *services.canvasView();
    // The picture shown stays the stack's own when no layer waits for a render.
    bool shownIsCurrent = renderThread == nullptr && ! stack->hasPendingRenderParams();
    for (auto* layer : stack->getLayers())
        shownIsCurrent = shownIsCurrent && ! layer->needsRender();
    // The working-size render an earlier full-size render still owes waits for this
    // one's end, which owes it again: started from the activity window's message loop
    // (which runs on as its panel goes), it would render the stack while the layers are
    // still at the photo's size, and end behind the chooser that leaves the controls
    // disabled.
    stopTimer();
    busy = true;
    document.setHidesToolDrawing (true);
    if (SxImageRgbaBytes* shown = document.getDisplayedImage())
    {
        displayCopy = sxAdopt (shown->clone());
        document.setDisplayImage (displayCopy.get());
    }

    stack->highResolution = 1;
    Layer* first = stack->getFirstEffectLayer();
    // Painted as if opaque wherever it shows (as the working image is): the save lays
    // the photo's alpha back on the painting, and strokes painted through it would be
    // faded by it twice. Photos without partial transparency are painted as they are.
    SxRef<SxImageRgbaBytes> opaqueOriginal;
    SxImageRgbaBytes* painted = original;
    if (hasPartialAlpha (*original))
    {
        opaqueOriginal = sxAdopt (original->clone());
        makePartialAlphaOpaque (*opaqueOriginal);
        painted = opaqueOriginal.get();
    }
    SxImageRgbaBytes* source = first != nullptr ? first->hiResSourceImage (painted) : painted;
    base->image = source;
    stack->rescaleAllFrom (layers.getWorkingImage(), source);
    stack->invalidateAll();

    {
        RenderHiResActivityThread window;
        window.layerManager = stack;
        window.baseLayer = base;
        window.workingImage = layers.getWorkingImage();
        window.setStatusMessage ("Saving...");
        if (showProgress)
        {
            fullSizeProgress = &window;
            window.runThread (5);
            fullSizeProgress = nullptr;
        }
        else
        {
            GPUImageOpenGLESContext::detachSharedFromThisThread();
            window.run();
        }
        fullResolutionComposite = std::move (window.result);
    }

    // Whatever happened on the worker, the stack goes back to the working size.
    stack->highResolution = 0;
    base->image = layers.getWorkingImage();
    if (source != painted && source != nullptr)
        source->release();

    LatencyTrace::mark ("full-size render end");
    document.setHidesToolDrawing (false);
    if (services.isNonInteractive())
    {
        showComposite (nullptr);
        displayCopy.reset();
    }
    else
    {
        // The layers hold full-size pictures now. Their working-size render waits
        // until the save's chooser (or whatever the caller shows next) is closed;
        // meanwhile the copy of the picture shown before stays on the canvas, and
        // when the stack was rendered then, it is that render's picture already.
        stack->invalidateAll();
        owedRenderShowsBusy = ! shownIsCurrent;
        startTimer (owedRenderPollMs);
    }
    busy = false;
    services.onRenderComplete();
    return fullResolutionComposite.get();
}

void RenderCycle::timerCallback()
{
    // A render started meanwhile renders the whole dirty stack itself.
    if (renderThread == nullptr && juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return;
    stopTimer();
    if (renderThread != nullptr)
        return;
    LatencyTrace::mark ("working-size render after full size");
    if (! owedRenderShowsBusy)
        suppressBusyIndicatorOnce();
    startBackgroundRender();
}

void RenderCycle::showActivityIndicator (const juce::String& message, bool animate, bool show)
{
    GenericAppDocument* document = services.canvasView();
    const bool created = busyIndicator == nullptr;
    if (created)
    {
        busyIndicator = std::make_unique<SxActivityContainer>();
        // Also unseen it sits in the canvas view: while it is modal the keys go to
        // it, and through the window up to the main component's key mappings (Quit
        // among them), as they do around a visible indicator; outside the window
        // they would end with it.
        if (document != nullptr)
        {
            if (show)
                document->addAndMakeVisible (busyIndicator.get(), -1);
            else
                document->addChildComponent (busyIndicator.get(), -1);
        }
    }
    if (! show)
        return;
    if (busyIndicator->getParentComponent() == nullptr && document != nullptr)
        document->addAndMakeVisible (busyIndicator.get(), -1);
    busyIndicator->setVisible (true);
    if (auto* parent = busyIndicator->getParentComponent())
        busyIndicator->setCentrePosition (parent->getWidth() / 2, parent->getHeight() / 2);
    busyIndicator->setTitle (message);
    busyIndicator->setIndicatorStyle (animate ? 0 : 1);
    if (animate)
        busyIndicator->startSpinning();
}

void RenderCycle::restoreBusyIndicator()
{
    if (renderThread == nullptr || busyIndicator != nullptr)
        return;
    showActivityIndicator ("Rendering...", true, renderIndicatorShown);
    if (busyIndicator != nullptr && ! busyIndicator->isCurrentlyModal())
        overlays.beginModalOverlay (*busyIndicator, true);
}

void RenderCycle::removeActivityIndicator()
{
    if (busyIndicator == nullptr)
        return;
    if (modalOverlay == busyIndicator.get())
        overlays.endModalOverlay (busyIndicator.get());
    busyIndicator->stopSpinning();
    if (auto* parent = busyIndicator->getParentComponent())
        parent->removeChildComponent (busyIndicator.get());
    busyIndicator.reset();
}

void RenderCycle::beginModalOverlay (juce::Component& component, bool shouldPlayAlertSound)
{
    alertSound = shouldPlayAlertSound;
    modalOverlay = &component;
    if (! component.isCurrentlyModal())
        component.enterModalState (false, nullptr, false);
}

void RenderCycle::endModalOverlay (juce::Component* component)
{
    if (component != nullptr && component->isCurrentlyModal())
        component->exitModalState (1);
    if (component == modalOverlay || component == nullptr)
        modalOverlay = nullptr;
}

void RenderCycle::startBackgroundRender()
{
    if (! holdsBackgroundRender())
        renderNeeded (true, nullptr);
}

void RenderCycle::showComposite (SxImageRgbaBytes* image)
{
    if (auto* view = services.canvasView())
        view->setDisplayImage (image);
}

StaticImageLayer* RenderCycle::getBaseLayer() const
{
    LayerManager* stack = services.stack();
    if (stack == nullptr || stack->getNumLayers() == 0)
        return nullptr;
    return dynamic_cast<StaticImageLayer*> (stack->getLayers().front());
}
