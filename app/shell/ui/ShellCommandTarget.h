#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class DocumentHistory;
class GenericAppDocument;
class OnlineServices;
class PreferencesPanel;
class ShellDocuments;
struct ShellProduct;

/** What the commands ask of the main component beyond its parts. */
struct ShellCommandServices
{
    /** The host mode found at start (0 outside a host). */
    std::function<int()> hostMode;
    /** Whether the main controls are enabled (a photo is open and nothing modal). */
    std::function<bool()> controlsEnabled;
    /** The canvas view (null before there is one). */
    std::function<GenericAppDocument*()> canvasView;
    /** Presets, projects and the tour as the program installed them (null without). */
    std::function<ShellDocuments*()> documents;
    /** The user settings and the default layer settings (null before they are read). */
    std::function<juce::PropertiesFile*()> settings;
    std::function<juce::PropertiesFile*()> defaultLayerSettings;
    /** The application folder name, which the About item names. */
    std::function<juce::String()> applicationName;
    /** The product information page's address (empty: not offered). */
    std::function<juce::String()> productInfoPageAddress;
    /** Whether the Help menu offers the product tips. */
    std::function<bool()> offersProductTips;
    /** The commands carried out by the main component. */
    std::function<void()> getPhoto;
    std::function<void()> saveOrApplyImage;
    std::function<void()> selectAll;
    std::function<void()> showAboutBox;
    std::function<void()> openProductInfoPage;
    std::function<void()> showProductTips;
    /** The current layers become the defaults (the layer panel follows shortly). */
    std::function<void()> defineCurrentSettingsAsDefaults;
    /** An alert with an OK button over the window. */
    std::function<void (const juce::String& title, const juce::String& message)> showAlert;
};

/** The main component's commands and menus: the command target its command manager
    starts at and the menu bar model of the main window. It answers from the command
    table (ShellCommands) and performs each command through the parts and services
    it is handed; a command it does not have goes on to the first command target
    among the main component's parents. Message thread. */
class ShellCommandTarget : public juce::ApplicationCommandTarget,
                           public juce::MenuBarModel
{
public:
    /** window: the main component, whose parents the command chain goes on to;
        commandManager: where the menus' items come from; product: the product's
        names and switches (which menu items there are). */
    ShellCommandTarget (juce::Component& window, juce::ApplicationCommandManager& commandManager,
                        const ShellProduct& product, DocumentHistory& history, PreferencesPanel& preferences,
                        OnlineServices& onlineServices, ShellCommandServices services);
    ~ShellCommandTarget() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int, int) override {}

    /** Whether a command's feature is part of this program: the commands of presets,
        projects and the product tour need the program's documents (ShellDocuments)
        and stay inactive without them; the product's information page and the
        maker's products page need their addresses. */
    bool isCommandBuilt (int commandID) const;

    /** Whether the command is active now (the command table's rule, and built). */
    bool isCommandActive (int commandID) const;

private:
    juce::Component& window;
    juce::ApplicationCommandManager& commandManager;
    const ShellProduct& product;
    DocumentHistory& history;
    PreferencesPanel& preferences;
    OnlineServices& onlineServices;
    ShellCommandServices services;

    JUCE_DECLARE_NON_COPYABLE (ShellCommandTarget)
};
