#pragma once

#include "app/shell/ui/ShellCommandTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Running the main window's commands the ways a person does, as the window tests do. */
namespace windowcommands
{
    /** Calls use (item) with the menu bar's entry for the command and returns what it
        returns; false when no menu has an entry for it. */
    template <class MainComponent, class Use>
    bool withMenuEntry (MainComponent& component, int commandID, Use&& use)
    {
        for (int menu = 0; menu < component.getCommandTarget().getMenuBarNames().size(); ++menu)
        {
            juce::PopupMenu popup = component.getCommandTarget().getMenuForIndex (menu, {});
            for (juce::PopupMenu::MenuItemIterator it (popup, true); it.next();)
            {
                const auto& item = it.getItem();
                if (item.itemID == commandID && item.commandManager != nullptr)
                    return use (item);
            }
        }
        return false;
    }

    /** True when a menu of the menu bar has an entry for the command. */
    template <class MainComponent>
    bool hasMenuEntry (MainComponent& component, int commandID)
    {
        return withMenuEntry (component, commandID, [] (const juce::PopupMenu::Item&) { return true; });
    }

    /** Performs the command the way its menu entry does; false when the menu has no
        entry for it or shows it greyed out. */
    template <class MainComponent>
    bool runFromMenu (MainComponent& component, int commandID)
    {
        return withMenuEntry (component, commandID, [commandID] (const juce::PopupMenu::Item& item)
        {
            return item.isEnabled
                && item.commandManager->invoke (juce::ApplicationCommandTarget::InvocationInfo (commandID), false);
        });
    }

    /** Presses the command's first key; false when it has none or the key does nothing. */
    template <class MainComponent>
    bool runFromKey (MainComponent& component, int commandID)
    {
        auto& manager = component.getCommandManager();
        const juce::Array<juce::KeyPress> keys = manager.getKeyMappings()->getKeyPressesAssignedToCommand (commandID);
        return ! keys.isEmpty() && manager.getKeyMappings()->keyPressed (keys.getFirst(), &component);
    }
}
