#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppComponent;

/** The main component's commands and menus: the command target its command manager
    starts at and the menu bar model of the main window. It answers from the command
    table (ShellCommands) and performs each command through the main component; a
    command it does not have goes on to the first command target among the main
    component's parents. Message thread. */
class ShellCommandTarget : public juce::ApplicationCommandTarget,
                           public juce::MenuBarModel
{
public:
    explicit ShellCommandTarget (GenericAppComponent& owner);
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
    GenericAppComponent& owner;

    JUCE_DECLARE_NON_COPYABLE (ShellCommandTarget)
};
