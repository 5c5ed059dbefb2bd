/*
 * Answers JUCE's command manager and menu bar from the command table: which commands there are,
 * how they read, whether they can run, and what running them does. getCommandInfo and perform both
 * go by isCommandActive, which first asks isCommandBuilt, so a greyed menu item and a refused
 * shortcut follow one rule. Host mode, documents and settings are asked of the services on each
 * call and not kept, so answers follow the present state. Menus are assembled from ids alone and
 * get their text and state through the command manager.
 */
#include "app/shell/ui/ShellCommandTarget.h"
#include "app/shell/PreferencesPanel.h"
#include "app/shell/OnlineServices.h"

#include "app/shell/ShellDocuments.h"
#include "app/shell/ShellProduct.h"
#include "app/shell/document/DocumentHistory.h"
#include "app/shell/document/GenericAppDocument.h"
#include "app/shell/ui/ShellCommands.h"
#include "platform/AppEnvironment.h"
#include "platform/DesktopOpener.h"

// Everything but the services is held by reference and must outlive this object. The services are
// called without a test for an empty std::function, so each one that a command or menu reaches has
// to be set; calling an empty one throws.
ShellCommandTarget::ShellCommandTarget (juce::Component& windowToUse, juce::ApplicationCommandManager& commandManagerToUse,
                                        const ShellProduct& productToUse, DocumentHistory& historyToUse,
                                        PreferencesPanel& preferencesToUse, OnlineServices& onlineServicesToUse,
                                        ShellCommandServices servicesToUse)
    : window (windowToUse), commandManager (commandManagerToUse), product (productToUse), history (historyToUse),
      preferences (preferencesToUse), onlineServices (onlineServicesToUse), services (std::move (servicesToUse))
{
}

ShellCommandTarget::~ShellCommandTarget() = default;

juce::ApplicationCommandTarget* ShellCommandTarget::getNextCommandTarget()
{
    // The chain the main component would take as a command target itself.
    return window.findParentComponentOfClass<juce::ApplicationCommandTarget>();
}

void ShellCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (const ShellCommands::Entry& entry : ShellCommands::getTable())
        commands.add (entry.id);
}

// An id without a case here counts as built, even one the table doesn't have; isCommandActive
// rules those out with find() first.
bool ShellCommandTarget::isCommandBuilt (int commandID) const
{
    switch (commandID)
    {
        case ShellCommands::savePreset:
        case ShellCommands::openProject:
        case ShellCommands::saveProject:
        case ShellCommands::productTips:
            // perform() calls through this pointer for presets and projects without testing it,
            // and relies on this answer to keep null out.
            return services.documents() != nullptr;
        // A page without an address is not offered (its item stays greyed).
        case ShellCommands::productInfo:
            return services.productInfoPageAddress().isNotEmpty();
        case ShellCommands::makerProducts:
            return OnlineServices::getMakerProductsPageAddress (services.settings()).isNotEmpty();
        default:
            return true;
    }
}

// Being built comes before the table's rule, so a row marked "always" can still be inactive:
// productInfo is, while its address is empty.
bool ShellCommandTarget::isCommandActive (int commandID) const
{
    const ShellCommands::Entry* entry = ShellCommands::find (commandID);
    if (entry == nullptr || ! isCommandBuilt (commandID))
        return false;
    // Any mode other than 0 counts as hosted, whichever host it is.
    const bool hosted = services.hostMode() != 0;
    const bool controlsEnabled = services.controlsEnabled();
    GenericAppDocument* document = services.canvasView();
    switch (entry->activity)
    {
        case ShellCommands::Activity::always:              return true;
        case ShellCommands::Activity::controlsEnabled:     return controlsEnabled;
        case ShellCommands::Activity::alwaysOutsideHost:   return ! hosted;
        case ShellCommands::Activity::controlsOutsideHost: return controlsEnabled && ! hosted;
        case ShellCommands::Activity::getPhotoRule:
            // Outside a host this is refused only when an image is displayed and the controls are
            // disabled. With no document or no image yet, disabled controls don't matter, so the
            // first photo can still be opened.
            return ! hosted && ! (document != nullptr && document->getDisplayedImage() != nullptr && ! controlsEnabled);
    }
    return false;
}

void ShellCommandTarget::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    // An unknown id leaves the result as it came in.
    const ShellCommands::Entry* entry = ShellCommands::find (commandID);
    if (entry == nullptr)
        return;
    juce::String name = entry->name, description = entry->description;
    // Two commands have text that the fixed table can't hold. The save command's depends on the
    // host: mode 4 gives "Apply to Photo..." and a description naming Lightroom. The About name
    // ends in a space in its table row, so the application name can be appended directly.
    if (commandID == ShellCommands::savePhoto)
    {
        name = ShellCommands::getSaveName (services.hostMode());
        description = ShellCommands::getSaveDescription (services.hostMode());
    }
    else if (commandID == ShellCommands::about)
        name << services.applicationName();
    result.setInfo (name, description, "General", entry->flags);
    if (entry->keyCode != 0)
        result.addDefaultKeypress (entry->keyCode, juce::ModifierKeys (entry->modifiers));
    // Has to follow setInfo, which replaces all the flags, the disabled bit included.
    result.setActive (isCommandActive (commandID));
}

bool ShellCommandTarget::perform (const InvocationInfo& info)
{
    // False passes the command on to the next target in the chain.
    if (ShellCommands::find (info.commandID) == nullptr)
        return false;
    // A known command that can't run now is still reported as handled, so it doesn't travel on to
    // a parent target.
    if (! isCommandActive (info.commandID))
        return true;
    // Fetched after the check above, which has established that documents() isn't null for the
    // commands that use it. The canvas view has no such guarantee, since enabled controls don't
    // prove there is one; the zoom commands therefore test it.
    GenericAppDocument* document = services.canvasView();
    ShellDocuments* shellDocuments = services.documents();
    juce::PropertiesFile* settings = services.settings();
    juce::PropertiesFile* defaultLayerSettings = services.defaultLayerSettings();
    switch (info.commandID)
    {
        case ShellCommands::getPhoto:           services.getPhoto(); break;
        case ShellCommands::savePreset:         shellDocuments->showSavePresetDialog(); break;
        case ShellCommands::openProject:        shellDocuments->openProject(); break;
        case ShellCommands::saveProject:        shellDocuments->saveProject (false); break;
        case ShellCommands::savePhoto:          services.saveOrApplyImage(); break;
        case ShellCommands::undo:               history.undo(); break;
        case ShellCommands::redo:               history.redo(); break;
        case ShellCommands::selectAll:          services.selectAll(); break;
        case ShellCommands::zoomIn:             if (document != nullptr) document->zoomIn(); break;
        case ShellCommands::zoomOut:            if (document != nullptr) document->zoomOut(); break;
        case ShellCommands::fitInWindow:        if (document != nullptr) document->fitInWindow (false); break;
        case ShellCommands::actualSize:         if (document != nullptr) document->actualSize(); break;
        case ShellCommands::about:              services.showAboutBox(); break;
        case ShellCommands::preferences:        preferences.show(); break;
        case ShellCommands::productInfo:        services.openProductInfoPage(); break;
        case ShellCommands::productTips:        services.showProductTips(); break;
        case ShellCommands::makerProducts:      onlineServices.openMakerProductsPage (services.settings()); break;
        case ShellCommands::revealPresetFolder:
        {
            const juce::File folder = AppEnvironment::getApplicationDataFile ("EffectPresets");
            // Creating it first gives the file manager something to show when no preset has been
            // stored yet; an existing folder is left as it is.
            folder.createDirectory();
            // When no program could show it, the person is told so and the folder named.
            if (! DesktopOpener::openFolder (folder))
                services.showAlert ("Reveal Preset Folder",
                                    "No program on this computer could show the folder (no file manager, web browser or "
                                    "\"xdg-open\" was found). The folder is:\n\n" + folder.getFullPathName());
            break;
        }
        case ShellCommands::defineDefaults:
            services.defineCurrentSettingsAsDefaults();
            break;
        // The stored startup layers are removed from both settings files, either of which may
        // still be null. The default layer settings are written to disk at once, while the user
        // settings are left to their own save options.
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

// Made anew on each call, so the product's switches and the tips answer are current. The command
// manager supplies each item's text, shortcut and enabled state, and adds nothing for an id that
// isn't registered with it. An index without a menu gives an empty one.
juce::PopupMenu ShellCommandTarget::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    for (int id : ShellCommands::getMenuItems (topLevelMenuIndex, product, services.offersProductTips()))
    {
        // In the id lists 0 marks a separator and is not a command.
        if (id == 0)
            menu.addSeparator();
        else
            menu.addCommandItem (&commandManager, id);
    }
    return menu;
}
