/*
 * Turns the painting commands of the main window into new layer stacks and keeps the two style
 * menus in step with the photo. An interactive command shows the busy indicator and starts a short
 * timer, whose callback runs autoPaintFromPhoto or mixRecipes. Both end the running render before
 * they replace the stack, and on success refresh the panel, record an undo state and start a
 * background render. photoCategory and paintingStyle link the menus to the painting:
 * resetPhotoAnalysis and comboBoxChanged set them, and autoPaintFromPhoto passes them on.
 */
#include "app/shell/VelmoriaAppComponent.h"

#include "app/online/OnlineServiceSettings.h"
#include "app/shell/ApplicationPrototypes.h"
#include "app/shell/batch/BatchPhotoPrefetch.h"
#include "app/shell/host/HostSession.h"
#include "app/shell/LatencyTrace.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/ShellDocuments.h"
#include "app/shell/document/DefaultLayerStack.h"
#include "app/shell/ui/MainUserInterface.h"
#include "app/shell/ui/RandomizeStyleMenu.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxComboBox.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "core/system/PhaseTimes.h"

#include "effects/BrushEffectRegistration.h"
#include "finishing/FinishingRegistration.h"
#include "imaging/fields/StrokeFields.h"
#include "layers/GlobalRenderLock.h"
#include "layers/Layer.h"
#include "layers/LayerRegistry.h"
#include "effects/PaintingEffectRegistration.h"

VelmoriaAppComponent::VelmoriaAppComponent()
{
    product.versionText = "1.5.0";
    product.bundleIdentifier = "com.quorvan.velmoriastudio";
    product.projectExtension = "qvpp";
    product.randomizeButtonText = "Randomize Painting";
    product.supportsHostModes = true;
    product.usesLayers = true;
    product.usesAreaAverageScaling = true;
    product.hasPresetFolder = true;
    product.showsRandomizeHint = true;
    product.blendsHostSelectionBack = false;
}

VelmoriaAppComponent::~VelmoriaAppComponent()
{
    photoStyleMenu = paintingStyleMenu = nullptr;   // children: deleted with the rest
    shutdownFinishingLayers();
}

void VelmoriaAppComponent::buildLayerPrototypes()
{
    registerApplicationPrototypes();
}

void VelmoriaAppComponent::openProductInfoPage()
{
    const juce::String address = getProductInfoPageAddress();
    if (address.isNotEmpty())
        openUrl (address);
}

juce::String VelmoriaAppComponent::getProductInfoPageAddress() const
{
    return OnlineServiceSettings::read (settings.get()).productInfoPage;
}

void VelmoriaAppComponent::createDefaultLayers()
{
    if (layerManager == nullptr)
        return;
    // A new photo without stored default layers: the painting stack shipped beside
    // the program (the one the batch script paints with) stands in for stored
    // defaults, so that an opened photo shows painted. A canvas layer alone shows
    // the bare canvas and none of the photo (the photo is painted by the layers
    // above it); Randomize Painting paints the photo automatically on request.
    const juce::File shipped = AppEnvironment::getProgramFolder().getChildFile ("shipped")
                                   .getChildFile (getApplicationFolderName() + "_DefaultLayerSettings.plist");
    if (shipped.existsAsFile())
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsBinary;
        juce::PropertiesFile file (shipped, options);
        // A stack that fails to load falls through to the single canvas layer below, just as a
        // missing file does.
        if (DefaultLayerStack::load (*layerManager, DefaultLayerStack::read (file), *this, skippedDefaultLayers))
        {
            getRenderCycle().startBackgroundRender();
            return;
        }
    }

    std::unique_ptr<Layer> canvas = createLayerByClassName ("CanvasEffectV2");
    if (canvas == nullptr)
        return;
    canvas->visitOwner (this);
    // release gives up ownership here, so from this call on the layer belongs to the manager.
    layerManager->addLayer (canvas.release());
    layerManager->invalidateAll();
    getRenderCycle().startBackgroundRender();
}

void VelmoriaAppComponent::setUpLayersAfterLoad (bool keepLayers)
{
    // The render lock covers only the change of the fields: it is released at the end of this
    // block, before the photo analysis and the layer setup run.
    if (originalImage != nullptr)
    {
        const ScopedPhase phase ("stroke fields");
        // A batch run's photo comes with its fields worked out while it was read.
        std::optional<StrokeFieldSet> readAhead = BatchPhotoPrefetch::takeStrokeFields (*originalImage);
        // Renders and the manual brush read the fields under the render lock.
        const juce::ScopedLock lock (getGlobalRenderLock());
        // Fields read ahead are moved in, which is quick; otherwise they are worked out here with
        // the lock held, and a render that needs it waits.
        if (readAhead.has_value())
            installStrokeFields (std::move (*readAhead));
        else
            rebuildStrokeFields (*originalImage);
    }
    // The classification first: the masks regenerated for the layers take its faces.
    // A photo replaced under the kept layers (a crop) keeps the user's two choices.
    resetPhotoAnalysis (! keepLayers);
    GenericAppComponent::setUpLayersAfterLoad (keepLayers);
}

void VelmoriaAppComponent::resetPhotoAnalysis (bool resetChoices)
{
    if (resetChoices)
    {
        paintingStyle = 0;
        if (paintingStyleMenu != nullptr)
            paintingStyleMenu->comboBox->setSelectedId (1, juce::dontSendNotification);
    }
    // Asked for even when the choices are kept and the number is dropped, because the masks made
    // afterwards need the faces found by this classification.
    const int suggested = getShellDocuments() != nullptr && originalImage != nullptr ? getShellDocuments()->suggestPhotoCategory() : 0;
    if (resetChoices)
        photoCategory = juce::jlimit (0, 5, suggested);
    // Menu ids are the category plus one, since a JUCE combo box uses 0 for no selection: category
    // 4 is id 5, Landscape. No notification is sent, so comboBoxChanged does not run for a choice
    // the program made.
    if (photoStyleMenu != nullptr)
        photoStyleMenu->comboBox->setSelectedId (photoCategory + 1, juce::dontSendNotification);
}

bool VelmoriaAppComponent::canRandomize() const
{
    // autoPaintFromPhoto tests the same three parts again, since it may run 50 ms later, when one
    // of them could be gone.
    return workingImage != nullptr && layerManager != nullptr && getShellDocuments() != nullptr;
}

void VelmoriaAppComponent::randomize()
{
    LatencyTrace::mark ("randomize begin");
    stopTimer (kNewPaintingTimer);
    if (! canRandomize())
        return;
    // With a recorded action, a batch run or no user present, the painting is made before this
    // method returns, with no indicator or timer, so the steps that follow find the new stack.
    if (getHostSession().getRecordedActionLength() != 0 || getRenderCycle().getBatchFlag() || isNonInteractive())
    {
        autoPaintFromPhoto();
        return;
    }
    stopTimer (kMixRecipeTimer);
    getRenderCycle().showActivityIndicator ("Rendering...", true, true);
    // The painting work holds up the message thread, so the delay gives the indicator a chance to
    // be drawn first. Starting a running timer again only resets it, so two quick clicks make one
    // painting.
    startTimer (kAutoPaintTimer, 50);
}

void VelmoriaAppComponent::renderRecipe()
{
    stopTimer (kNewPaintingTimer);
    if (originalImage == nullptr || layerManager == nullptr || workingImage == nullptr)
        return;
    // The other commands' timers are stopped so that only the latest request is carried out; two
    // left pending would replace the stack one after the other.
    stopTimer (kAutoPaintTimer);
    stopTimer (kMixRecipeTimer);
    getRandomizeHint().hide();
    getRenderCycle().showActivityIndicator ("Rendering recipe...", true, true);
    startTimer (kMixRecipeTimer, 50);
}

void VelmoriaAppComponent::createNewPainting()
{
    // Tested before the timers are stopped, so a call without a photo leaves a pending command
    // alone.
    if (originalImage == nullptr || layerManager == nullptr || workingImage == nullptr)
        return;
    for (int id : { kAutoPaintTimer, kMixRecipeTimer, kNewPaintingTimer })
        stopTimer (id);
    getRandomizeHint().hide();
    getRenderCycle().showActivityIndicator ("Creating new painting...", true, true);
    startTimer (kNewPaintingTimer, 50);
}

void VelmoriaAppComponent::mixRecipes (bool fresh)
{
    ShellDocuments* documents = getShellDocuments();
    // The command tested these parts before its timer started, but they may have gone since. The
    // indicator is already showing by now, so it must be taken down here.
    if (documents == nullptr || originalImage == nullptr || layerManager == nullptr || workingImage == nullptr)
    {
        getRenderCycle().removeActivityIndicator();
        return;
    }
    // The render thread reads the stack: it ends before the stack is replaced.
    getRenderCycle().finishRunningRender();
    // The two kinds of mix keep separate indexes: a fresh one passes lastVariationIndex, the other
    // lastCombinationIndex. The new index is stored only after the outcome is known to be mixed,
    // so a failed attempt leaves the last one as it was.
    const ShellDocuments::RecipeMix mixed = documents->mixRecipes (fresh, fresh ? lastVariationIndex : lastCombinationIndex, recipeRandom);
    switch (mixed.outcome)
    {
        case ShellDocuments::RecipeMix::Outcome::nothingToPaint:
            getRenderCycle().removeActivityIndicator();
            return;
        case ShellDocuments::RecipeMix::Outcome::noBaseRecipes:
            // This outcome and the failed load put their message in place of the busy text and
            // return before an undo state is pushed or a render is started.
            getRenderCycle().showActivityIndicator ("No bottom recipes yet", false, true);
            return;
        case ShellDocuments::RecipeMix::Outcome::loadFailed:
            getRenderCycle().showActivityIndicator ("Unable to load the painting recipe", false, true);
            return;
        case ShellDocuments::RecipeMix::Outcome::mixed:
            break;
    }
    getRenderCycle().showActivityIndicator ((fresh ? "New painting: " : "Rendering: ") + mixed.description, true, true);
    MainUserInterface* interface = getUserInterface();
    if (fresh)
    {
        lastVariationIndex = mixed.index;
        if (interface != nullptr && interface->newRecipeButton != nullptr)
            interface->newRecipeButton->setTooltip ("Last variation: " + mixed.description
                                                    + ". Click to mix another base and overlay with fresh stroke seeds.");
    }
    else
    {
        lastCombinationIndex = mixed.index;
        if (interface != nullptr && interface->randomizeSpecialButton != nullptr)
            interface->randomizeSpecialButton->setTooltip ("Last combination: " + mixed.description
                                                           + ". Click to mix another base and overlay using their saved stroke seeds.");
    }
    // The recipes' masks were made on other photos.
    documents->regenerateRecipeMasks();
    const auto layers = layerManager->getLayers();
    // With a single layer the selection stays as it is; the size test also keeps back() from being
    // called on an empty list.
    if (layers.size() > 1)
        layerManager->selectLayer (layers.back(), true);
    refreshLayerPanel();
    showSelectedLayerPages();
    // Pushed after the masks are regenerated and the layer is selected, so the undo history holds
    // the finished stack and not a half-prepared one.
    pushUndoState();
    getRenderCycle().startBackgroundRender();
}

void VelmoriaAppComponent::timerCallback (int timerID)
{
    // Other timer ids belong to the base class and must be passed on, or its own timed work would
    // stop.
    if (timerID != kAutoPaintTimer && timerID != kMixRecipeTimer && timerID != kNewPaintingTimer)
    {
        GenericAppComponentLayers::timerCallback (timerID);
        return;
    }
    // JUCE timers repeat until stopped. Stopping this one before the work makes it fire once; left
    // running, it would start the same painting again 50 ms later.
    stopTimer (timerID);
    if (timerID == kAutoPaintTimer)
        autoPaintFromPhoto();
    else
        mixRecipes (timerID == kNewPaintingTimer);
}

void VelmoriaAppComponent::autoPaintFromPhoto()
{
    ShellDocuments* documents = getShellDocuments();
    if (documents == nullptr || layerManager == nullptr || workingImage == nullptr)
        return;
    // The render thread reads the stack: it ends before the stack is replaced, so
    // no render ever paints a half-built painting.
    getRenderCycle().finishRunningRender();
    // The painting replaced stays rendered for an undo.
    const juce::String kept = getRenderCycle().keepLayersBeforeChange();
    const bool painted = documents->autoPaintPhoto (photoCategory, paintingStyle);
    // Removed before the result is looked at, so the indicator goes away on both paths.
    getRenderCycle().removeActivityIndicator();
    if (! painted)
    {
        // A failed painting may have changed the stack already, so the kept layers are put back.
        // An empty key means that none were kept. The panel is refreshed only when layers did come
        // back, and no undo state is pushed, as no new painting was made.
        if (kept.isNotEmpty() && getRenderCycle().putBackKeptLayers (kept))
        {
            refreshLayerPanel();
            showSelectedLayerPages();
        }
        return;
    }
    refreshLayerPanel();
    showSelectedLayerPages();
    pushUndoState();
    getRenderCycle().startBackgroundRender();
}

void VelmoriaAppComponent::buildUserInterface()
{
    GenericAppComponentLayers::buildUserInterface();
    MainUserInterface* interface = getUserInterface();
    if (interface == nullptr)
        return;

    if (auto* randomize = interface->randomizeButton)
    {
        randomize->fillColour = makeColourWord (255, 79, 195, 212);
        randomize->fillColourPressed = makeColourWord (255, 61, 176, 192);
        // The hint glow looks up this property by name and tints nothing without it, so the name
        // must match its kHintColourProperty. The colour is stored as a signed int, the form the
        // glow converts back from.
        randomize->getProperties().set ("randomizeHintFillColour", (int) juce::Colour (0, 200, 25).getARGB());
    }

    photoStyleMenu = new RandomizeStyleMenu ("photoStyleMenu", "Photo Style:", this);
    // Ids follow the order of the names, and photoCategory is the id minus one. Moving a name
    // would therefore change the number that autoPaintPhoto receives for it; the painting styles
    // below work the same way.
    int id = 1;
    for (const char* item : { "General", "Portrait", "Pets", "Animals", "Landscape", "Still Life" })
        photoStyleMenu->addItem (item, id++);
    photoStyleMenu->comboBox->setSelectedId (juce::jlimit (0, 5, photoCategory) + 1, juce::dontSendNotification);
    photoStyleMenu->comboBox->setTooltip ("Suggested for each new photo. Change the category to guide the next Randomize Painting.");
    addAndMakeVisible (photoStyleMenu);

    paintingStyleMenu = new RandomizeStyleMenu ("paintingStyleMenu", "Painting Style:", this);
    id = 1;
    for (const char* item : { "Standard", "Colorful", "Artistic Colors", "Rich Impasto", "Soft & Airy", "Loose & Expressive", "Fine Detail" })
        paintingStyleMenu->addItem (item, id++);
    paintingStyleMenu->comboBox->setSelectedId (juce::jlimit (0, 6, paintingStyle) + 1, juce::dontSendNotification);
    paintingStyleMenu->comboBox->setTooltip ("Guides the next Randomize Painting. Standard uses the usual recipes. Resets when a new photo is loaded.");
    addAndMakeVisible (paintingStyleMenu);

    // The three controls keep their distance from the right edge. In a parent 1200 wide, the
    // button runs from 564 to 714, the photo menu from 724 to 880 and the painting menu from 888
    // to 1110; widening one means moving its neighbours.
    if (interface->randomizeButton != nullptr)
        setRelativeBounds (*interface->randomizeButton, "parent.width - 636, 5, left + 150, top + 24");
    setRelativeBounds (*photoStyleMenu, "parent.width - 476, 5, left + 156, top + 24");
    setRelativeBounds (*paintingStyleMenu, "parent.width - 312, 5, left + 222, top + 24");
    // The menus start disabled and come on in enableMainControls once there is a working image.
    setStyleMenusEnabled (false);
}

void VelmoriaAppComponent::setStyleMenusEnabled (bool enabled)
{
    for (auto* menu : { photoStyleMenu, paintingStyleMenu })
        if (menu != nullptr)
            menu->setEnabled (enabled);
}

void VelmoriaAppComponent::enableMainControls()
{
    GenericAppComponentLayers::enableMainControls();
    // Read after the base class has run, so that its decision counts; the menus also need a
    // working image, as there is nothing to paint without one.
    setStyleMenusEnabled (areControlsEnabled() && workingImage != nullptr);
}

void VelmoriaAppComponent::disableMainControls()
{
    GenericAppComponentLayers::disableMainControls();
    setStyleMenusEnabled (false);
}

void VelmoriaAppComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == nullptr)
        return;
    // A choice is only remembered and repaints nothing; the next autoPaintFromPhoto uses it.
    if (photoStyleMenu != nullptr && box == photoStyleMenu->comboBox)
        photoCategory = juce::jlimit (0, 5, box->getSelectedId() - 1);
    else if (paintingStyleMenu != nullptr && box == paintingStyleMenu->comboBox)
    {
        // An empty selection has id 0, which gives -1 and is limited to 0. The box is then set to
        // id 1, so it shows Standard instead of nothing, without a notification that would call
        // this method again.
        paintingStyle = juce::jlimit (0, 6, box->getSelectedId() - 1);
        box->setSelectedId (paintingStyle + 1, juce::dontSendNotification);
    }
}

bool VelmoriaAppComponent::offersProductTips() const
{
    return getShellDocuments() != nullptr;
}

void VelmoriaAppComponent::showProductTips()
{
    if (auto* documents = getShellDocuments())
        documents->scheduleProductTour (true);
}

void VelmoriaAppComponent::onInitializeComplete()
{
    // The base class completes its own start-up before the documents are told that it is over.
    GenericAppComponentLayers::onInitializeComplete();
    if (auto* documents = getShellDocuments())
        documents->startUpCompleted();
}

void VelmoriaAppComponent::refreshAfterChange()
{
    // The tour is scheduled after the base class has refreshed, with false here where
    // showProductTips passes true.
    GenericAppComponentLayers::refreshAfterChange();
    if (auto* documents = getShellDocuments())
        documents->scheduleProductTour (false);
}
