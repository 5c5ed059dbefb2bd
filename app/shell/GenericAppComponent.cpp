#include "app/shell/GenericAppComponent.h"

#include "app/host/HostDetection.h"
#include "app/shell/BatchRun.h"
#include "app/shell/HostSession.h"
#include "app/shell/HostExchangeSaveTarget.h"
#include "app/shell/HostPhotoSaveTarget.h"
#include "app/shell/ImageFileSaveTarget.h"
#include "app/shell/RenderCycle.h"
#include "core/formats/ImageFileLoading.h"
#include "core/formats/ImageFileResolution.h"
#include "core/formats/ImageFileSaving.h"
#include "core/formats/SafeXml.h"
#include "core/formats/SettingsFileCheck.h"
#include "core/store/ImagePersistence.h"
#include "core/system/PhaseTimes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/Layer.h"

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
    : renderCycle (std::make_unique<RenderCycle> (*this)),
      hostSession (std::make_unique<HostSession> (*this))
{
    mainComponent = this;
    setWidgetHost (this);
    setLayerHost (this);
    setOpaque (true);
}

GenericAppComponent::~GenericAppComponent()
{
    // No render may touch the stack or the view once they start to go.
    renderCycle->stop();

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

    hostSession->start();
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
    return renderCycle->takeShowBusyIndicator();
}

void GenericAppComponent::suppressBusyIndicatorOnce()
{
    renderCycle->suppressBusyIndicatorOnce();
}

bool GenericAppComponent::isRendering() const noexcept
{
    return renderCycle->isRendering();
}

bool GenericAppComponent::isBusy() const noexcept
{
    return renderCycle->isBusy();
}

int GenericAppComponent::getCompletedRenderCount() const noexcept
{
    return renderCycle->getCompletedRenderCount();
}

void GenericAppComponent::renderNeeded (bool showBusy, const PixelRect* region)
{
    renderCycle->renderNeeded (showBusy, region);
}

void GenericAppComponent::backgroundRenderFinished (RenderThread* thread)
{
    renderCycle->backgroundRenderFinished (thread);
}

void GenericAppComponent::renderAll()
{
    renderCycle->renderAll();
}

void GenericAppComponent::renderRegion (const PixelRect& region, bool interactive)
{
    renderCycle->renderRegion (region, interactive);
}

void GenericAppComponent::onRenderComplete()
{
    renderCycle->renderCompleted();
}

void GenericAppComponent::showComposite (SxImageRgbaBytes* image)
{
    if (document != nullptr)
        document->setDisplayImage (image);
}

SxImageRgbaBytes* GenericAppComponent::renderFullResolution (bool showProgress)
{
    return renderCycle->renderFullResolution (showProgress);
}

//==============================================================================
void GenericAppComponent::repaintCanvas()
{
    if (document != nullptr)
        document->repaint();
}

void GenericAppComponent::showActivityIndicator (const juce::String& message, bool animate, bool show)
{
    renderCycle->showActivityIndicator (message, animate, show);
}

void GenericAppComponent::removeActivityIndicator()
{
    renderCycle->removeActivityIndicator();
}

void GenericAppComponent::beginModalOverlay (juce::Component& component, bool shouldPlayAlertSound)
{
    renderCycle->beginModalOverlay (component, shouldPlayAlertSound);
}

void GenericAppComponent::endModalOverlay (juce::Component* component)
{
    renderCycle->endModalOverlay (component);
}

bool GenericAppComponent::isAlertSoundEnabled()
{
    return renderCycle->isAlertSoundEnabled();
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
    hostSession->setUpExchangeFilePaths();
}

void GenericAppComponent::checkHostExchangeFiles()
{
    hostSession->checkHostExchangeFiles();
}

void GenericAppComponent::loadHostImage()
{
    hostSession->loadHostImage();
}

bool GenericAppComponent::readHostExchangeImage (const juce::File& file, bool headerOnly)
{
    return hostSession->readHostExchangeImage (file, headerOnly);
}

void GenericAppComponent::replayRecordedAction()
{
    hostSession->replayRecordedAction();
}

void GenericAppComponent::endHostRun (int code, const juce::String& message)
{
    hostSession->endHostRun (code, message);
}

void GenericAppComponent::applyHostMask (SxImageRgbaBytes& rendered, const SxImageRgbaBytes& original, const SxImageAlphaByte& mask)
{
    hostSession->applyHostMask (rendered, original, mask);
}

std::vector<uint8_t> GenericAppComponent::convertResultToHostLayout (SxImageRgbaBytes& result)
{
    return hostSession->convertResultToHostLayout (result);
}

juce::String GenericAppComponent::writeActionData() const
{
    return hostSession->writeActionData();
}

void GenericAppComponent::convertFromEmbeddedProfile (SxRef<SxImageRgbaBytes>& image) const
{
    hostSession->convertFromEmbeddedProfile (image);
}

void GenericAppComponent::convertToEmbeddedProfile (SxRef<SxImageRgbaBytes>& image) const
{
    hostSession->convertToEmbeddedProfile (image);
}
