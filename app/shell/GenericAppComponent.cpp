/*
 * Main component of a photo painting program: it opens a photo, keeps a stack of layers on it and
 * saves the result, in a window, under a host program or as a batch run. A photo arrives as
 * originalImage; setUpLayersAfterLoad scales it into workingImage, makes that the first layer,
 * loads further layers and starts a render, and saveOrApplyImage hands the outcome to a save
 * target. The parts it owns reach each other through lambdas that look up the current object when
 * called. The expected order is constructor, initialiseSettingsAndHost, buildUserInterface,
 * onInitializeComplete, with requestBatchRun before the building. The flags controlsEnabled and
 * nonInteractive, and the presence of batchRun, decide what a person may do or be shown.
 */
#include "app/shell/GenericAppComponent.h"
#include "app/shell/window/QuitRequest.h"
#include "app/shell/window/SaveChangesQuestion.h"

#include "app/shell/LayerPanelSlot.h"
#include "app/shell/MainComponentDocumentsHost.h"
#include "app/shell/PreferencesPanel.h"
#include "app/shell/CanvasPanning.h"
#include "app/shell/document/DocumentHistory.h"
#include "app/shell/PresetChoice.h"
#include "app/shell/RandomizeHint.h"
#include "app/shell/ShellDocuments.h"
#include "app/shell/ShellLayerHost.h"
#include "app/shell/ShellWidgetHost.h"
#include "app/shell/TooltipSwitch.h"
#include "app/shell/document/DefaultLayerStack.h"

#include "app/shell/host/HostDetection.h"
#include "app/shell/batch/BatchCommandLine.h"
#include "app/shell/batch/BatchPhotoPrefetch.h"
#include "app/shell/batch/BatchRun.h"
#include "app/shell/host/HostSession.h"
#include "app/shell/saving/HostExchangeSaveTarget.h"
#include "app/shell/saving/HostPhotoSaveTarget.h"
#include "app/shell/saving/ImageFileSaveTarget.h"
#include "app/shell/LatencyTrace.h"
#include "app/shell/OnlineServices.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/ui/CanvasViewTool.h"
#include "app/shell/ui/MainUserInterface.h"
#include "widgets/panels/SxMainMenuButton.h"
#include "app/shell/ui/ShellCommands.h"
#include "app/shell/ui/ShellCommandTarget.h"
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
#include "layers/LayerTool.h"
#include "layers/LayerToolFactory.h"
#include "platform/DesktopOpener.h"
#include "app/online/OnlineServiceSettings.h"
#include "platform/ProcessInfo.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/bridge/SxWidgetFactory.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/tabs/SxMainTabComponent.h"
#include "widgets/tabs/SxMainTabController.h"
#include "widgets/tabs/SxToolTabController.h"
#include "widgets/dialogs/SxAlertComponent.h"
#include "widgets/lookandfeel/SxMainLookAndFeel.h"
#include "widgets/pictures/WidgetPictures.h"

#include <iostream>

#include <unistd.h>

namespace
{
    // A changed value stays in memory for three seconds before the file is written, so code that
    // needs it on disk at once has to call saveIfNeeded itself.
    juce::PropertiesFile::Options settingsOptions (juce::PropertiesFile::StorageFormat format)
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = format;
        options.millisecondsBeforeSaving = 3000;
        return options;
    }
}

namespace
{
    /** The working image for the original, fitted into the bounds and scaled (area
        averaging or bilinear). */
    SxRef<SxImageRgbaBytes> makeWorkingImage (const SxImageRgbaBytes& original, const PixelRect& bounds, bool areaAverage)
    {
        const ScopedPhase phase ("working image");
        // The bound's right and bottom are spans: a 4000 x 3000 photo in the 1500
        // bound gives 1501 x 1125.
        PixelRect fitted { 0.0f, 0.0f, (float) (original.width - 1), (float) (original.height - 1) };
        fitted.fitCenteredInside (bounds);
        // A span is one less than a pixel count, so the one taken off above is added back after
        // rounding: a span of 0 gives 1 pixel. The jmax keeps createBlank from being asked for an
        // empty image.
        const int w = juce::jmax (1, juce::roundToInt (fitted.right - fitted.left) + 1);
        const int h = juce::jmax (1, juce::roundToInt (fitted.bottom - fitted.top) + 1);
        SxRef<SxImageRgbaBytes> working = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        working->drawScaled (original, original.getPixelRect(), working->getPixelRect(), areaAverage ? 3 : 1);
        // The layers paint the photo as if opaque wherever it shows; the save lays
        // its alpha back on the painting.
        makePartialAlphaOpaque (*working);
        return working;
    }
}

// The parts get lambdas rather than pointers because document, layerManager, settings and ui are
// still null here and are made by later calls; a pointer copied now would stay null. The
// initialisers of hostSession and presetChoice dereference renderCycle, and members are built in
// the order the class declares them, so renderCycle must be declared before both.
GenericAppComponent::GenericAppComponent()
    : widgetHost (std::make_unique<ShellWidgetHost> (*this, *this, *this, ShellWidgetServices {
          [this]() -> RenderCycle& { return *renderCycle; },
          [this] { return document.get(); },
          [this]() -> juce::Component* { return ui != nullptr ? ui->panel : nullptr; },
          [this] { return settings.get(); },
          [this]() -> TooltipSwitch& { return *tooltips; },
          [this] { if (shellDocuments != nullptr) shellDocuments->rebuildDefaultPresets(); },
          [this] (bool shouldUse) { useImageLocation = shouldUse; },
          [this] (const juce::String& title, const juce::String& message) { showAlert (title, message); },
          [this] (const juce::String& url) { openUrl (url); },
          [this] { openProductInfoPage(); },
          [this] { return getProductInfoPageAddress(); },
          [this] { return getApplicationFolderName(); },
          [this] (const juce::StringArray& files) { return isInterestedInFileDrag (files); },
          [this] (const juce::StringArray& files, int x, int y) { filesDropped (files, x, y); } })),
      layerHost (std::make_unique<ShellLayerHost> (ShellLayerServices {
          [this] (const PixelRect& rect, bool interactive) { renderCycle->renderRegion (rect, interactive); },
          [this] { return product.maxLayerCount; },
          [this] { return document != nullptr ? document->getScale() : 1.0f; },
          [this] { return getBrushReferenceBounds(); },
          [this] { return getPanTool(); },
          [this] (LayerTool* tool) { selectTool (tool); },
          [this] { return isMode (kTouchModeGroup); } })),
      renderCycle (std::make_unique<RenderCycle> (*this, *this, *this, RenderCycleServices {
          [this] { return layerManager.get(); },
          [this] { return document.get(); },
          [this] { return nonInteractive; },
          [this] { return batchRun != nullptr; },
          [this] { onRenderComplete(); },
          [this] { rebuildLayerPages (nullptr); } })),
      hostSession (std::make_unique<HostSession> (*this, *renderCycle, *this, product, HostSessionServices {
          [this] { return hostMode; },
          [this] { return layerManager.get(); },
          [this] { return document.get(); },
          [this] (SxRef<SxImageRgbaBytes> photo)
          {
              // The old working image belongs to the previous photo, so it goes before the new one
              // is stored. Only pixels are handed over here, so the resolution is set to 72 in
              // place of the last photo's value.
              workingImage.reset();
              originalImage = std::move (photo);
              resolutionX = resolutionY = 72.0f;
          },
          [this] { setUpLayersAfterLoad (false); },
          [this] { refreshLayerPanel(); },
          [this] { return nonInteractive; },
          [this] { setNonInteractive(); },
          [this] { return saveOrApplyImage(); },
          [this] { quitProgram(); } })),
      onlineServices (std::make_unique<OnlineServices> (*this, [this] (const juce::String& url) { openUrl (url); })),
      preferencesPanel (std::make_unique<PreferencesPanel> (*this, *this)),
      presetChoice (std::make_unique<PresetChoice> (*renderCycle, PresetChoiceServices {
          [this] { return shellDocuments.get(); },
          [this] { return workingImage != nullptr; },
          [this] { return controlsEnabled; },
          [this] { return rendersPresetThumbnails(); },
          [this] { return getPeer(); } }))
{
    // Undo and redo can change which layers exist and which is selected, so the last lambda brings
    // both the layer panel and the layer's pages up to date.
    history = std::make_unique<DocumentHistory> (*this, *renderCycle, *this, DocumentHistoryServices {
        [this] { return layerManager.get(); },
        [this] { return document.get(); },
        [this] { refreshLayerPanel(); showSelectedLayerPages(); } });
    // Throwing the painting away is asked first when it has unsaved changes and a
    // person at a window can answer.
    saveChanges = std::make_unique<SaveChangesQuestion> (*this, [this] { return saveOrApplyImage(); },
                                                         [this] { return hasUnsavedChanges() && ! nonInteractive && batchRun == nullptr
                                                                         && getPeer() != nullptr; });
    canvasPanning = std::make_unique<CanvasPanning> (*this);
    randomizeHint = std::make_unique<RandomizeHint> (*this, *this, kRandomizeHintTimerId,
                                                     [this] { return ui != nullptr ? ui->randomizeButton : nullptr; });
    // Both hosts are registered before the interface or a layer is built. The end of the
    // destructor takes the registrations back.
    setWidgetHost (widgetHost.get());
    setLayerHost (layerHost.get());
    setOpaque (true);
    setWantsKeyboardFocus (true);
    registerWidgetPictures();
    installWidgetControlFactory();

    // Every command of the command target, then the application's (its quit); keys
    // reach the commands from this component and every child of it.
    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    // The lambda that defines the defaults also starts timer 4001, and timerCallback shows the
    // confirmation 200 ms later, after the command has returned.
    commandTarget = std::make_unique<ShellCommandTarget> (*this, *commandManager, product, *history, *preferencesPanel,
                                                          *onlineServices, ShellCommandServices {
        [this] { return hostMode; },
        [this] { return controlsEnabled; },
        [this] { return document.get(); },
        [this] { return shellDocuments.get(); },
        [this] { return settings.get(); },
        [this] { return defaultLayerSettings.get(); },
        [this] { return getApplicationFolderName(); },
        [this] { return getProductInfoPageAddress(); },
        [this] { return offersProductTips(); },
        [this] { getPhoto(); },
        [this] { saveOrApplyImage(); },
        [this] { selectAll(); },
        [this] { if (ui != nullptr) ui->showAboutBox(); },
        [this] { openProductInfoPage(); },
        [this] { showProductTips(); },
        [this] { defineCurrentSettingsAsDefaults(); startTimer (4001, 200); },
        [this] (const juce::String& title, const juce::String& message) { showAlert (title, message); } });
    commandManager->registerAllCommandsForTarget (commandTarget.get());
    // Without an application object getInstance gives null, and the commands are then those of
    // commandTarget alone.
    if (auto* application = juce::JUCEApplication::getInstance())
        commandManager->registerAllCommandsForTarget (application);
    // With a first target set, the manager starts its search for a command there instead of at the
    // focused component, so commands work wherever the focus is.
    commandManager->setFirstCommandTarget (commandTarget.get());
    addKeyListener (commandManager->getKeyMappings());
    commandTarget->setApplicationCommandManagerToWatch (commandManager.get());

    mainLookAndFeel = std::make_unique<SxMainLookAndFeel>();
    setLookAndFeel (mainLookAndFeel.get());
    // The settings are not loaded yet, so the switch is given a way to look them up rather than
    // the pointer itself.
    tooltips = std::make_unique<TooltipSwitch> (*mainLookAndFeel, [this] { return settings.get(); });
}

// Tears down in the order of who uses whom: first whatever can start work or call back, then the
// render cycle and the timers, then the views, layers and document, and last the commands and
// settings. Settings are saved after the parts are gone, so a value stored on their way out still
// reaches the file.
GenericAppComponent::~GenericAppComponent()
{
    // Their download threads end before anything they report to goes.
    onlineServices->stop();
    // No render may touch the stack or the view once they start to go.
    preferencesPanel.reset();
    // It reaches shellDocuments through a lambda, so it goes first of the two.
    presetChoice.reset();
    shellDocuments.reset();
    layerPanel.reset();
    renderCycle->stop();
    // The list covers each timer that timerCallback handles; a timer added there belongs here too.
    stopTimer (100); stopTimer (101); stopTimer (1000); stopTimer (4001); stopTimer (8200); stopTimer (kRandomizeHintTimerId); stopTimer (9000); stopTimer (kControlsBackTimerId);
    randomizeHint.reset();
    tooltips.reset();
    // The document, the tabs and the tool strip let go of tools and pages here, before clearLayers
    // deletes the layers these belong to.
    if (document != nullptr)
        document->setTool (nullptr);
    if (ui != nullptr && ui->mainTabs != nullptr)
        ui->mainTabs->clearTabs();
    toolStrip.reset();

    if (layerManager != nullptr)
        layerManager->clearLayers (true, true);
    layerManager.reset();
    ui.reset();
    document.reset();
    // Children that others own (a tour's bubble, a picker's panel) are theirs to delete.
    SxComponent::deleteOwnedChildren (*this);

    // The command target listens to the manager for its menus, and the key listener is an object
    // inside the manager. Both are unhooked while the manager still exists.
    commandTarget->setApplicationCommandManagerToWatch (nullptr);
    removeKeyListener (commandManager->getKeyMappings());
    commandManager.reset();
    commandTarget.reset();
    // The framework requires that no component still uses a look and feel when it is deleted, and
    // mainLookAndFeel goes with this object.
    setLookAndFeel (nullptr);

    // A change made in the last three seconds may still be waiting for its delayed write.
    if (settings != nullptr)
        settings->saveIfNeeded();
    if (defaultLayerSettings != nullptr)
        defaultLayerSettings->saveIfNeeded();

    // Another component may have registered its own host since then; its registration must stay,
    // so this one is withdrawn only if it is still current.
    if (getLayerHost() == layerHost.get())
        setLayerHost (nullptr);
    if (getWidgetHost() == widgetHost.get())
        setWidgetHost (nullptr);
    // The copy of the photo is written into the data folder this component names.
    ImagePersistence::finishBackgroundWrite();
    if (&AppEnvironment::getDelegate() == this)
        AppEnvironment::setDelegate (nullptr);
}

//==============================================================================
bool GenericAppComponent::isMode (int n) const noexcept
{
    // In this class mode 1 turns off dropped files and the drop hint, and passes the question of
    // quitting to hostSession.
    return HostDetection::isMode (hostMode, n);
}

int GenericAppComponent::getMaximumImageSize() const
{
    // Twice the texture limit, but at least 4096: a limit of 1024 gives 2 x 2048 = 4096, and a
    // limit of 8192 gives 16384. A limit still at 0 gives 4096 as well.
    return 2 * juce::jmax (2048, maxTextureSize);
}

// Makes the objects that the constructor's lambdas hand out. The order carries meaning: the
// delegate before the data folder, the settings before the document that points to them, the layer
// manager before the document, and the document before shellDocuments is created.
void GenericAppComponent::initialiseSettingsAndHost()
{
    // This comes first because the data folder used below depends on the name this component
    // supplies.
    AppEnvironment::setDelegate (this);

    // A product that skips detection or has no host modes keeps the initial hostMode.
    if (! product.skipsHostDetection && product.supportsHostModes)
    {
        // The plug-in passes its argument as one element of the argument vector; the
        // framework's joined text would quote it.
        juce::String commandLine;
        // Outside a standalone program the text stays empty, and detection has to work without a
        // command line.
        if (juce::JUCEApplicationBase::isStandaloneApp())
        {
            const juce::StringArray arguments = juce::JUCEApplicationBase::getCommandLineParameterArray();
            // A single argument is used as it stands, spaces included, so "my photo.jpg" arrives
            // without quotes. Two arguments, a and b, become "a b".
            commandLine = arguments.size() == 1 ? arguments[0] : arguments.joinIntoString (" ");
        }
        hostMode = HostDetection::detectHostMode (commandLine);

        // Who started the program, on the standard output; a batch run's standard
        // output carries only the painting's path.
        if (commandLine != ExchangeFiles::kHostModeArgument && juce::JUCEApplicationBase::isStandaloneApp()
            && ! BatchCommandLine::isBatchRun (juce::JUCEApplicationBase::getCommandLineParameterArray()))
            std::cout << HostDetection::processIdLine ((int) ::getpid(), ProcessInfo::getParentProcessId()) << std::flush;
    }

    // The settings files live in the application-data folder the environment names,
    // never in a location of the framework's choosing.
    AppEnvironment::ensureApplicationDataFolder();
    // Both settings files take their names from this folder name, so changing it makes the program
    // start with fresh settings.
    const juce::String folderName = getApplicationFolderName();
    // The framework reads these files with readers of its own; what ours refuse is
    // set aside first (the framework could not keep it either).
    SettingsFileCheck::setAsideIfRefused (AppEnvironment::getApplicationDataFile (folderName + ".plist"));
    // The check has to run before the PropertiesFile objects are made, because their constructors
    // read the files.
    SettingsFileCheck::setAsideIfRefused (AppEnvironment::getApplicationDataFile (folderName + "_DefaultLayerSettings.plist"));
    settings = std::make_unique<juce::PropertiesFile> (
        AppEnvironment::getApplicationDataFile (folderName + ".plist"), settingsOptions (juce::PropertiesFile::storeAsXML));
    // A first start has no stored value, and the photo's own location is then used.
    useImageLocation = settings->getBoolValue ("useImageLocation", true);
    // The old number must be read before the next line overwrites it. 0 means that no earlier
    // start left a number.
    previousVersion = settings->getIntValue ("lastVersionNumber", 0);
    settings->setValue ("lastVersionNumber", kSettingsVersion);
    // This file is in the framework's binary format in spite of its .plist ending, unlike the
    // settings above, which are XML. Opening it with the other format would not read the layers
    // back.
    defaultLayerSettings = std::make_unique<juce::PropertiesFile> (
        AppEnvironment::getApplicationDataFile (folderName + "_DefaultLayerSettings.plist"),
        settingsOptions (juce::PropertiesFile::storeAsBinary));

    layerManager = std::make_unique<LayerManager>();
    // The callback is in place before the first layer is added, so no change to the stack goes
    // unreported to the render cycle.
    layerManager->setCallback (&renderCycle->getStackCallback());
    buildLayerPrototypes();

    // The document gets plain pointers to the layer manager and the settings and owns neither.
    // addAndMakeVisible doesn't take ownership of the document either; it stays with the
    // unique_ptr here.
    document = std::make_unique<GenericAppDocument>();
    document->layerManager = layerManager.get();
    document->settings = settings.get();
    addAndMakeVisible (document.get());

    ColorHistoryAddon::name = "Color History";
    loadFromSettings();

    hostSession->setUpExchangeFilePaths();
    hostSession->checkHostExchangeFiles();

    // shellDocuments is created on a reference to this host, so the host must stay alive as long
    // as shellDocuments does.
    if (documentsHost == nullptr)
        documentsHost = std::make_unique<MainComponentDocumentsHost> (*this);
    // The result can be null, which is why the calls on shellDocuments in this class test it
    // first.
    shellDocuments = ShellDocuments::create (*documentsHost);
    // The built-in presets are there for a person choosing one in the window. A
    // batch run paints with the stack it has and ends: it would write every preset
    // file (each synced to the disk) into an application-data folder that
    // scripts/paint.sh deletes right after; the next ordinary start installs them.
    const bool batch = juce::JUCEApplicationBase::isStandaloneApp()
                       && BatchCommandLine::isBatchRun (juce::JUCEApplicationBase::getCommandLineParameterArray());
    if (shellDocuments != nullptr && ! batch)
        shellDocuments->installBuiltinPresets();
}

void GenericAppComponent::buildUserInterface()
{
    // This calls resized while ui is still null, so the tests in resized are needed.
    setSize (1024, 768);
    if (settings != nullptr)
    {
        // Nothing has been painted yet: with freshProject true, hasUnsavedChanges reports nothing
        // to lose. It is written at once rather than after the usual delay.
        settings->setValue ("freshProject", true);
        settings->saveIfNeeded();
    }
    if (settings == nullptr || settings->getBoolValue ("showToolTips", true))
        tooltips->createIfEnabled();
    else
        tooltips->remove();

    ui = std::make_unique<MainUserInterface> (*this, *this, *this, product, MainUserInterfaceServices {
        [this] { return settings.get(); },
        [this] { return hostMode; },
        [this] { return document.get(); },
        [this] { return getPanTool(); },
        [this] { return layerPanel != nullptr && layerPanel->opensCropPanel(); },
        [this] { return canRandomize(); },
        [this] { return shellDocuments.get(); },
        [this] { return getApplicationFolderName(); } });
    ui->build();
    // The panel takes the finished ui, so it follows build. A second call keeps the panel that is
    // already there, and a product without layers has none.
    if (product.usesLayers && layerPanel == nullptr)
        layerPanel = LayerPanelSlot::create (LayerPanelContext {
            *this, *this, *this, *renderCycle, product, ui.get(),
            [this] { return layerManager.get(); },
            [this] { return shellDocuments.get(); },
            [this] (Layer* layer) { rebuildLayerPages (layer); },
            [this] { defineCurrentSettingsAsDefaults(); },
            [this] { setUpLayersAfterLoad (true); },
            [this] (SxRef<SxImageRgbaBytes> photo, bool isNewPhoto) { replacePhotoKeepingLayers (std::move (photo), isNewPhoto); } });
    // The pan tool is made before the tool strip, which takes it as a tool shared by the layers.
    canvasPanning->makePanTool();
    LayerTool* panTool = canvasPanning->getPanTool();
    if (ui->subToolStrip != nullptr)
    {
        // The strip is a child of ui->subToolStrip but is owned here, so the destructor has to
        // reset it before ui.
        toolStrip = std::make_unique<SxToolTabController> (layerManager.get(), this);
        toolStrip->setComponentID ("toolTabController");
        if (panTool != nullptr)
            toolStrip->setSharedTools ({ panTool });
        ui->subToolStrip->addAndMakeVisible (toolStrip.get());
        setRelativeBounds (*toolStrip, "4, 0, left + parent.width, top + parent.height");
    }
    if (document != nullptr && ! isMode (1))
        document->showDropHint();

    // News and product notifications: no face of their own; the news starts now.
    onlineServices->build (settings.get(), product.bundleIdentifier, ui->newsButton);
    // For a batch run to start without news, requestBatchRun must have been called before this
    // method.
    if (batchRun == nullptr)
        onlineServices->startNews();

    // The controls stay off until a photo is open; enableMainControls does nothing before that.
    disableMainControls();
    grabKeyboardFocus();
    // The window may not be showing yet, so the focus is given to the canvas by timer 9000 after
    // 600 ms.
    startTimer (9000, 600);
}

LayerTool* GenericAppComponent::getPanTool() const noexcept
{
    // The lambdas given out in the constructor exist before canvasPanning does, hence the test.
    return canvasPanning != nullptr ? canvasPanning->getPanTool() : nullptr;
}

void GenericAppComponent::resized()
{
    juce::Component::resized();
    if (ui != nullptr)
        ui->layOutPanel (true);
    // A hidden hint is left alone; show can be called later at whatever size the window then has.
    if (randomizeHint != nullptr && randomizeHint->isShown())
        randomizeHint->reposition();
}

void GenericAppComponent::paint (juce::Graphics& g)
{
    // The constructor declares the component opaque, so the framework draws nothing behind it and
    // this fill has to cover the whole area.
    g.fillAll (juce::Colour (120, 120, 120));
}

void GenericAppComponent::onInitializeComplete()
{
    // A batch run takes the place of the interactive start, so the host session is not started for
    // it.
    if (batchRun != nullptr)
        return batchRun->runAndQuit();

    hostSession->start();
}

bool GenericAppComponent::confirmQuitInHostMode()
{
    // True means that the caller may quit now. False means it must not: either the person keeps
    // working, or the answer to a question quits later through quitProgram.
    if (! isMode (1))
    {
        // A painting with unsaved changes is not thrown away without asking; the
        // answer quits or not.
        if (saveChanges->isNeeded())
        {
            // ask returns before the person has answered. The lambda therefore does the whole
            // quitting itself, including the deletion of the stored photo copy that the direct
            // path below does.
            saveChanges->ask ([this]
                              {
                                  ImagePersistence::deleteAppDataImageFile (ImagePersistence::kOriginalImageFileName);
                                  quitProgram();
                              });
            return false;
        }
        ImagePersistence::deleteAppDataImageFile (ImagePersistence::kOriginalImageFileName);
        return true;
    }
    return hostSession->confirmQuit();
}

void GenericAppComponent::requestQuit()
{
    // With an application object the decision goes through its systemRequestedQuit. Without one
    // this component asks for itself, and false leaves everything running.
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
    else if (confirmQuitInHostMode())
        quitProgram();
}

void GenericAppComponent::quitProgram()
{
    QuitRequest::post();
}

bool GenericAppComponent::hasUnsavedChanges() const
{
    // Without a photo or settings there is nothing to lose. Otherwise two signs must agree:
    // freshProject has to read false (a missing value counts as true) and the history must hold
    // changes since the last save.
    if (workingImage == nullptr || settings == nullptr)
        return false;
    return ! settings->getBoolValue ("freshProject", true) && history->hasChangesSinceSave();
}

//==============================================================================
void GenericAppComponent::setPhoto (SxRef<SxImageRgbaBytes> original)
{
    // A null photo leaves the current document as it is. The resolution isn't touched here;
    // openDocument is the way to set both.
    if (original == nullptr || layerManager == nullptr)
        return;
    originalImage = std::move (original);
    setUpLayersAfterLoad (false);
}

StaticImageLayer* GenericAppComponent::getBaseLayer() const
{
    // The photo is the first layer, as setUpLayersAfterLoad adds it to an empty stack. The result
    // is null when the stack is empty or its first layer is of another type.
    if (layerManager == nullptr || layerManager->getNumLayers() == 0)
        return nullptr;
    return dynamic_cast<StaticImageLayer*> (layerManager->getLayers().front());
}

//==============================================================================
void GenericAppComponent::onRenderComplete()
{
    renderCycle->renderCompleted();
}

//==============================================================================
void GenericAppComponent::repaintCanvas()
{
    if (document != nullptr)
        document->repaint();
}

void GenericAppComponent::beginModalOverlay (juce::Component& component, bool shouldPlayAlertSound)
{
    // Each overlay begun here has to be ended through endModalOverlay, which is what brings the
    // controls back.
    renderCycle->beginModalOverlay (component, shouldPlayAlertSound);
    disableMainControls();
}

void GenericAppComponent::endModalOverlay (juce::Component* component)
{
    renderCycle->endModalOverlay (component);
    // A nested overlay's end leaves the outer one in charge, silently. What is still
    // modal may also be no overlay (an alert shown meanwhile, which nothing ends
    // through here): the controls come back once nothing is modal any more.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
    {
        renderCycle->setAlertSound (false);
        startTimer (kControlsBackTimerId, 100);   // the controls come back once nothing is modal
        return;
    }
    renderCycle->setAlertSound (true);
    enableMainControls();
}

//==============================================================================
// Opening photos

bool GenericAppComponent::openImageFile (const juce::String& path, bool scheduleFit)
{
    // On false, lastOpenError tells why and the open document is unchanged. On true, the new photo
    // has its layers and its render has been asked for. With scheduleFit the canvas is fitted to
    // the window once more after 1.5 seconds.
    const juce::File file (path);
    LatencyTrace::mark ("open photo begin");

    // The new photo is decoded before anything of the old one is released, so a
    // file that can't be read leaves the document as it was.
    SxRef<SxImageRgbaBytes> decoded;
    ImageResolution resolution;
    {
        const ScopedPhase phase ("load and orientation");
        if (! file.existsAsFile())
        {
            reportOpenFailure (file, "The file does not exist.");
            return false;
        }
        // The read-ahead may hold this file already decoded, with its resolution; then the file
        // isn't read a second time. Otherwise both are read here.
        if (auto readAhead = BatchPhotoPrefetch::takePhoto (file))
        {
            decoded = std::move (readAhead->image);
            resolution = readAhead->resolution;
        }
        else
        {
            decoded = sxAdopt (loadImageFile (file));
            // An image without width or height counts as unreadable, since no working image could
            // be scaled from it.
            if (decoded == nullptr || decoded->width <= 0 || decoded->height <= 0)
            {
                reportOpenFailure (file, "It is not a JPEG, PNG or TIFF photo this program can read, or the file is damaged.");
                return false;
            }
            resolution = readImageFileResolution (file);
        }
    }
    // Cleared on success, so that a failure of an earlier photo isn't taken for one of this photo.
    lastOpenError.clear();

    if (settings != nullptr)
    {
        // With "Last Saved Location" the path stays the last painting saved, where
        // the next save starts.
        if (useImageLocation)
            settings->setValue ("ImagePath", file.getFullPathName());
        // freshProject and the undo count are reset together: pushUndoState counts from nothing
        // again, and the state it records for the opened photo leaves freshProject alone.
        settings->setValue ("freshProject", true);
        settings->setValue ("freshProjectUndoCount", juce::var());
        settings->setValue ("NeedsToLoadImagePath", juce::var());
    }
    // getPhoto starts its chooser beside this file, and saveOrApplyImage passes it on to the save
    // target.
    documentFile = file;
    // The window shows its name as its title. When this component has no window around it,
    // getTopLevelComponent returns the component itself, whose name must stay.
    if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
        window->setName (file.getFileName());
    resolutionX = resolution.x;
    resolutionY = resolution.y;

    workingImage.reset();
    originalImage = std::move (decoded);

    // Only the interactive program reads this copy back (crop, projects); it is
    // written while the painting renders (48 MB at 12 megapixels, synced to disk).
    if (! nonInteractive)
        ImagePersistence::saveToAppDataFileInBackground (sxRetain (originalImage.get()), ImagePersistence::kOriginalImageFileName);

    setUpLayersAfterLoad (false);

    // The notifications start with a stored count of 6; a missing count reads as 0.
    if (settings != nullptr && settings->getIntValue ("currentSaveCount_v2", 0) > 5)
        onlineServices->showProductNotifications();

    if (scheduleFit)
        startTimer (8200, 1500);
    return true;
}

void GenericAppComponent::reportOpenFailure (const juce::File& file, const juce::String& reason)
{
    // Example: "photo.jpg" could not be opened. The file does not exist. The text is kept in
    // lastOpenError whichever way it is reported.
    lastOpenError = "\"" + file.getFileName() + "\" could not be opened. " + reason;
    // An alert needs a person and a running message loop. In a batch run, a non-interactive
    // session or without a message manager the text goes to the standard error output.
    if (nonInteractive || batchRun != nullptr || ! juce::MessageManager::getInstanceWithoutCreating())
    {
        std::cerr << "VelmoriaStudio: " << lastOpenError << std::endl;
        return;
    }
    showAlert ("Get Photo", lastOpenError);
}

void GenericAppComponent::showAlert (const juce::String& title, const juce::String& message)
{
    // Without a window there is no one to read an alert.
    if (getPeer() == nullptr)
    {
        std::cerr << "VelmoriaStudio: " << title << ": " << message << std::endl;
        return;
    }
    // This returns at once, so the code after showAlert runs while the box is still open.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, message, "OK", this);
}

void GenericAppComponent::getPhoto()
{
    // The chooser starts beside the photo open, else beside the last one opened.
    juce::File lastPhoto = documentFile;
    // The stored value may be empty or no full path, and juce::File expects an absolute one, so it
    // is tested before a File is made of it.
    if (lastPhoto == juce::File() && useImageLocation && settings != nullptr
        && juce::File::isAbsolutePath (settings->getValue ("ImagePath")))
        lastPhoto = juce::File (settings->getValue ("ImagePath"));
    const juce::File folder = lastPhoto.getParentDirectory();
    // The folder may have been moved or deleted since; an empty File then leaves the starting
    // place to the chooser.
    const juce::String chosen = chooseImageFile (lastPhoto != juce::File() && folder.isDirectory() ? folder : juce::File());
    if (chosen.isEmpty() || ! juce::File (chosen).existsAsFile())
    {
        if (useImageLocation && settings != nullptr)
            settings->setValue ("ImagePath", chosen);
        return;
    }
    // The choice is remembered once it replaced the document: a Cancel keeps the
    // document and what names it.
    saveChanges->askIfNeeded ([this, chosen]
                                {
                                    // The path is captured by value because the answer can come
                                    // after getPhoto has returned.
                                    openImageFile (chosen, false);
                                    if (useImageLocation && settings != nullptr)
                                        settings->setValue ("ImagePath", chosen);
                                });
}

bool GenericAppComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (isMode (1))
        return false;
    // Only the ending of the name is compared, ignoring case, so "a.jpeg" and "A.JPEG" both pass.
    // Whether the content can be read shows when openImageFile decodes it.
    for (const auto& path : files)
        for (const juce::String ending : { product.projectExtension, juce::String ("qhp"), juce::String ("JPG"), juce::String ("PNG"),
                                           juce::String ("JPEG"), juce::String ("TIF"), juce::String ("TIFF") })
            if (path.endsWithIgnoreCase (ending))
                return true;
    return false;
}

void GenericAppComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // The first file alone is used: a project goes to shellDocuments, anything else is opened as a
    // photo once the question about unsaved changes is settled.
    if (files.isEmpty() || isMode (1))
        return;
    if (shellDocuments != nullptr && files[0].endsWithIgnoreCase ("." + product.projectExtension))
        return shellDocuments->openProjectFile (juce::File (files[0]));   // asks about a project of its own
    const juce::String path = files[0];
    saveChanges->askIfNeeded ([this, path] { openImageFile (path, false); });
}

// Rebuilds the document around originalImage: working image, base layer, further layers, masks,
// history and panel. keepLayers doesn't save any layers by itself. The caller must put them in
// documentLayers first, as replacePhotoKeepingLayers does; without that the stored defaults are
// loaded even when it is true. What keepLayers changes here is the randomize hint and the
// freshProject mark.
void GenericAppComponent::setUpLayersAfterLoad (bool keepLayers)
{
    if (originalImage == nullptr || layerManager == nullptr)
        return;
    if (! keepLayers)
        randomizeHint->hide();
    // The previews are stopped before the stack they would work beside is taken apart.
    if (shellDocuments != nullptr)
        shellDocuments->stopPresetPreviewRendering();
    if (keepLayers && settings != nullptr)
        settings->setValue ("freshProject", true);

    LatencyTrace::mark ("photo decoded");
    SxRef<SxImageRgbaBytes> working = makeWorkingImage (*originalImage, getBrushReferenceBounds(), product.usesAreaAverageScaling);
    renderCycle->forgetKnownPictures();

    // The mask is fitted to the scaled image, which is the size the layers work at, not to the
    // full-size photo.
    hostSession->fitSelectionMaskTo (*working);

    // Controls go while their layers still exist. The first layer, the photo, is skipped as in
    // rebuildLayerPages; with an empty stack the body, and so front, isn't reached.
    for (Layer* layer : layerManager->getLayers())
        if (layer != layerManager->getLayers().front())
            layer->destroyControls();
    layerManager->clearLayers (true, true);
    // The old base layer points to the old working image, so that image is replaced only after
    // clearLayers has removed the layer.
    workingImage = std::move (working);

    // release hands the layer over to the layer manager. It must be the first one added, because
    // getBaseLayer and the page code take the front layer for the photo.
    auto base = std::make_unique<StaticImageLayer>();
    base->image = workingImage.get();
    base->visitOwner (this);
    layerManager->addLayer (base.release());

    if (document != nullptr)
    {
        document->setDisplayImage (workingImage.get());
        document->fitInWindow (false);
    }
    if (! keepLayers)
        startTimer (kRandomizeHintTimerId, 1500);

    // The stored default layers, else the product's own.
    skippedDefaultLayers = 0;
    // Layers handed in by openDocument or replacePhotoKeepingLayers win over the stored defaults.
    // If neither applies the set stays empty. The number of layers that could not be loaded ends
    // up in skippedDefaultLayers, which a batch run asks for.
    SxPropertySet defaults;
    if (documentLayers != nullptr)
        defaults = *documentLayers;
    else if (product.supportsDefaultLayerSettings && defaultLayerSettings != nullptr)
        defaults = DefaultLayerStack::read (*defaultLayerSettings);
    // The stack renders once, with the masks made for this photo: a render started
    // before they are made again would be waited for and then repeated.
    renderCycle->beginStackHold();
    // The render asked for here falls inside the hold, and endStackHold reports below whether one
    // is due.
    if (DefaultLayerStack::load (*layerManager, defaults, *this, skippedDefaultLayers))
        renderCycle->startBackgroundRender();
    else
        createDefaultLayers();
    // Masks that came with the layers were made on another photo.
    const bool regenerated = regenerateRecipeAfterLoad();
    // endStackHold has to stand first in this condition: with regenerated in front, a true value
    // would skip the call and the hold would stay on.
    if (renderCycle->endStackHold() || regenerated)
        renderCycle->startBackgroundRender();
    showSelectedLayerPages();

    // The restart drops the states of the previous photo, so undo can't bring its layers back onto
    // this one. The state pushed next is where undo ends.
    history->restart();
    pushUndoState();
    history->clearChanges();   // the photo as opened is no change
    refreshLayerPanel();

    // The first photo opens the controls' panel; the controls follow once no
    // overlay (the busy indicator of the render just started) is up.
    if (! firstSetUpDone && ui != nullptr && ! nonInteractive)
        ui->showPanel();
    // Later photos leave the panel as the person has arranged it.
    firstSetUpDone = true;
    // If an overlay is still up, endModalOverlay turns the controls on when it closes.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0)
        enableMainControls();
    presetChoice->scheduleThumbnails (100);
}

bool GenericAppComponent::regenerateRecipe()
{
    LatencyTrace::mark ("recipe masks begin");
    // False means that there is no shellDocuments or that no masks were made; the caller uses the
    // result to decide on another render.
    const bool made = shellDocuments != nullptr && shellDocuments->regenerateRecipeMasks();
    LatencyTrace::mark ("recipe masks end");
    return made;
}

bool GenericAppComponent::regenerateRecipeAfterLoad()
{
    // When the host session has a recorded action, the && stops before regenerateRecipe and the
    // masks stay as they were loaded.
    return hostSession->getRecordedActionLength() == 0 && regenerateRecipe();
}

void GenericAppComponent::openDocument (SxRef<SxImageRgbaBytes> original, float dotsPerInchX, float dotsPerInchY,
                                        const SxPropertySet& layers)
{
    if (original == nullptr || layerManager == nullptr)
        return;
    originalImage = std::move (original);
    resolutionX = dotsPerInchX;
    resolutionY = dotsPerInchY;
    // documentLayers points to the caller's own set, so it may be set only during this call. Left
    // in place it would dangle and would replace the defaults for the next photo.
    documentLayers = &layers;
    setUpLayersAfterLoad (false);
    documentLayers = nullptr;
}

void GenericAppComponent::defineCurrentSettingsAsDefaults()
{
    if (layerManager == nullptr || defaultLayerSettings == nullptr)
        return;
    if (shellDocuments != nullptr)
        shellDocuments->stopPresetPreviewRendering();
    // Writes the whole current stack, which setUpLayersAfterLoad reads back for the next photo if
    // the product supports stored defaults.
    DefaultLayerStack::write (*layerManager, *defaultLayerSettings);
    if (settings != nullptr)
        settings->removeValue ("startupLayerSettings");
}

//==============================================================================
// Undo and redo

void GenericAppComponent::pushUndoState()
{
    LatencyTrace::mark ("edit recorded");
    if (workingImage == nullptr || layerManager == nullptr)
        return;
    // Each undo state is a snapshot of all layers rather than a difference, so restoring one
    // doesn't depend on the states around it.
    SxPropertySet snapshot;
    LayerSaveOptions nested;
    nested.nestedChildSets = 1;
    layerManager->saveLayers (snapshot, &nested);
    // The selection is stored only when it is a single layer; with none or several the snapshot
    // carries no such entry.
    if (layerManager->getSelectedLayers().size() == 1)
        snapshot.setValue ("ActiveUndoLayer", layerManager->getSelectedLayerIndex());
    history->record (snapshot);

    if (settings != nullptr)
    {
        // After openImageFile has cleared the count, the first state pushed finds 0: the count
        // becomes 1 and freshProject stays. The second finds 1, so the count becomes 2 and
        // freshProject is overwritten, because this state comes from an edit.
        const int n = settings->getIntValue ("freshProjectUndoCount", 0);
        settings->setValue ("freshProjectUndoCount", n + 1);
        if (n > 0)
            settings->setValue ("freshProject", juce::var (""));
    }
}

void GenericAppComponent::refreshLayerPanel()
{
    if (layerPanel != nullptr)
        layerPanel->update();
}

void GenericAppComponent::replacePhotoKeepingLayers (SxRef<SxImageRgbaBytes> photo, bool isNewPhoto)
{
    if (photo == nullptr || layerManager == nullptr || photo->width < 1 || photo->height < 1)
        return;
    // The current tool may belong to a layer that is about to be deleted, so it is put down first.
    selectTool (nullptr);
    SxPropertySet layers;
    // The layers are saved before the photo changes, because setUpLayersAfterLoad clears the stack
    // and then builds it again from this set.
    layerManager->saveLayers (layers, nullptr);
    originalImage = std::move (photo);
    // When isNewPhoto is false, the copy in the data folder keeps the earlier photo. sxRetain
    // gives the background write a reference of its own, so replacing originalImage meanwhile
    // doesn't free the pixels it is writing.
    if (isNewPhoto && ! nonInteractive)
        ImagePersistence::saveToAppDataFileInBackground (sxRetain (originalImage.get()), ImagePersistence::kOriginalImageFileName);
    documentLayers = &layers;
    setUpLayersAfterLoad (true);
    documentLayers = nullptr;
}

void GenericAppComponent::showSelectedLayerPages()
{
    if (layerManager == nullptr || nonInteractive || batchRun != nullptr)
        return;
    Layer* selected = layerManager->getSelectedLayer();
    const auto& layers = layerManager->getLayers();
    // The photo itself has no pages to show, so selecting it clears them, as does an empty
    // selection. The empty test must come before front.
    rebuildLayerPages (selected != nullptr && ! layers.empty() && selected != layers.front() ? selected : nullptr);
}

// Shows the pages and tools of one layer, or with null just removes those on view. The calls on
// the layer keep an order: controlsWillShow, createControls, createToolStrip and, once tabs and
// strip are filled, controlsDidShow.
void GenericAppComponent::rebuildLayerPages (Layer* layer)
{
    if (layerManager == nullptr)
        return;
    auto* tabs = ui != nullptr ? ui->mainTabs : nullptr;
    // The pages belong to their layers: detach them before the layers delete them.
    if (tabs != nullptr)
    {
        tabs->clearTabs();
        tabs->currentLayer = nullptr;
    }
    // This is a copy of the list, so the loop stays valid even if destroying controls should
    // change the stack.
    const auto layers = layerManager->getLayers();
    for (Layer* each : layers)
        if (each != layers.front())
            each->destroyControls();
    if (ui != nullptr && ui->adjustLabel != nullptr)
        ui->adjustLabel->setText ("ADJUST", juce::dontSendNotification);

    if (layer != nullptr)
    {
        layer->controlsWillShow();
        if (ui != nullptr && ui->adjustLabel != nullptr)
            ui->adjustLabel->setText ("ADJUST : " + layer->getDisplayName(), juce::dontSendNotification);
        layer->createControls();
        if (tabs != nullptr)
        {
            // Null pages and pages that are no SxMainTabComponent are passed over, so there can be
            // fewer tabs than the layer has pages.
            for (LayerTabPage* page : layer->getTabPages())
                if (auto* component = dynamic_cast<SxMainTabComponent*> (page != nullptr ? page->asComponent() : nullptr))
                    tabs->addTab (component);
            tabs->buildSegments();
            tabs->currentLayer = layer;
            // The layer's wish is held within the tabs that exist: with 3 tabs an index of 5
            // becomes 2. With no tabs the inner jmax turns the upper limit of -1 into 0, which
            // keeps the range valid.
            tabs->selectTab (juce::jlimit (0, juce::jmax (0, (int) tabs->getPages().size() - 1), layer->getInitialTabIndex()), false);
        }
        layer->createToolStrip();
    }
    // The strip is rebuilt after createToolStrip, so that it finds the layer's new tools. With no
    // layer this removes the old ones.
    if (toolStrip != nullptr)
        toolStrip->rebuild (true, true);
    if (layer != nullptr)
        layer->controlsDidShow();
}

//==============================================================================
// Saving

bool GenericAppComponent::saveOrApplyImage()
{
    LatencyTrace::mark ("save begin");
    if (shellDocuments != nullptr)
        shellDocuments->stopPresetPreviewRendering();
    // Emptied first, so that after a failed save a batch run asking for the saved file doesn't get
    // the previous one.
    lastSavedFile = juce::File();
    // The count is taken before the save because the person may go on editing while it runs. With
    // 5 changes at the start and a sixth during the save, markSaved is told 5.
    const int changesSaved = history->getChangeCount();
    const SaveContext context { *renderCycle, *hostSession, hostMode, documentFile, originalImage,
                                { resolutionX, resolutionY }, nonInteractive, batchRun.get(), settings.get(),
                                useImageLocation, [this] (const juce::String& title, const juce::String& message)
                                { showAlert (title, message); }, lastSavedFile };
    const bool written = SaveTarget::forMode (context)->save();
    if (written)
        history->markSaved (changesSaved);
    return written;
}

// This only prepares the run; it begins in onInitializeComplete. The object's existence alone
// already keeps news, layer pages and alerts about unreadable photos away. Its lambdas use the
// same openImageFile and saveOrApplyImage as the window does.
BatchRun& GenericAppComponent::requestBatchRun (const juce::String& sourcePath, const juce::String& destinationPath)
{
    batchRun = std::make_unique<BatchRun> (BatchRunServices {
        [this] { nonInteractive = true; renderCycle->setBatchFlag (true); },
        [this] { if (auto* peer = getPeer(); peer != nullptr && isShowing()) peer->performAnyPendingRepaintsNow(); },
        [this] (const juce::String& path) { return openImageFile (path, false); },
        [this] { return skippedDefaultLayers; },
        [this] { return layerManager->getNumLayers(); },
        [this] { return saveOrApplyImage(); },
        [this] { return lastSavedFile; } }, sourcePath, destinationPath);
    return *batchRun;
}

//==============================================================================
// Keys

bool GenericAppComponent::keyPressed (const juce::KeyPress& key)
{
    // False lets the framework offer the key to the next component. The order of claims is an open
    // modal component, the space bar, the selected layer and then the current tool.
    if (document == nullptr || document->getDisplayedImage() == nullptr)
        return false;
    // A modal component takes the keys unless it lets events through to the canvas.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (! modal->canModalEventBeSentToComponent (document.get()))
            return false;
    // A plain space bar is consumed here without action; panning follows its up and down state in
    // keyStateChanged. A held mouse button doesn't matter, but Shift or Ctrl lets the key pass on.
    if (key.getKeyCode() == juce::KeyPress::spaceKey && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys())
        return true;
    Layer* selected = layerManager != nullptr ? layerManager->getSelectedLayer() : nullptr;
    if (selected == nullptr)
        return false;
    if (selected->keyPressed (key))
        return true;
    // While a render is busy the tool gets no keys, so it can't start a change in the middle of
    // it.
    if (currentTool != nullptr && currentTool->isSelected() && ! renderCycle->isBusy())
        if (auto* hooks = dynamic_cast<CanvasViewTool*> (currentTool))
            return hooks->keyPressed (key);
    return false;
}

bool GenericAppComponent::keyStateChanged (bool isKeyDown)
{
    if (juce::Component::getCurrentlyModalComponent() != nullptr)
        return false;
    // With no photo or with the controls off the change is reported as handled, so nothing further
    // reacts to it.
    if (document == nullptr || document->getDisplayedImage() == nullptr || ! controlsEnabled)
        return true;
    const bool spaceDown = juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey);
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Panning is told whether a text field has the focus, since a space typed there is text.
    if (canvasPanning->spaceStateChanged (spaceDown, dynamic_cast<juce::TextEditor*> (focused) != nullptr))
        return true;
    Layer* selected = layerManager != nullptr ? layerManager->getSelectedLayer() : nullptr;
    if (selected == nullptr)
        return false;
    if (selected->keyStateChanged (isKeyDown))
        return true;
    if (currentTool != nullptr && currentTool->isSelected() && ! renderCycle->isBusy())
        if (auto* hooks = dynamic_cast<CanvasViewTool*> (currentTool))
            hooks->keyStateChanged (isKeyDown);
    // With a layer selected the change counts as handled, whatever the tool made of it.
    return true;
}

//==============================================================================
// Controls, timers and overlays

void GenericAppComponent::selectTool (LayerTool* tool)
{
    // Choosing the current tool again does nothing. Null always goes on, so that callers can rely
    // on no tool being left before they delete layers.
    if (tool == currentTool && tool != nullptr)
        return;
    Layer* selected = layerManager != nullptr ? layerManager->getSelectedLayer() : nullptr;
    // The selected layer can refuse a tool; the previous one then stays active.
    if (tool != nullptr && selected != nullptr && ! selected->canActivateTool (tool))
        return;
    // The old tool is deselected before the new one is selected, so two tools are not selected at
    // once. The cast gives null for no tool as well as for a tool without these hooks.
    if (auto* previous = dynamic_cast<CanvasViewTool*> (currentTool))
        previous->setSelected (false);
    currentTool = tool;
    if (document != nullptr)
        document->setTool (tool);
    if (auto* hooks = dynamic_cast<CanvasViewTool*> (tool))
        hooks->setSelected (true);
    if (document != nullptr)
        document->repaint();
}

void GenericAppComponent::controlChanged (juce::Component* control)
{
    if (control == nullptr)
        return;
    // The buttons are told apart by component name, so a control renamed in the interface stops
    // working until its name is changed here too.
    const juce::String name = control->getName();
    // The SafePointer becomes null if this component is deleted before the message arrives, and
    // the lambda then does nothing.
    if (name == "getPhotoButton")
    {
        // The chooser opens after the click has been handled.
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<GenericAppComponent> (this)]
                                         { if (safe != nullptr) safe->getPhoto(); });
    }
    else if (name == "savePhotoButton")
        saveOrApplyImage();
    else if (name == "originalButton")
    {
        if (originalImage == nullptr || originalImage->width == 0 || originalImage->height == 0)
            return;
        // The original shows while the button is held: a press arrives with isDown true, the
        // release with false.
        if (auto* button = dynamic_cast<juce::Button*> (control))
            showOriginalImage (button->isDown());
    }
    else if (name == "randomizeButton")
    {
        randomizeHint->hide();
        randomize();
    }
    else if (name == "randomizeEffectButton")
    {
        if (shellDocuments != nullptr)
            shellDocuments->randomizeSelectedLayer();
    }
    else if (name == "newRecipeButton")
    {
        randomizeHint->hide();
        createNewPainting();
    }
    else if (name == "randomizeSpecialButton")
    {
        randomizeHint->hide();
        renderRecipe();
    }
    else if (name == "cropButton")
    {
        if (layerPanel != nullptr && layerPanel->opensCropPanel())
            layerPanel->openCropPanel();
    }
    else if (name == "undoButton")
        history->undo();
    else if (name == "redoButton")
        history->redo();
    else if (name == "infoButton")
    {
        if (offersProductTips())
            showProductTips();
        else
            openProductInfoPage();
    }
    else if (name == "productsButton")
        onlineServices->openMakerProductsPage (settings.get());
    else if (name == "newsButton")
    {
        onlineServices->newsButtonClicked (control);
    }
}

void GenericAppComponent::timerCallback (int timerID)
{
    // Framework timers repeat until stopped, so stopping first makes each one fire once. A case
    // that wants another round starts its timer again.
    stopTimer (timerID);
    switch (timerID)
    {
        case 100:
        case 101:
            if (ui != nullptr)
                ui->finishPanelAnimation (timerID);
            break;
        case 4001:
            showAlert ("Default Settings", "Your current layers and effects have been saved as a default setting. "
                                           "The next time you open an image these settings will be applied automatically");
            break;
        case 8200:
            // The delayed fit that openImageFile asks for with scheduleFit.
            if (document != nullptr)
                document->fitInWindow (false);
            break;
        case kControlsBackTimerId:
            // Checked every 100 ms while something is modal; nothing once they are enabled.
            if (controlsEnabled)
                break;
            if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
                startTimer (kControlsBackTimerId, 100);
            else
                enableMainControls();
            break;
        case kRandomizeHintTimerId:
            if (product.showsRandomizeHint)
                randomizeHint->show();
            break;
        case 9000:
        {
            // The canvas takes the keys once the window is up, unless the person is
            // already typing somewhere else (a name box opened meanwhile).
            const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
            if (document != nullptr && document->isShowing() && (focused == nullptr || focused == this))
                document->grabKeyboardFocus();
        }
            break;
        default:
            break;
    }
}

//==============================================================================
void GenericAppComponent::enableMainControls()
{
    // Without a working image there is nothing to act on, so a call that comes too early, such as
    // from an overlay closed before the first photo, has no effect.
    if (workingImage == nullptr)
        return;
    // The flag is set before the others are told, because the command target reads it through its
    // lambda when it works out which commands are available.
    controlsEnabled = true;
    if (ui != nullptr)
        ui->setControlsEnabled (true);
    if (commandTarget != nullptr)
        commandTarget->menuItemsChanged();
    if (commandManager != nullptr)
        commandManager->commandStatusChanged();
}

void GenericAppComponent::disableMainControls()
{
    // Unlike enabling, this needs no photo. The flag also makes keyStateChanged swallow keys until
    // the controls are back.
    controlsEnabled = false;
    if (ui != nullptr)
        ui->setControlsEnabled (false);
    if (commandTarget != nullptr)
        commandTarget->menuItemsChanged();
    if (commandManager != nullptr)
        commandManager->commandStatusChanged();
}

void GenericAppComponent::refreshAfterChange()
{
    enableMainControls();
    grabKeyboardFocus();
    repaintCanvas();
}

void GenericAppComponent::showOriginalImage (bool show)
{
    if (document == nullptr)
        return;
    showingOriginal = show;
    // What appears is the working image, the photo at the size the layers paint at, not the
    // full-size originalImage. Null returns the canvas to its normal picture.
    if (show)
        document->setAlternateImage (workingImage.get());
    else
        document->setAlternateImage (nullptr);
}

void GenericAppComponent::openUrl (const juce::String& url)
{
    // An empty address is ignored silently, and a page that opened needs no message.
    if (url.isEmpty() || DesktopOpener::openPage (url))
        return;
    const bool mail = url.startsWithIgnoreCase ("mailto:");
    // The address is part of the text so that the person can open it by other means. Without a
    // window showAlert prints it instead.
    showAlert (mail ? "Write Mail" : "Open Web Page",
               juce::String ("No program on this computer could open the ") + (mail ? "mail link" : "page")
                   + " (no web browser and no \"xdg-open\" was found). Its address is:\n\n" + url);
}
