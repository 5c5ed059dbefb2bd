#pragma once

#include "app/shell/document/GenericAppDocument.h"
#include "app/shell/document/StaticImageLayer.h"
#include "app/shell/ModalOverlayHost.h"
#include "app/shell/RandomizeHint.h"
#include "app/shell/ShellProduct.h"
#include "app/shell/document/DocumentHistory.h"
#include "core/store/ColorHistoryAddon.h"
#include "layers/LayerCallback.h"
#include "platform/AppEnvironment.h"
#include "platform/host/ExchangeFiles.h"
#include "core/raster/SxImageAlphaByte.h"
#include "layers/LayerHost.h"
#include "layers/LayerManager.h"
#include "widgets/base/SxWidgetCallbacks.h"
#include "widgets/base/SxWidgetHost.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class BatchRun;
class CanvasPanning;
class HostSession;
class OnlineServices;
class LayerPanelSlot;
class MainComponentDocumentsHost;
class MainUserInterface;
class PreferencesPanel;
class PresetChoice;
class RenderCycle;
class SxMainLookAndFeel;
class SxToolTabController;
class RenderThread;
class SaveChangesQuestion;
class SaveTarget;
class ShellCommandTarget;
class ShellDocuments;
class ShellLayerHost;
class ShellWidgetHost;
class TooltipSwitch;

/** The main component: the one content component of the main window and the hub
    of the application. It owns the settings, the layer stack and the canvas view,
    and is the owner callback of every layer. Its parts live beside it: the render
    cycle (RenderCycle: background renders on a RenderThread behind a modal busy
    indicator, synchronous region renders, full-size renders for saving; the layer
    stack's owner callback), a host's session (HostSession), the batch run
    (BatchRun), one save target per way of delivering the painting
    (HostExchangeSaveTarget, HostPhotoSaveTarget, ImageFileSaveTarget), the
    commands and menus (ShellCommandTarget, over the table in ShellCommands), the
    widgets' host (ShellWidgetHost), the layers' host (ShellLayerHost), the preset choice (PresetChoice), the Randomize
    hint (RandomizeHint), the canvas panning (CanvasPanning), the preferences panel
    (PreferencesPanel), the undo history (DocumentHistory), the question before
    unsaved changes go (SaveChangesQuestion), the tooltips (TooltipSwitch) and the
    controls around the canvas view (MainUserInterface). A part is handed what it
    uses: the part it calls, the interface of the component it needs (LayerCallback,
    ModalOverlayHost; ShellDocumentsHost for its documents, through the
    MainComponentDocumentsHost it owns) or a services record of functions
    (RenderCycleServices and the like); the product's names and switches are a
    value (ShellProduct). It
    dispatches its controls' reports by name and runs the numbered one-shot timers.
    Message thread, except where a member says otherwise. */
class GenericAppComponent : public juce::Component,
                            public ColorHistoryAddon,
                            public LayerCallback,
                            public AppEnvironmentDelegate,
                            public juce::FileDragAndDropTarget,
                            public juce::MultiTimer,
                            public SxControlChangedCallback,
                            public ModalOverlayHost
{
public:
    GenericAppComponent();
    ~GenericAppComponent() override;

    //==============================================================================
    // Set-up, host and quit

    /** Host detection, the settings files, the layer stack, the canvas view and the
        colour history. Called by the main window right after construction. */
    virtual void initialiseSettingsAndHost();

    /** Builds the controls around the canvas view (MainUserInterface); they stay
        disabled until a photo is open. */
    virtual void buildUserInterface();

    /** Tooltips and the first layout. */
    virtual void setUpTooltipsAndLayout() {}

    /** The controls around the canvas view (null before buildUserInterface). */
    MainUserInterface* getUserInterface() const noexcept      { return ui.get(); }

    /** Presets, projects, the built-in presets and the tour, as the program
        installed them (null when it installed none). */
    ShellDocuments* getShellDocuments() const noexcept        { return shellDocuments.get(); }

    /** The layer panel in the layer list's slot, as the program installed it (null
        when it installed none or the component works without a layer stack). */
    LayerPanelSlot* getLayerPanel() const noexcept            { return layerPanel.get(); }

    /** Rebuilds the layer panel's rows from the stack (nothing without a panel). */
    void refreshLayerPanel();

    /** After a load: the selected layer's pages and tool strip (rebuildLayerPages),
        or an empty ADJUST column when no layer above the base is selected. */
    void showSelectedLayerPages();

    //==============================================================================
    // Commands, menus and keys

    /** The command manager: every command of the command target and the
        application's quit. */
    juce::ApplicationCommandManager& getCommandManager() noexcept { return *commandManager; }

    /** The command target the command manager starts at, and the window's menu bar
        model (see ShellCommandTarget). */
    ShellCommandTarget& getCommandTarget() noexcept           { return *commandTarget; }

    /** Keys: the space bar pans with the pan tool while held; other keys go to the
        selected layer, then to the current tool. Nothing before a photo is shown. */
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;

    //==============================================================================
    // Controls, timers and overlays

    /** The dispatch of the controls' reports by component name. */
    void controlChanged (juce::Component* control) override;

    /** The numbered one-shot timers. */
    void timerCallback (int timerID) override;

    /** Enables the main controls when a working image exists; disables them. */
    virtual void enableMainControls();
    virtual void disableMainControls();
    bool areControlsEnabled() const noexcept                  { return controlsEnabled; }

    /** Enables the controls, focuses this component and repaints the canvas view. */
    virtual void refreshAfterChange();

    /** The working image (true) or the composite (false) in the canvas view. */
    virtual void showOriginalImage (bool show);
    bool isShowingOriginalImage() const noexcept              { return showingOriginal; }

    /** The tooltip window, shown while "showToolTips" allows it (see TooltipSwitch). */
    TooltipSwitch& getTooltips() noexcept                     { return *tooltips; }

    /** The preferences panel's owner (its panel is null while none is shown); its
        show() slides the panel down as the modal overlay ("Preferences"). */
    PreferencesPanel& getPreferencesPanel() noexcept          { return *preferencesPanel; }

    /** The preset picked in the preset bar and the bar's thumbnail timer (see
        PresetChoice). */
    PresetChoice& getPresetChoice() noexcept                  { return *presetChoice; }

    /** Whether the preset bar's thumbnails are rendered from the open photo (the
        preset choice's timer starts the rendering); off in this product, whose bar
        shows the thumbnails stored in the preset files. */
    virtual bool rendersPresetThumbnails() const              { return false; }


    /** Opens the address in the desktop's browser (DesktopOpener); when no
        program could open it, tells the person so and shows the address. */
    virtual void openUrl (const juce::String& url);

    //==============================================================================
    // Online services
    /** The news and the product notifications (see OnlineServices); their objects
        are made by buildUserInterface. */
    OnlineServices& getOnlineServices() noexcept              { return *onlineServices; }
    virtual void openProductInfoPage()                        {}
    /** The address openProductInfoPage opens; empty (its menu item not offered)
        when the product has none. */
    virtual juce::String getProductInfoPageAddress() const    { return {}; }
    virtual void showProductTips()                            {}

    /** Selects every layer (the layer list's job; nothing without one). */
    virtual void selectAll()                                  {}

    /** Randomize Painting; nothing until the prototypes and recipes are there. */
    virtual void randomize()                                  {}
    virtual bool canRandomize() const                         { return false; }
    /** "randomizeSpecialButton": mixes recipes with their saved stroke seeds; nothing here. */
    virtual void renderRecipe()                               {}
    /** "newRecipeButton": mixes recipes with fresh stroke seeds; nothing here. */
    virtual void createNewPainting()                          {}

    /** The Randomize button's pulsing hint (see RandomizeHint). */
    RandomizeHint& getRandomizeHint() noexcept                { return *randomizeHint; }
    /** The timer that shows the hint after a photo is opened. */
    static constexpr int kRandomizeHintTimerId = 8400;
    static constexpr int kControlsBackTimerId = 8500;

    /** Shows the layer's controls: tears down the controls of every layer above the
        base, then builds the layer's pages into the effect-control column (heading
        "ADJUST : " and its display name), makes its tools and lays them out in the
        tool strip. Null leaves the column empty and the strip with the shared tools.
        The layer list calls it when the person selects a layer; the stack's loads
        call it for the layer they leave selected. */
    virtual void rebuildLayerPages (Layer* layer);

    /** The tool strip of the sub-tool bar (null before buildUserInterface). */
    SxToolTabController* getToolStrip() const noexcept        { return toolStrip.get(); }

    /** The pan tool (null until the canvas tools are there; see CanvasPanning). */
    LayerTool* getPanTool() const noexcept;

    virtual bool offersProductTips() const                    { return false; }

    /** The message a person sees when a photo can't be opened (empty after a success). */
    const juce::String& getLastOpenError() const noexcept     { return lastOpenError; }

    /** Runs when the initialise-complete message arrives: the batch run, or the
        background timers. */
    virtual void onInitializeComplete();

    /** True when quitting may go ahead. Outside host modes, a document with
        unsaved changes first asks whether to save it (Save, Don't Save, Cancel;
        see SaveChangesQuestion) and answers false: the answer quits or not. */
    virtual bool confirmQuitInHostMode();

    /** Asks the application object to quit the way a system quit request does
        (the window's close button, the File menu's Quit). */
    void requestQuit();

    /** Ends the program: the framework's quit (nothing outside a running
        application). */
    virtual void quitProgram();

    /** True when the painting changed since the photo was opened or last saved:
        "freshProject" reads false (a saved project sets it) and a change was
        recorded since the last save of the painting. Nothing open: false. */
    virtual bool hasUnsavedChanges() const;

    /** The question before unsaved changes are thrown away: quitting asks it, and
        replacing the document by another photo runs through its askIfNeeded. */
    SaveChangesQuestion& getSaveChangesQuestion() noexcept    { return *saveChanges; }

    /** The host-mode groups: 1 any host attached, 7 modes 5 to 7, else the mode itself. */
    bool isMode (int n) const noexcept;
    /** The group of the touch modes, in which the canvas tools take two-finger pinches. */
    static constexpr int kTouchModeGroup = 7;

    /** The host mode found at start. */
    int getHostMode() const noexcept { return hostMode; }

    //==============================================================================
    // Identity and feature switches

    juce::String getApplicationFolderName() const override    { return "Quor Generic App"; }
    /** The product's names and switches (see ShellProduct). */
    const ShellProduct& getProduct() const noexcept           { return product; }
    /** Twice the maximum texture size. */
    virtual int getMaximumImageSize() const;
    /** The rectangle the working image is fitted into (right and bottom are spans). */
    virtual PixelRect getBrushReferenceBounds() const         { return { 0.0f, 0.0f, 1300.0f, 1300.0f }; }

    //==============================================================================
    // Settings

    /** The user settings ("Quor Velmoria Studio.plist" in the application-data folder). */
    juce::PropertiesFile* getSettings() const noexcept        { return settings.get(); }

    /** The default layer settings ("…_DefaultLayerSettings.plist", binary). */
    juce::PropertiesFile* getDefaultLayerSettings() const noexcept { return defaultLayerSettings.get(); }

    /** The settings version stored before this start (0 on a first start). */
    int getPreviousVersion() const noexcept                   { return previousVersion; }

    static constexpr int kSettingsVersion = 0x10004;

    //==============================================================================
    // Document

    LayerManager* getLayerManager() const noexcept            { return layerManager.get(); }
    GenericAppDocument* getDocument() const noexcept          { return document.get(); }

    /** Makes a decoded photo the document's original and sets its layers up
        (setUpLayersAfterLoad with false). Null is ignored. */
    virtual void setPhoto (SxRef<SxImageRgbaBytes> original);

    /** Opens a JPEG, PNG or TIFF photo as the document: decodes it upright with its
        resolution, then releases the previous photo and sets up the layers. A file
        that cannot be decoded changes nothing and gives false; in the interactive
        program a person is told so in an alert. With scheduleFit the canvas view
        fits the photo 1.5 s later (timer 8200). */
    virtual bool openImageFile (const juce::String& path, bool scheduleFit);

    /** Tells a person that the photo could not be opened and why (an alert in the
        interactive program, stderr otherwise); the text is kept as getLastOpenError. */
    void reportOpenFailure (const juce::File& file, const juce::String& reason);

    /** An alert with an OK button over the window (the framework's, asynchronous);
        to stderr while the component is in no window. */
    virtual void showAlert (const juce::String& title, const juce::String& message);

    /** The "Get Photo..." chooser: opens the chosen photo; with "useImageLocation"
        on, remembers the choice (empty when cancelled) as "ImagePath". */
    virtual void getPhoto();

    /** Dropped photos: refused in host modes; a path qualifies by its ending (the
        project extension, "qhp", "jpg", "jpeg", "png", "tif", "tiff", any case). */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;

    /** Opens the first dropped file. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Builds the working image (the original fitted into the brush reference
        bounds) and a new stack on the current original: the base layer, then the
        stored default layers or createDefaultLayers; restarts the undo history.
        With keepLayers the photo was replaced and the document stays fresh. */
    virtual void setUpLayersAfterLoad (bool keepLayers);

    /** Rebuilds the automatic layer masks made on another photo for this one
        (through the installed documents; nothing without them). True when a layer
        changed; the caller renders. Called after a preset or project is applied,
        and by a layer whose controls now paint in a recipe mask (LayerCallback). */
    bool regenerateRecipe() override;

    /** regenerateRecipe after the layers were set up for a newly opened photo,
        except while a host's recorded action is replayed. */
    virtual bool regenerateRecipeAfterLoad();

    /** Makes the photo the document's original and rebuilds the working image and
        the stack over it, keeping the current layers and their settings (a crop,
        a swapped photo). With isNewPhoto the photo also becomes the uncut copy the
        crop panel starts from. Null is ignored. */
    virtual void replacePhotoKeepingLayers (SxRef<SxImageRgbaBytes> photo, bool isNewPhoto);

    /** The current layers become the layers every newly opened photo starts with
        (see DefaultLayerStack). */
    virtual void defineCurrentSettingsAsDefaults();

    /** Resolution of the opened photo in dots per inch (x across, y down). */
    juce::Point<float> getResolution() const noexcept         { return { resolutionX, resolutionY }; }

    /** The file last opened. */
    const juce::File& getDocumentFile() const noexcept        { return documentFile; }

    /** Makes a photo read from a project the document's original at the given
        resolution and builds its stack from the project's key set (not from the
        default layers): the same set-up as opening a photo, then one undo
        snapshot of the loaded stack. Null is ignored. */
    virtual void openDocument (SxRef<SxImageRgbaBytes> original, float dotsPerInchX, float dotsPerInchY,
                               const SxPropertySet& layers);

    /** The prototypes of the layer classes this program offers. */
    virtual void buildLayerPrototypes() {}

    /** The layers a new document starts with above its base when no default
        layer settings are stored. */
    virtual void createDefaultLayers() {}

    /** How many layers and sub-layers of the stored default settings could not be
        loaded at the last set-up (unknown classes, unreadable settings). */
    int getSkippedDefaultLayerCount() const noexcept          { return skippedDefaultLayers; }

    //==============================================================================
    // Undo and redo

    /** The undo steps and the changes since the photo was opened and last saved;
        its undo() and redo() step through the snapshots of the stack. */
    DocumentHistory& getHistory() noexcept                    { return *history; }

    /** The base layer, or null. */
    StaticImageLayer* getBaseLayer() const;

    //==============================================================================
    // Render cycle

    /** After every background and full-size render (the render cycle calls it). */
    virtual void onRenderComplete();

    /** The non-interactive flag, set for the rest of the run by a batch run and a
        host's replay: nothing may wait for a person. */
    void setNonInteractive() noexcept                         { nonInteractive = true; }
    bool isNonInteractive() const noexcept                    { return nonInteractive; }

    /** The render cycle: background, region and full-size renders, the busy
        indicator and the modal overlay. */
    RenderCycle& getRenderCycle() noexcept                    { return *renderCycle; }

    //==============================================================================
    // Batch run from the command line

    /** Asks for a batch run of the photo into the painting (the command line's
        "-r"): onInitializeComplete runs it and quits (see BatchRun, whose run()
        runs it at once and refuse() gives a command line without usable paths). */
    BatchRun& requestBatchRun (const juce::String& sourcePath, const juce::String& destinationPath);

    /** The batch run the command line asked for (null when it asked for none). */
    BatchRun* getBatchRun() const noexcept                    { return batchRun.get(); }

    /** The file the last save wrote (empty when none). */
    const juce::File& getLastSavedFile() const noexcept       { return lastSavedFile; }

    //==============================================================================
    // Saving and the host

    /** Renders the stack at full size and saves it: back to the host through the
        exchange files, over the photo a host passed, to the batch destination, or
        to a file the user picks. False when nothing was written. */
    virtual bool saveOrApplyImage();

    /** A host's run: its exchange files, image, replay and answer (see HostSession). */
    HostSession& getHostSession() noexcept                    { return *hostSession; }


    // LayerCallback
    SxImageRgbaBytes* getWorkingImage() override              { return workingImage.get(); }
    SxImageRgbaBytes* getOriginalImage() override             { return originalImage.get(); }
    void repaintCanvas() override;
    void pushUndoState() override;
    void selectTool (LayerTool* tool) override;
    LayerTool* getCurrentTool() override                      { return currentTool; }

    // What the widgets reach through their host (the component's ShellWidgetHost)

    /** Makes the component modal over the window (the render cycle keeps it) and
        disables the main controls. */
    void beginModalOverlay (juce::Component& component, bool shouldPlayAlertSound) override;
    /** Ends the modal state; the controls come back once no overlay is left. */
    void endModalOverlay (juce::Component* component) override;
    /** Where saving starts: the photo's folder or the last one saved to. */
    void setUseImageLocation (bool shouldUse) noexcept        { useImageLocation = shouldUse; }
    /** Whether saving starts in the photo's folder ("useImageLocation"), as read at
        start and set by the preferences since. */
    bool usesImageLocation() const noexcept                   { return useImageLocation; }

    void resized() override;
    void paint (juce::Graphics& g) override;

protected:
    int hostMode = 0;
    int previousVersion = 0;
    std::unique_ptr<juce::PropertiesFile> settings, defaultLayerSettings;
    std::unique_ptr<LayerManager> layerManager;
    std::unique_ptr<GenericAppDocument> document;
    SxRef<SxImageRgbaBytes> originalImage, workingImage;
    LayerTool* currentTool = nullptr;
    bool useImageLocation = true;
    juce::File documentFile;
    float resolutionX = 72.0f, resolutionY = 72.0f;
    /** The undo steps and the changes since the photo was opened and last saved. */
    std::unique_ptr<DocumentHistory> history;
    int skippedDefaultLayers = 0;
    /** The product's names and switches; a product's constructor sets them. */
    ShellProduct product;
    bool firstSetUpDone = false;
    bool controlsEnabled = false, showingOriginal = false;
    /** The pan tool and the space bar's panning. */
    std::unique_ptr<CanvasPanning> canvasPanning;
    std::unique_ptr<SxToolTabController> toolStrip;
    juce::String lastOpenError;
    std::unique_ptr<ShellCommandTarget> commandTarget;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<MainUserInterface> ui;
    /** What the documents are handed: outlives them. */
    std::unique_ptr<MainComponentDocumentsHost> documentsHost;
    std::unique_ptr<ShellDocuments> shellDocuments;
    std::unique_ptr<LayerPanelSlot> layerPanel;
    std::unique_ptr<TooltipSwitch> tooltips;
    std::unique_ptr<SxMainLookAndFeel> mainLookAndFeel;
    std::unique_ptr<RandomizeHint> randomizeHint;
    /** While a project is opened: the stack to load instead of the default layers. */
    const SxPropertySet* documentLayers = nullptr;


private:
    /** The widgets' host, installed while this component exists. */
    std::unique_ptr<ShellWidgetHost> widgetHost;
    /** The layers' host, installed while this component exists. */
    std::unique_ptr<ShellLayerHost> layerHost;
    std::unique_ptr<RenderCycle> renderCycle;
    std::unique_ptr<HostSession> hostSession;
    std::unique_ptr<OnlineServices> onlineServices;
    /** The batch run, made only when the command line asks for one. */
    std::unique_ptr<BatchRun> batchRun;
    /** See setNonInteractive. */
    bool nonInteractive = false;
    /** The file the last save wrote (empty when none). */
    juce::File lastSavedFile;
    std::unique_ptr<PreferencesPanel> preferencesPanel;
    std::unique_ptr<PresetChoice> presetChoice;
    /** The question before unsaved changes are thrown away (quit, another photo). */
    std::unique_ptr<SaveChangesQuestion> saveChanges;

    JUCE_DECLARE_NON_COPYABLE (GenericAppComponent)
};
