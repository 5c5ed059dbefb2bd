#include "app/shell/GenericAppComponent.h"

#include "app/host/HostDetection.h"
#include "app/shell/RenderHiResActivityThread.h"
#include "app/shell/RenderThread.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/Layer.h"
#include "widgets/panels/SxActivityContainer.h"

namespace
{
    GenericAppComponent* mainComponent = nullptr;

    juce::PropertiesFile::Options settingsOptions (juce::PropertiesFile::StorageFormat format)
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = format;
        options.millisecondsBeforeSaving = 3000;
        return options;
    }
}

GenericAppComponent* getGenericAppComponent()
{
    return mainComponent;
}

GenericAppComponent::GenericAppComponent()
{
    mainComponent = this;
    setWidgetHost (this);
    setLayerHost (this);
    setOpaque (true);
}

GenericAppComponent::~GenericAppComponent()
{
    // No render may touch the stack or the view once they start to go.
    if (renderThread != nullptr)
        renderThread->stopThread (-1);
    renderThread.reset();
    removeActivityIndicator();

    if (layerManager != nullptr)
        layerManager->clearLayers (true, true);
    layerManager.reset();
    document.reset();
    deleteAllChildren();

    if (settings != nullptr)
        settings->saveIfNeeded();
    if (defaultLayerSettings != nullptr)
        defaultLayerSettings->saveIfNeeded();

    if (getLayerHost() == this)
        setLayerHost (nullptr);
    if (getWidgetHost() == this)
        setWidgetHost (nullptr);
    if (&AppEnvironment::getDelegate() == this)
        AppEnvironment::setDelegate (nullptr);
    if (mainComponent == this)
        mainComponent = nullptr;
}

//==============================================================================
bool GenericAppComponent::isMode (int n) const noexcept
{
    return HostDetection::isMode (hostMode, n);
}

int GenericAppComponent::getMaximumImageSize() const
{
    return 2 * juce::jmax (2048, maxTextureSize);
}

void GenericAppComponent::initialiseSettingsAndHost()
{
    AppEnvironment::setDelegate (this);

    if (! skipsHostDetection() && supportsHostModes())
    {
        const juce::String commandLine = juce::JUCEApplicationBase::isStandaloneApp()
                                           ? juce::JUCEApplicationBase::getCommandLineParameters()
                                           : juce::String();
        hostMode = HostDetection::detectHostMode (commandLine);
    }

    // The settings files live in the application-data folder the environment names,
    // never in a location of the framework's choosing.
    AppEnvironment::ensureApplicationDataFolder();
    const juce::String folderName = getApplicationFolderName();
    settings = std::make_unique<juce::PropertiesFile> (
        AppEnvironment::getApplicationDataFile (folderName + ".plist"), settingsOptions (juce::PropertiesFile::storeAsXML));
    useImageLocation = settings->getBoolValue ("useImageLocation", true);
    previousVersion = settings->getIntValue ("lastVersionNumber", 0);
    settings->setValue ("lastVersionNumber", kSettingsVersion);
    defaultLayerSettings = std::make_unique<juce::PropertiesFile> (
        AppEnvironment::getApplicationDataFile (folderName + "_DefaultLayerSettings.plist"),
        settingsOptions (juce::PropertiesFile::storeAsBinary));

    layerManager = std::make_unique<LayerManager>();
    layerManager->setCallback (this);
    buildLayerPrototypes();

    document = std::make_unique<GenericAppDocument>();
    document->layerManager = layerManager.get();
    document->backgroundColour = juce::Colour ((juce::uint8) settings->getIntValue ("backgroundColor.red", 255),
                                               (juce::uint8) settings->getIntValue ("backgroundColor.green", 255),
                                               (juce::uint8) settings->getIntValue ("backgroundColor.blue", 255),
                                               (juce::uint8) settings->getIntValue ("backgroundColor.alpha", 0));
    addAndMakeVisible (document.get());

    ColorHistoryAddon::name = "Color History";
    loadFromSettings();
}

void GenericAppComponent::buildUserInterface()
{
    resized();
}

void GenericAppComponent::resized()
{
    if (document != nullptr)
        document->setBounds (getLocalBounds().reduced (30, 0).withTrimmedTop (34).withTrimmedBottom (116));
}

void GenericAppComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (211, 211, 211));
}

void GenericAppComponent::onInitializeComplete()
{
    if (batchRun)
    {
        reloadImageAndApply();
        return;
    }
}

bool GenericAppComponent::confirmQuitInHostMode()
{
    return true;
}

//==============================================================================
void GenericAppComponent::setPhoto (SxRef<SxImageRgbaBytes> original)
{
    if (original == nullptr || layerManager == nullptr)
        return;
    layerManager->clearLayers (true, true);

    // The working image: the photo fitted into the brush reference bounds, whose right
    // and bottom are spans (a 4000 x 3000 photo in the 1500 bound gives 1501 x 1125).
    PixelRect fitted { 0.0f, 0.0f, (float) (original->width - 1), (float) (original->height - 1) };
    fitted.fitCenteredInside (getBrushReferenceBounds());
    const int w = juce::jmax (1, juce::roundToInt (fitted.right - fitted.left) + 1);
    const int h = juce::jmax (1, juce::roundToInt (fitted.bottom - fitted.top) + 1);
    SxRef<SxImageRgbaBytes> working = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
    working->drawScaled (*original, original->getPixelRect(), working->getPixelRect(), usesAreaAverageScaling() ? 3 : 1);

    originalImage = std::move (original);
    workingImage = std::move (working);

    auto base = std::make_unique<StaticImageLayer>();
    base->image = workingImage.get();
    base->visitOwner (this);
    layerManager->addLayer (base.release());
    createDefaultLayers();
}

StaticImageLayer* GenericAppComponent::getBaseLayer() const
{
    if (layerManager == nullptr || layerManager->getNumLayers() == 0)
        return nullptr;
    return dynamic_cast<StaticImageLayer*> (layerManager->getLayers().front());
}

//==============================================================================
float GenericAppComponent::getRenderScale()
{
    if (originalImage == nullptr)
        return 1.0f;
    const StaticImageLayer* base = getBaseLayer();
    const SxImageRgbaBytes* image = base != nullptr && base->image != nullptr ? base->image : workingImage.get();
    if (image == nullptr)
        return 1.0f;
    return (float) juce::jmax (image->width, image->height) * 0.0009765625f;
}

void GenericAppComponent::startBackgroundRender()
{
    renderNeeded (true, nullptr);
}

bool GenericAppComponent::shouldShowBusyIndicator()
{
    const bool show = ! suppressIndicator;
    suppressIndicator = false;
    return show;
}

void GenericAppComponent::renderNeeded (bool showBusy, const PixelRect* region)
{
    renderStartMs = juce::Time::getMillisecondCounterHiRes();
    if (workingImage == nullptr)
        return;
    PixelRect r = region != nullptr ? *region : workingImage->getPixelRect();
    r.clipTo (workingImage->getPixelRect());

    // A request while a render runs is dropped: the layers it concerns stay dirty
    // and the running render's completion composites them.
    if (batchFlag || renderThread != nullptr)
        return;

    busy = true;
    repaintCanvas();
    const bool show = shouldShowBusyIndicator() && showBusy;
    showActivityIndicator ("Rendering...", true, show);
    if (busyIndicator != nullptr && ! busyIndicator->isCurrentlyModal())
        beginModalOverlay (*busyIndicator, true);

    layerManager->highResolution = 0;
    renderThread = std::make_unique<RenderThread> (*this, r);
    GPUImageOpenGLESContext::detachSharedFromThisThread();
    renderThread->startThread();
}

void GenericAppComponent::backgroundRenderFinished (RenderThread* thread)
{
    if (thread != renderThread.get())
        return;
    renderAll();
    if (busyIndicator != nullptr)
        endModalOverlay (busyIndicator.get());
    removeActivityIndicator();
    busy = false;
    renderThread->stopThread (-1);
    renderThread.reset();
    onRenderComplete();
}

void GenericAppComponent::renderAll()
{
    if (layerManager == nullptr)
        return;
    layerManager->highResolution = 0;
    showComposite (layerManager->renderComposite (nullptr, false, false));
}

void GenericAppComponent::renderRegion (const PixelRect& region, bool interactive)
{
    if (renderThread != nullptr || layerManager == nullptr || workingImage == nullptr)
        return;
    layerManager->highResolution = 0;
    PixelRect r = region;
    r.clipTo (workingImage->getPixelRect());
    SxImageRgbaBytes* composite = layerManager->renderComposite (&r, interactive, false);
    if (composite == nullptr)
        return;
    if (document->getDisplayedImage() != composite)
        document->setDisplayImage (composite);
    else
        document->refreshRegion (r);
}

void GenericAppComponent::onRenderComplete()
{
    ++completedRenders;
    juce::Logger::outputDebugString ("Render Complete "
                                     + juce::String ((juce::Time::getMillisecondCounterHiRes() - renderStartMs) / 1000.0, 3));
}

void GenericAppComponent::showComposite (SxImageRgbaBytes* image)
{
    if (document != nullptr)
        document->setDisplayImage (image);
}

SxImageRgbaBytes* GenericAppComponent::renderFullResolution (bool showProgress)
{
    StaticImageLayer* base = getBaseLayer();
    if (layerManager == nullptr || base == nullptr || originalImage == nullptr)
        return nullptr;

    busy = true;
    document->setHidesToolDrawing (true);
    if (SxImageRgbaBytes* shown = document->getDisplayedImage())
    {
        displayCopy = sxAdopt (shown->clone());
        document->setDisplayImage (displayCopy.get());
    }

    layerManager->highResolution = 1;
    Layer* first = layerManager->getFirstEffectLayer();
    SxImageRgbaBytes* source = first != nullptr ? first->hiResSourceImage (originalImage.get()) : originalImage.get();
    base->image = source;
    layerManager->rescaleAllFrom (workingImage.get(), source);
    layerManager->invalidateAll();

    SxImageRgbaBytes* preview = nullptr;
    {
        RenderHiResActivityThread window;
        window.layerManager = layerManager.get();
        window.baseLayer = base;
        window.workingImage = workingImage.get();
        window.rendersPreviewAfterwards = true;
        window.setStatusMessage ("Saving...");
        if (showProgress)
            window.runThread (5);
        else
        {
            GPUImageOpenGLESContext::detachSharedFromThisThread();
            window.run();
        }
        fullResolutionComposite = std::move (window.result);
        preview = window.preview;
    }

    // Whatever happened on the worker, the stack goes back to the working size.
    layerManager->highResolution = 0;
    base->image = workingImage.get();
    if (source != originalImage.get() && source != nullptr)
        source->release();

    document->setHidesToolDrawing (false);
    showComposite (preview);
    displayCopy.reset();
    busy = false;
    onRenderComplete();
    return fullResolutionComposite.get();
}

//==============================================================================
void GenericAppComponent::repaintCanvas()
{
    if (document != nullptr)
        document->repaint();
}

void GenericAppComponent::showActivityIndicator (const juce::String& message, bool animate, bool show)
{
    const bool created = busyIndicator == nullptr;
    if (created)
    {
        busyIndicator = std::make_unique<SxActivityContainer>();
        if (show && document != nullptr)
            document->addAndMakeVisible (busyIndicator.get(), -1);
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

void GenericAppComponent::removeActivityIndicator()
{
    if (busyIndicator == nullptr)
        return;
    if (modalOverlay == busyIndicator.get())
        endModalOverlay (busyIndicator.get());
    busyIndicator->stopSpinning();
    if (auto* parent = busyIndicator->getParentComponent())
        parent->removeChildComponent (busyIndicator.get());
    busyIndicator.reset();
}

void GenericAppComponent::beginModalOverlay (juce::Component& component, bool shouldPlayAlertSound)
{
    alertSound = shouldPlayAlertSound;
    modalOverlay = &component;
    if (! component.isCurrentlyModal())
        component.enterModalState (false, nullptr, false);
}

void GenericAppComponent::endModalOverlay (juce::Component* component)
{
    if (component != nullptr && component->isCurrentlyModal())
        component->exitModalState (0);
    if (component == modalOverlay || component == nullptr)
        modalOverlay = nullptr;
}
