#pragma once

#include "app/shell/GenericAppDocument.h"
#include "app/shell/StaticImageLayer.h"
#include "core/store/ColorHistoryAddon.h"
#include "layers/LayerCallback.h"
#include "platform/AppEnvironment.h"
#include "layers/LayerHost.h"
#include "layers/LayerManager.h"
#include "layers/LayerManagerCallback.h"
#include "widgets/base/SxWidgetHost.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class RenderThread;
class SxActivityContainer;

/** The main component: the one content component of the main window and the hub
    of the application. It owns the settings, the layer stack and the canvas view,
    is the owner callback of the stack and of every layer, and runs the render
    cycle: background renders on a RenderThread behind a modal busy indicator,
    synchronous region renders, and full-size renders for saving. Message thread,
    except where a member says otherwise. */
class GenericAppComponent : public juce::Component,
                            public ColorHistoryAddon,
                            public LayerManagerCallback,
                            public LayerCallback,
                            public LayerHost,
                            public SxWidgetHost,
                            public AppEnvironmentDelegate
{
public:
    GenericAppComponent();
    ~GenericAppComponent() override;

    //==============================================================================
    // Set-up, host and quit

    /** Host detection, the settings files, the layer stack, the canvas view and the
        colour history. Called by the main window right after construction. */
    virtual void initialiseSettingsAndHost();

    /** Builds the controls around the canvas view. */
    virtual void buildUserInterface();

    /** Tooltips and the first layout. */
    virtual void setUpTooltipsAndLayout() {}

    /** Runs when the initialise-complete message arrives: the batch run, or the
        background timers. */
    virtual void onInitializeComplete();

    /** True when quitting may go ahead. */
    virtual bool confirmQuitInHostMode();

    /** The host-mode groups: 1 any host attached, 7 modes 5 to 7, else the mode itself. */
    bool isMode (int n) const noexcept;

    /** The host mode found at start. */
    int getHostMode() const noexcept { return hostMode; }

    //==============================================================================
    // Identity and feature switches

    juce::String getApplicationFolderName() const override    { return "Quor Generic App"; }
    virtual juce::String getProjectExtension() const          { return "qhp"; }
    virtual bool supportsHostModes() const                    { return false; }
    virtual bool skipsHostDetection() const                   { return false; }
    virtual bool usesLayers() const                           { return false; }
    int getMaxLayerCount() override                           { return 10; }
    /** Twice the maximum texture size. */
    virtual int getMaximumImageSize() const;
    /** The rectangle the working image is fitted into (right and bottom are spans). */
    virtual PixelRect getBrushReferenceBounds() const         { return { 0.0f, 0.0f, 1300.0f, 1300.0f }; }
    /** Whether the working image is made by area averaging (else bilinear). */
    virtual bool usesAreaAverageScaling() const               { return false; }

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

    /** Makes a photo the document: the original image and the working image fitted
        into the brush reference bounds, a fresh stack with its base layer. */
    virtual void setPhoto (SxRef<SxImageRgbaBytes> original);

    /** The prototypes of the layer classes this program offers. */
    virtual void buildLayerPrototypes() {}

    /** The layers a new document starts with above its base. */
    virtual void createDefaultLayers() {}

    /** The base layer, or null. */
    StaticImageLayer* getBaseLayer() const;

    //==============================================================================
    // Render cycle

    /** A background render of the whole image. */
    virtual void startBackgroundRender();

    /** Composites the whole stack on this thread and shows it. */
    virtual void renderAll();

    /** Composites a region on this thread and refreshes it; nothing while a
        background render runs. */
    void renderRegion (const PixelRect& region, bool interactive) override;

    /** After every background and full-size render. */
    virtual void onRenderComplete();

    /** Hands an image to the canvas view. */
    virtual void showComposite (SxImageRgbaBytes* image);

    /** Renders the stack at the photo's full size behind an activity window and
        returns the result (kept by this component); null without a document. */
    virtual SxImageRgbaBytes* renderFullResolution (bool showProgress);

    /** True while a background render runs. */
    bool isRendering() const noexcept                         { return renderThread != nullptr; }

    /** True from the start of a render to its completion. */
    bool isBusy() const noexcept                              { return busy; }

    /** While set (batch runs, replays), no background render starts. */
    bool batchFlag = false;

    /** The next render shows no busy indicator (once). */
    void suppressBusyIndicatorOnce()                          { suppressIndicator = true; }
    virtual bool shouldShowBusyIndicator();

    /** Shows the busy indicator over the canvas view (created on first use). */
    void showActivityIndicator (const juce::String& message, bool animate, bool show);

    /** How many renders have completed (for tests and measurements). */
    int getCompletedRenderCount() const noexcept              { return completedRenders; }

    /** Delivered on the message thread when a render thread has finished. */
    void backgroundRenderFinished (RenderThread* thread);

    //==============================================================================
    // Batch run from the command line

    bool batchRun = false;
    juce::String batchSource, batchDestination;

    /** Opens the batch source, paints it with the current settings and saves it
        under the batch destination. */
    virtual void reloadImageAndApply() {}

    //==============================================================================
    // LayerManagerCallback
    void renderNeeded (bool showBusy, const PixelRect* region) override;
    void autoRenderNeeded() override                          { renderNeeded (true, nullptr); }
    float getRenderScale() override;
    void selectionChanged() override {}

    // LayerCallback
    SxImageRgbaBytes* getWorkingImage() override              { return workingImage.get(); }
    SxImageRgbaBytes* getOriginalImage() override             { return originalImage.get(); }
    void repaintCanvas() override;
    void pushUndoState() override {}
    void selectTool (LayerTool* tool) override                { currentTool = tool; }
    LayerTool* getCurrentTool() override                      { return currentTool; }

    // SxWidgetHost
    juce::Component* getMainComponent() override              { return this; }
    void beginModalOverlay (juce::Component& component, bool shouldPlayAlertSound) override;
    void endModalOverlay (juce::Component* component) override;
    bool isAlertSoundEnabled() override                       { return alertSound; }
    juce::Component* getCanvasView() override                 { return document.get(); }
    void removeActivityIndicator() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

protected:
    int hostMode = 0;
    int previousVersion = 0;
    std::unique_ptr<juce::PropertiesFile> settings, defaultLayerSettings;
    std::unique_ptr<LayerManager> layerManager;
    std::unique_ptr<GenericAppDocument> document;
    SxRef<SxImageRgbaBytes> originalImage, workingImage, fullResolutionComposite, displayCopy;
    LayerTool* currentTool = nullptr;
    bool useImageLocation = true;

private:
    std::unique_ptr<RenderThread> renderThread;
    std::unique_ptr<SxActivityContainer> busyIndicator;
    juce::Component* modalOverlay = nullptr;
    bool busy = false, suppressIndicator = false, alertSound = false;
    int completedRenders = 0;
    double renderStartMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (GenericAppComponent)
};

/** The one main component (null before it exists). */
GenericAppComponent* getGenericAppComponent();
