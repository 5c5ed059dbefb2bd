/*
 * Carries the Save/Share list from the Save button to the chosen action and delays the generic
 * start-up by one timer turn. The list is made at start-up, filled when it is shown unbuilt, and
 * lent to a call-out box that controlChanged opens and, on its dismissal, drops. A chosen row
 * comes back as a number to shareActionChosen, which closes the box before it acts. The box
 * borrows the list, so it must let go before the list is freed.
 */
#include "app/shell/GenericAppComponentLayers.h"
#include "app/shell/OnlineServices.h"

#include "app/shell/LayerPanelSlot.h"
#include "app/online/OnlineServiceSettings.h"
#include "app/online/SxEmailSignupDialog.h"
#include "app/online/SxProShareSendToAppController.h"
#include "app/shell/ShellDocuments.h"
#include "app/shell/ui/MainUserInterface.h"
#include "app/shell/ui/ShellPictures.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/callout/SxCallOutBox.h"

GenericAppComponentLayers::GenericAppComponentLayers() = default;

GenericAppComponentLayers::~GenericAppComponentLayers()
{
    // The box holds a reference to the list and a listener pointer to this object, so both ties
    // are cut before the list is freed.
    forgetShareCallOut();
    shareList.reset();
    sendTo.reset();   // joins the program search
}

void GenericAppComponentLayers::onInitializeComplete()
{
    // The pause lets an interactive start show its window before the first render;
    // a batch run has nobody watching it, and goes on with the next turn.
    startTimer (1000, getBatchRun() != nullptr ? 1 : 100);
    if (sendTo == nullptr)
        sendTo = std::make_unique<SxProShareSendToAppController> (
            SendToServices { &getRenderCycle(), this, [this] { return getDocumentFile(); } }, MakerPrograms::getFolder());
    showShareDialog();
}

void GenericAppComponentLayers::setUpTooltipsAndLayout()
{
    if (auto* interface = getUserInterface())
        interface->setUpTooltips();
}

void GenericAppComponentLayers::controlChanged (juce::Component* control)
{
    if (control != nullptr && control->getName() == "infoButton" && offersProductTips())
        return showProductTips();
    // In other modes, or before the list exists, Save falls through to the generic dispatch below.
    if (control != nullptr && control->getName() == "savePhotoButton" && isMode (0) && shareList != nullptr)
        return showSharePopover (control);
    if (control != nullptr && control == shareCallOut.get())
        return forgetShareCallOut();   // dismissed: the built rows stay for the next showing
    GenericAppComponent::controlChanged (control);
}

void GenericAppComponentLayers::timerCallback (int timerID)
{
    // A timer repeats until it is stopped. Timer 1000 then calls the base version by name; the
    // override here would start the timer again without end.
    stopTimer (timerID);
    if (timerID == 1000)
        return GenericAppComponent::onInitializeComplete();
    GenericAppComponent::timerCallback (timerID);
}

void GenericAppComponentLayers::selectAll()
{
    if (auto* panel = getLayerPanel())
        panel->selectAllRows();
}

//==============================================================================
void GenericAppComponentLayers::showShareDialog()
{
    if (shareList != nullptr)
        return;
    shareList = std::make_unique<SxProShareController> (this);
    shareList->setBounds (0, 0, 280, 1640);
}

void GenericAppComponentLayers::showSharePopover (juce::Component* attachTo)
{
    // One box at a time: a second press while it is open does nothing.
    if (shareList == nullptr || shareCallOut != nullptr)
        return;
    if (! shareList->isBuilt())
    {
        shareList->buildList();
        shareList->addSection ("Save");
        shareList->addItem ("Save", getShellPicture ("share_save"), 0);
        if (offersProjectEntry())
            shareList->addItem ("Save Project", getShellPicture ("share_save"), 1);
        shareList->addItem ("Save Preset", getShellPicture ("share_preset"), 2);
        addFurtherSaveRows (*shareList);
        // "Follow Us" opens the social-network page: offered only with its address.
        if (OnlineServiceSettings::read (getSettings()).socialNetworkPage.isNotEmpty())
        {
            shareList->addSection ("Social");
            shareList->addItem ("Follow Us", getShellPicture ("share_fb"), 8);
        }
        // The rows show the programs found up to now; a list that is already built is not extended
        // by later finds. The third program gets number 102, inside the 100 to 199 that
        // shareActionChosen hands to sendToProgram.
        const auto programs = sendTo != nullptr ? sendTo->getFoundPrograms() : std::vector<MakerPrograms::Program>();
        if (! programs.empty())
        {
            shareList->addSection ("Send To...");
            for (size_t i = 0; i < programs.size(); ++i)
                shareList->addItem (programs[i].program.getFileNameWithoutExtension(), programs[i].icon, 100 + (int) i);
        }
        shareList->addRecommendedApps();
    }
    // The height follows the rows up to 450: a cursor of 300 gives 300, one of 700 gives 450.
    shareList->setSize (280, juce::jmin (450, shareList->getCursor()));

    juce::Component* window = getTopLevelComponent();
    juce::Rectangle<int> area;
    // getBounds is relative to the button's parent, so the conversion into window coordinates
    // starts there. Without a component the area stays empty.
    if (attachTo != nullptr)
        area = window->getLocalArea (attachTo->getParentComponent(), attachTo->getBounds());
    shareCallOut = std::make_unique<SxCallOutBox> (*shareList, area, window, false);
    shareCallOut->dismissListener = this;
    beginModalOverlay (*shareCallOut, false);
}

void GenericAppComponentLayers::forgetShareCallOut()
{
    if (shareCallOut == nullptr)
        return;
    // Ownership is given up first, so a call that comes back here while the box closes finds no
    // box and returns. Clearing the listener keeps the closing from being reported to this object.
    auto* box = shareCallOut.release();
    box->dismissListener = nullptr;
    if (! box->dismissed)
        box->dismissBox();   // ends the overlay for itself and hides
    // The list outlives the box, so it is taken out and can go into a new one while this box still
    // waits for its deletion.
    if (shareList != nullptr && shareList->getParentComponent() == box)
        box->removeChildComponent (shareList.get());
    // Deletion waits because the box's own dismissal may be what led here.
    SxComponent::deleteWhenIdle (box);
}

void GenericAppComponentLayers::shareDialogClosed()
{
    if (shareList != nullptr)
        shareList->clearItems();
    if (shareCallOut != nullptr)
        forgetShareCallOut();
    else if (shareList != nullptr && shareList->getParentComponent() == this)
        removeChildComponent (shareList.get());
}

void GenericAppComponentLayers::shareActionChosen (int type)
{
    // The box and its overlay end before the action, which may open a dialog of its own.
    shareDialogClosed();
    const auto online = OnlineServiceSettings::read (getSettings());
    switch (type)
    {
        case 0:  saveOrApplyImage(); return;
        case 1:  if (auto* documents = getShellDocuments()) documents->saveProject (false); return;
        case 2:  if (auto* documents = getShellDocuments()) documents->showSavePresetDialog(); return;
        case 4:  openProductInfoPage(); return;
        case 5:  getOnlineServices().openMakerProductsPage (getSettings()); return;
        case 8:  if (online.socialNetworkPage.isNotEmpty()) openUrl (online.socialNetworkPage); return;
        case 9:  if (online.newsletterPage.isNotEmpty()) openUrl (online.newsletterPage); return;
        case 10:
            if (online.supportMailAddress.isNotEmpty())
                openUrl ("mailto:" + online.supportMailAddress + "?Subject=Request For Service : " + getApplicationFolderName()
                         + "  Platform : " + juce::SystemStats::getOperatingSystemName() + " &Body= ");
            return;
        case 11: new SxEmailSignupDialog (*this); return;   // deletes itself
        default: break;
    }
    if (type >= 100 && type <= 199 && sendTo != nullptr)
        sendTo->sendToProgram (type);
}
