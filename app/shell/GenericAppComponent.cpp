#include "app/shell/GenericAppComponent.h"

#include "app/host/HostDetection.h"
#include "app/host/HostExchangeImage.h"
#include "app/shell/BatchCommandLine.h"
#include "app/shell/BatchRun.h"
#include "app/shell/HostExchangeSaveTarget.h"
#include "app/shell/HostPhotoSaveTarget.h"
#include "app/shell/ImageFileSaveTarget.h"
#include "app/shell/RenderHiResActivityThread.h"
#include "app/shell/RenderThread.h"
#include "core/formats/ImageFileLoading.h"
#include "core/formats/ImageFileResolution.h"
#include "core/formats/ImageFileSaving.h"
#include "core/formats/SafeXml.h"
#include "core/formats/SettingsFileCheck.h"
#include "core/raster/ImageCompositing.h"
#include "core/store/ImagePersistence.h"
#include "core/system/PhaseTimes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/Layer.h"
#include "platform/ProcessTermination.h"
#include "platform/host/HostFolders.h"
#include "widgets/panels/SxActivityContainer.h"

#include <lcms2.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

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
        // The plug-in passes its argument as one element of the argument vector; the
        // framework's joined text would quote it.
        juce::String commandLine;
        if (juce::JUCEApplicationBase::isStandaloneApp())
        {
            const juce::StringArray arguments = juce::JUCEApplicationBase::getCommandLineParameterArray();
            commandLine = arguments.size() == 1 ? arguments[0] : arguments.joinIntoString (" ");
        }
        hostMode = HostDetection::detectHostMode (commandLine);
    }

    // The settings files live in the application-data folder the environment names,
    // never in a location of the framework's choosing.
    AppEnvironment::ensureApplicationDataFolder();
    const juce::String folderName = getApplicationFolderName();
    // The framework reads these files with readers of its own; what ours refuse is
    // set aside first (the framework could not keep it either).
    SettingsFileCheck::setAsideIfRefused (AppEnvironment::getApplicationDataFile (folderName + ".plist"));
    SettingsFileCheck::setAsideIfRefused (AppEnvironment::getApplicationDataFile (folderName + "_DefaultLayerSettings.plist"));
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

    setUpExchangeFilePaths();
    checkHostExchangeFiles();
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
        return BatchRun (*this).runAndQuit();

    if (HostDetection::usesExchangeFiles (hostMode))
    {
        if (! readHostExchangeImage (exchangeImageFile, true))
            std::_Exit (ExchangeFiles::kExitCodeFilesMissing);
    }
    if (isMode (1))
        juce::Timer::callAfterDelay (325, [safe = juce::Component::SafePointer<GenericAppComponent> (this)]
                                          { if (safe != nullptr) safe->loadHostImage(); });
}

bool GenericAppComponent::confirmQuitInHostMode()
{
    if (! isMode (1))
        AppEnvironment::getApplicationDataFile ("origBeforeEdit.tmp").deleteFile();
    return true;
}

//==============================================================================
void GenericAppComponent::setPhoto (SxRef<SxImageRgbaBytes> original)
{
    if (original == nullptr || layerManager == nullptr)
        return;
    originalImage = std::move (original);
    setUpLayersAfterLoad (false);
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

    const ScopedPhase phase ("full-resolution render");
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
        window.rendersPreviewAfterwards = ! nonInteractive;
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

//==============================================================================
// Opening photos

bool GenericAppComponent::openImageFile (const juce::String& path, bool scheduleFit)
{
    const juce::File file (path);

    // The new photo is decoded before anything of the old one is released, so a
    // file that can't be read leaves the document as it was.
    SxRef<SxImageRgbaBytes> decoded;
    ImageResolution resolution;
    {
        const ScopedPhase phase ("load and orientation");
        decoded = sxAdopt (loadImageFile (file));
        if (decoded == nullptr || decoded->width <= 0 || decoded->height <= 0)
            return false;
        resolution = readImageFileResolution (file);
    }

    if (settings != nullptr)
    {
        settings->setValue ("ImagePath", file.getFullPathName());
        settings->setValue ("freshProject", true);
        settings->setValue ("freshProjectUndoCount", juce::var());
        settings->setValue ("NeedsToLoadImagePath", juce::var());
    }
    documentFile = file;
    if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
        window->setName (file.getFileName());
    resolutionX = resolution.x;
    resolutionY = resolution.y;

    workingImage.reset();
    originalImage = std::move (decoded);

    // Only the interactive program reads this copy back (crop, projects).
    if (! nonInteractive)
        ImagePersistence::saveToAppDataFile (*originalImage, "origBeforeEdit.tmp");

    setUpLayersAfterLoad (false);

    if (scheduleFit)
        juce::Timer::callAfterDelay (1500, [safe = juce::Component::SafePointer<GenericAppComponent> (this)]
                                           { if (safe != nullptr && safe->document != nullptr) safe->document->fitInWindow (false); });
    return true;
}

void GenericAppComponent::getPhoto()
{
    const juce::String chosen = chooseImageFile();
    if (chosen.isNotEmpty() && juce::File (chosen).existsAsFile())
        openImageFile (chosen, false);
    if (useImageLocation && settings != nullptr)
        settings->setValue ("ImagePath", chosen);
}

bool GenericAppComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (isMode (1))
        return false;
    for (const auto& path : files)
        for (const juce::String ending : { getProjectExtension(), juce::String ("qhp"), juce::String ("JPG"), juce::String ("PNG"),
                                           juce::String ("JPEG"), juce::String ("TIF"), juce::String ("TIFF") })
            if (path.endsWithIgnoreCase (ending))
                return true;
    return false;
}

void GenericAppComponent::filesDropped (const juce::StringArray& files, int, int)
{
    if (! files.isEmpty() && ! isMode (1))
        openImageFile (files[0], false);
}

SxRef<SxImageRgbaBytes> GenericAppComponent::makeWorkingImage (bool areaAverage) const
{
    const ScopedPhase phase ("working image");
    // The bound's right and bottom are spans: a 4000 x 3000 photo in the 1500
    // bound gives 1501 x 1125.
    PixelRect fitted { 0.0f, 0.0f, (float) (originalImage->width - 1), (float) (originalImage->height - 1) };
    fitted.fitCenteredInside (getBrushReferenceBounds());
    const int w = juce::jmax (1, juce::roundToInt (fitted.right - fitted.left) + 1);
    const int h = juce::jmax (1, juce::roundToInt (fitted.bottom - fitted.top) + 1);
    SxRef<SxImageRgbaBytes> working = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
    working->drawScaled (*originalImage, originalImage->getPixelRect(), working->getPixelRect(), areaAverage ? 3 : 1);
    return working;
}

void GenericAppComponent::setUpLayersAfterLoad (bool keepLayers)
{
    if (originalImage == nullptr || layerManager == nullptr)
        return;
    if (keepLayers && settings != nullptr)
        settings->setValue ("freshProject", true);

    SxRef<SxImageRgbaBytes> working = makeWorkingImage (usesAreaAverageScaling());

    if (isMode (1) && hostMaskSource != nullptr)
    {
        hostMask = sxAdopt (SxImageAlphaByte::createBlank (working->width, working->height));
        hostMask->drawScaled (*hostMaskSource, PixelRect::ofSize (hostMaskSource->width, hostMaskSource->height),
                              PixelRect::ofSize (working->width, working->height), 1);
    }

    for (Layer* layer : layerManager->getLayers())
        if (layer != layerManager->getLayers().front())
            layer->destroyControls();
    layerManager->clearLayers (true, true);
    workingImage = std::move (working);

    auto base = std::make_unique<StaticImageLayer>();
    base->image = workingImage.get();
    base->visitOwner (this);
    layerManager->addLayer (base.release());

    if (document != nullptr)
    {
        showComposite (workingImage.get());
        document->fitInWindow (false);
    }

    // The stored default layers, else the product's own.
    skippedDefaultLayers = 0;
    SxPropertySet defaults;
    if (supportsDefaultLayerSettings() && defaultLayerSettings != nullptr)
        if (auto xml = SafeXml::parse (defaultLayerSettings->getValue ("startupLayerSettings")))
            defaults.readFromXml (*xml);
    if (defaults.getAllProperties().size() > 0)
    {
        const ScopedPhase phase ("stack set-up");
        skippedDefaultLayers = layerManager->loadLayers (defaults, this, nullptr, false);
        layerManager->invalidateAll();
        startBackgroundRender();
    }
    else
        createDefaultLayers();

    undoHistory.reset();
    pushUndoState();
    firstSetUpDone = true;
}

bool GenericAppComponent::writeDefaultLayerSettings (const LayerManager& stack, juce::PropertiesFile& file)
{
    SxPropertySet set;
    stack.saveLayers (set, nullptr);
    std::unique_ptr<juce::XmlElement> xml = set.createXml();
    xml->setTagName ("startupLayerSettings");
    file.setValue ("startupLayerSettings", xml.get());
    return file.save();
}

void GenericAppComponent::defineCurrentSettingsAsDefaults()
{
    if (layerManager == nullptr || defaultLayerSettings == nullptr)
        return;
    writeDefaultLayerSettings (*layerManager, *defaultLayerSettings);
    if (settings != nullptr)
        settings->removeValue ("startupLayerSettings");
}

SxPropertySet GenericAppComponent::loadPropertySetFile (const juce::File& file) const
{
    SxPropertySet set;
    if (auto xml = SafeXml::parseFile (file, SettingsFileCheck::kMaxFileBytes))
        set.readFromXml (*xml);
    return set;
}

//==============================================================================
// Undo and redo

void GenericAppComponent::pushUndoState()
{
    if (workingImage == nullptr || layerManager == nullptr)
        return;
    SxPropertySet snapshot;
    LayerSaveOptions nested;
    nested.nestedChildSets = 1;
    layerManager->saveLayers (snapshot, &nested);
    if (layerManager->getSelectedLayers().size() == 1)
        snapshot.setValue ("ActiveUndoLayer", layerManager->getSelectedLayerIndex());
    undoHistory.push (snapshot);

    if (settings != nullptr)
    {
        const int n = settings->getIntValue ("freshProjectUndoCount", 0);
        settings->setValue ("freshProjectUndoCount", n + 1);
        if (n > 0)
            settings->setValue ("freshProject", juce::var (""));
    }
}

void GenericAppComponent::restoreSnapshot (const SxPropertySet& snapshot)
{
    SxPropertySet copy (snapshot);
    if (copy.getAllProperties().size() == 0)
        return;
    selectTool (nullptr);
    for (Layer* layer : layerManager->getLayers())
        if (layer != layerManager->getLayers().front())
            layer->destroyControls();
    LayerSaveOptions nested;
    nested.nestedChildSets = 1;
    layerManager->loadLayers (copy, this, &nested, true);
}

void GenericAppComponent::undo()
{
    if (workingImage == nullptr)
        return;
    if (const SxPropertySet* snapshot = undoHistory.stepBack())
        restoreSnapshot (*snapshot);
}

void GenericAppComponent::redo()
{
    if (workingImage == nullptr)
        return;
    if (const SxPropertySet* snapshot = undoHistory.stepForward())
        restoreSnapshot (*snapshot);
}

//==============================================================================
// Saving

bool GenericAppComponent::writeImageFile (const SxImageRgbaBytes& image, const juce::File& file, juce::String& error) const
{
    ImageSaveOptions options;
    options.dotsPerInchX = resolutionX;
    options.dotsPerInchY = resolutionY;
    return saveImageFile (image, file, options, &error);
}

std::unique_ptr<SaveTarget> GenericAppComponent::makeSaveTarget()
{
    if (HostDetection::usesExchangeFiles (hostMode))
        return std::make_unique<HostExchangeSaveTarget> (*this);
    if (isMode (1))
        return std::make_unique<HostPhotoSaveTarget> (*this);
    return std::make_unique<ImageFileSaveTarget> (*this);
}

bool GenericAppComponent::saveOrApplyImage()
{
    lastSavedFile = juce::File();
    return makeSaveTarget()->save();
}

void GenericAppComponent::finishBatch (int code, const juce::String& message)
{
    batchExitCode = code;
    if (code != batchSucceeded && message.isNotEmpty())
        std::cerr << "VelmoriaStudio: " << message << std::endl;
}

void GenericAppComponent::reloadImageAndApply()
{
    BatchRun (*this).run();
}

//==============================================================================
// Host mode

void GenericAppComponent::setUpExchangeFilePaths()
{
    if (! isMode (1))
        return;
    const juce::File profile (juce::String (HostFolders::profileFolder()));
    exchangeImageFile = profile.getChildFile (ExchangeFiles::kImageFileName);
    exchangeFlagFile = profile.getChildFile (ExchangeFiles::kFlagFileName);
    exchangeDataFile = profile.getChildFile (ExchangeFiles::kDataFileName);
    exchangeActionDataFile = profile.getChildFile (ExchangeFiles::kActionDataFileName);
}

void GenericAppComponent::checkHostExchangeFiles()
{
    if (! HostDetection::usesExchangeFiles (hostMode))
        return;
    bool ok = ExchangeFiles::fileExists (exchangeFlagFile.getFullPathName().toStdString());
    if (ok)
    {
        ok = false;
        if (std::FILE* in = std::fopen (exchangeImageFile.getFullPathName().toRawUTF8(), "rb"))
        {
            std::string name;
            int32_t length = 0;
            ok = ExchangeFiles::readString (in, name, ExchangeFiles::kMaxTextOrProfileBytes)
                 && ExchangeFiles::readInt32 (in, length) && length >= 0;
            std::fclose (in);
        }
    }
    if (! ok)
        std::_Exit (ExchangeFiles::kExitCodeFilesMissing);
}

void GenericAppComponent::loadHostImage()
{
    if (! isMode (1))
        return;
    if (HostDetection::usesExchangeFiles (hostMode) && ! readHostExchangeImage (exchangeImageFile, false))
        std::_Exit (ExchangeFiles::kExitCodeFilesMissing);
    if (recordedActionLength == 0 && document != nullptr)
        document->fitInWindow (false);
}

bool GenericAppComponent::readHostExchangeImage (const juce::File& file, bool headerOnly)
{
    if (! isMode (1))
        return false;
    std::FILE* in = std::fopen (file.getFullPathName().toRawUTF8(), "rb");
    if (in == nullptr)
        return false;

    if (headerOnly)
    {
        std::string name;
        int32_t length = 0;
        const bool ok = ExchangeFiles::readString (in, name, ExchangeFiles::kMaxTextOrProfileBytes)
                        && ExchangeFiles::readInt32 (in, length) && length >= 0;
        std::fclose (in);
        if (ok)
        {
            hostProductName = juce::String (name);
            recordedActionLength = length;
        }
        return ok;
    }

    // Every count is checked against the file and the description before use; a
    // damaged file is treated like a missing one.
    ExchangeFiles::OutgoingImage exchange;
    std::string error;
    const bool ok = ExchangeFiles::readOutgoingImage (in, exchange, error);
    std::fclose (in);
    if (! ok)
    {
        juce::Logger::outputDebugString ("The host's image file is damaged: " + juce::String (error));
        return false;
    }
    HostExchangeImage::HostImage host = HostExchangeImage::fromHostPixels (exchange);
    if (host.image == nullptr)
        return false;

    hostProductName = juce::String (exchange.productName);
    recordedActionLength = (int) exchange.actionText.size();
    hostDescription = exchange.description;
    embeddedProfile = std::move (exchange.iccProfile);
    hostMaskSource = std::move (host.mask);
    hostMask.reset();
    workingImage.reset();

    SxRef<SxImageRgbaBytes> converted = std::move (host.image);
    convertFromEmbeddedProfile (converted);
    originalImage = std::move (converted);
    resolutionX = resolutionY = 72.0f;

    file.deleteFile();
    replayRecordedAction();
    return true;
}

void GenericAppComponent::replayRecordedAction()
{
    if (recordedActionLength == 0)
    {
        setUpLayersAfterLoad (false);
        return;
    }
    nonInteractive = true;
    batchFlag = true;
    setUpLayersAfterLoad (false);
    selectTool (nullptr);
    layerManager->clearLayers (false, true);

    // Settings that are missing, empty or unreadable paint nothing: the run ends
    // like a batch run without a painting stack, and the host is not told that
    // its unchanged image was applied.
    SxPropertySet recorded = loadPropertySetFile (exchangeActionDataFile);
    const int skipped = recorded.getAllProperties().size() > 0 ? layerManager->loadLayers (recorded, this, nullptr, false) : 0;
    if (recorded.getAllProperties().size() == 0 || skipped > 0 || layerManager->getNumLayers() < 2)
        return endHostRun (batchNoPaintingStack, "the recorded settings are missing, empty or unreadable: "
                                                     + exchangeActionDataFile.getFullPathName());
    layerManager->invalidateAll();
    if (! saveOrApplyImage())
        endHostRun (batchWriteFailed, "the painting could not be handed back to the host");
}

void GenericAppComponent::endHostRun (int code, const juce::String& message)
{
    finishBatch (code, message);
    if (auto* app = juce::JUCEApplicationBase::getInstance())
    {
        app->setApplicationReturnValue (code);
        app->quit();
    }
}

void GenericAppComponent::applyHostMask (SxImageRgbaBytes& rendered, const SxImageRgbaBytes& original, const SxImageAlphaByte& mask)
{
    if (! isMode (1))
        return;
    blendThroughMask (rendered, original, mask);
    rendered.multiplyAlphaBy (original);
}

std::vector<uint8_t> GenericAppComponent::convertResultToHostLayout (SxImageRgbaBytes& result)
{
    if (! isMode (1))
        return {};
    if (hostMaskSource != nullptr && originalImage != nullptr)
    {
        SxRef<SxImageAlphaByte> scaled = sxAdopt (SxImageAlphaByte::createBlank (originalImage->width, originalImage->height));
        scaled->drawScaled (*hostMaskSource, PixelRect::ofSize (hostMaskSource->width, hostMaskSource->height),
                            PixelRect::ofSize (scaled->width, scaled->height), 1);
        applyHostMask (result, *originalImage, *scaled);
    }
    SxRef<SxImageRgbaBytes> converted = sxRetain (&result);
    convertToEmbeddedProfile (converted);
    return HostExchangeImage::toHostPixels (*converted, hostMaskSource.get(), hostDescription);
}

juce::String GenericAppComponent::writeActionData() const
{
    SxPropertySet set;
    if (layerManager != nullptr)
    {
        if (usesLayers())
            layerManager->saveLayers (set, nullptr);
        if (Layer* first = layerManager->getFirstEffectLayer())
            set.setValue ("EffectName", first->getDisplayName());
    }
    return set.createXml()->toString();
}

namespace
{
    /** Transforms every pixel word between two profiles (alpha left as it is);
        false when no transform can be made. */
    bool transformPixels (SxImageRgbaBytes& image, cmsHPROFILE from, cmsHPROFILE to)
    {
        cmsHTRANSFORM transform = nullptr;
        if (from != nullptr && to != nullptr)
            transform = cmsCreateTransform (from, TYPE_BGRA_8, to, TYPE_BGRA_8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
        if (from != nullptr)
            cmsCloseProfile (from);
        if (to != nullptr)
            cmsCloseProfile (to);
        if (transform == nullptr)
            return false;
        for (int y = 0; y < image.height; ++y)
        {
            std::uint32_t* row = image.pixels + (size_t) y * (size_t) image.width;
            cmsDoTransform (transform, row, row, (cmsUInt32Number) image.width);
        }
        cmsDeleteTransform (transform);
        return true;
    }
}

void GenericAppComponent::convertFromEmbeddedProfile (SxRef<SxImageRgbaBytes>& image) const
{
    if (! isMode (1) || embeddedProfile.empty() || image == nullptr)
        return;
    SxRef<SxImageRgbaBytes> copy = sxAdopt (image->clone());
    if (transformPixels (*copy, cmsOpenProfileFromMem (embeddedProfile.data(), (cmsUInt32Number) embeddedProfile.size()),
                         cmsCreate_sRGBProfile()))
        image = std::move (copy);
}

void GenericAppComponent::convertToEmbeddedProfile (SxRef<SxImageRgbaBytes>& image) const
{
    if (! isMode (1) || embeddedProfile.empty() || image == nullptr)
        return;
    SxRef<SxImageRgbaBytes> copy = sxAdopt (image->clone());
    if (transformPixels (*copy, cmsCreate_sRGBProfile(),
                         cmsOpenProfileFromMem (embeddedProfile.data(), (cmsUInt32Number) embeddedProfile.size())))
        image = std::move (copy);
}
