#include "app/shell/ui/ShellCommandTarget.h"
#include "app/shell/ui/MainUserInterface.h"
#include "app/shell/PreferencesPanel.h"
#include "app/shell/OnlineServices.h"

#include "app/shell/GenericAppComponent.h"
#include "app/shell/ShellDocuments.h"
#include "app/shell/ui/ShellCommands.h"
#include "platform/AppEnvironment.h"
#include "platform/DesktopOpener.h"

ShellCommandTarget::ShellCommandTarget (GenericAppComponent& ownerToUse) : owner (ownerToUse)
{
}

ShellCommandTarget::~ShellCommandTarget() = default;

juce::ApplicationCommandTarget* ShellCommandTarget::getNextCommandTarget()
{
    // The chain the main component would take as a command target itself.
    return owner.findParentComponentOfClass<juce::ApplicationCommandTarget>();
}

void ShellCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (const ShellCommands::Entry& entry : ShellCommands::getTable())
        commands.add (entry.id);
}

bool ShellCommandTarget::isCommandBuilt (int commandID) const
{
    switch (commandID)
    {
        case ShellCommands::savePreset:
        case ShellCommands::openProject:
        case ShellCommands::saveProject:
        case ShellCommands::productTips:
            return owner.getShellDocuments() != nullptr;
        // A page without an address is not offered (its item stays greyed).
        case ShellCommands::productInfo:
            return owner.getProductInfoPageAddress().isNotEmpty();
        case ShellCommands::makerProducts:
            return OnlineServices::getMakerProductsPageAddress (owner.getSettings()).isNotEmpty();
        default:
            return true;
    }
}

bool ShellCommandTarget::isCommandActive (int commandID) const
{
    const ShellCommands::Entry* entry = ShellCommands::find (commandID);
    if (entry == nullptr || ! isCommandBuilt (commandID))
        return false;
    const bool hosted = owner.getHostMode() != 0;
    const bool controlsEnabled = owner.areControlsEnabled();
    GenericAppDocument* document = owner.getDocument();
    switch (entry->activity)
    {
        case ShellCommands::Activity::always:              return true;
        case ShellCommands::Activity::controlsEnabled:     return controlsEnabled;
        case ShellCommands::Activity::alwaysOutsideHost:   return ! hosted;
        case ShellCommands::Activity::controlsOutsideHost: return controlsEnabled && ! hosted;
        case ShellCommands::Activity::getPhotoRule:
            return ! hosted && ! (document != nullptr && document->getDisplayedImage() != nullptr && ! controlsEnabled);
    }
    return false;
}

void ShellCommandTarget::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    const ShellCommands::Entry* entry = ShellCommands::find (commandID);
    if (entry == nullptr)
        return;
    juce::String name = entry->name, description = entry->description;
    if (commandID == ShellCommands::savePhoto)
    {
        name = ShellCommands::getSaveName (owner.getHostMode());
        description = ShellCommands::getSaveDescription (owner.getHostMode());
    }
    else if (commandID == ShellCommands::about)
        name << owner.getApplicationFolderName();
    result.setInfo (name, description, "General", entry->flags);
    if (entry->keyCode != 0)
        result.addDefaultKeypress (entry->keyCode, juce::ModifierKeys (entry->modifiers));
    result.setActive (isCommandActive (commandID));
}

bool ShellCommandTarget::perform (const InvocationInfo& info)
{
    if (ShellCommands::find (info.commandID) == nullptr)
        return false;
    if (! isCommandActive (info.commandID))
        return true;
    GenericAppDocument* document = owner.getDocument();
    ShellDocuments* shellDocuments = owner.getShellDocuments();
    juce::PropertiesFile* settings = owner.getSettings();
    juce::PropertiesFile* defaultLayerSettings = owner.getDefaultLayerSettings();
    switch (info.commandID)
    {
        case ShellCommands::getPhoto:           owner.getPhoto(); break;
        case ShellCommands::savePreset:         shellDocuments->showSavePresetDialog(); break;
        case ShellCommands::openProject:        shellDocuments->openProject(); break;
        case ShellCommands::saveProject:        shellDocuments->saveProject (false); break;
        case ShellCommands::savePhoto:          owner.saveOrApplyImage(); break;
        case ShellCommands::undo:               owner.getHistory().undo(); break;
        case ShellCommands::redo:               owner.getHistory().redo(); break;
        case ShellCommands::selectAll:          owner.selectAll(); break;
        case ShellCommands::zoomIn:             if (document != nullptr) document->zoomIn(); break;
        case ShellCommands::zoomOut:            if (document != nullptr) document->zoomOut(); break;
        case ShellCommands::fitInWindow:        if (document != nullptr) document->fitInWindow (false); break;
        case ShellCommands::actualSize:         if (document != nullptr) document->actualSize(); break;
        case ShellCommands::about:              if (auto* ui = owner.getUserInterface()) ui->showAboutBox(); break;
        case ShellCommands::preferences:        owner.getPreferencesPanel().show(); break;
        case ShellCommands::productInfo:        owner.openProductInfoPage(); break;
        case ShellCommands::productTips:        owner.showProductTips(); break;
        case ShellCommands::makerProducts:      owner.getOnlineServices().openMakerProductsPage (owner.getSettings()); break;
        case ShellCommands::revealPresetFolder:
        {
            const juce::File folder = AppEnvironment::getApplicationDataFile ("EffectPresets");
            folder.createDirectory();
            // When no program could show it, the person is told so and the folder named.
            if (! DesktopOpener::openFolder (folder))
                owner.showAlert ("Reveal Preset Folder",
                                 "No program on this computer could show the folder (no file manager, web browser or "
                                 "\"xdg-open\" was found). The folder is:\n\n" + folder.getFullPathName());
            break;
        }
        case ShellCommands::defineDefaults:
            owner.defineCurrentSettingsAsDefaults();
            owner.startTimer (4001, 200);
            break;
        case ShellCommands::resetDefaults:
            if (settings != nullptr)
                settings->removeValue ("startupLayerSettings");
            if (defaultLayerSettings != nullptr)
            {
                defaultLayerSettings->removeValue ("startupLayerSettings");
                defaultLayerSettings->saveIfNeeded();
            }
            break;
        default:   // the edit commands and New Project do nothing here; Tab is only kept from moving the focus
            break;
    }
    return true;
}

juce::StringArray ShellCommandTarget::getMenuBarNames()
{
    return ShellCommands::getMenuBarNames();
}

juce::PopupMenu ShellCommandTarget::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    for (int id : ShellCommands::getMenuItems (topLevelMenuIndex, owner.getProduct(), owner.offersProductTips()))
    {
        if (id == 0)
            menu.addSeparator();
        else
            menu.addCommandItem (&owner.getCommandManager(), id);
    }
    return menu;
}
