/*
 * Holds the fixed data behind the commands and menus: a table with one row per command, and the id
 * lists that make up each menu. A row carries only an activity rule, not a present state; the
 * caller weighs that rule against the host mode and the controls. Lookups by id go through find(),
 * which points into the one shared table. Menu names and menu contents are tied together by index
 * alone, so a change to the order of one must be made in the other.
 */
#include "app/shell/ui/ShellCommands.h"

#include "app/shell/ShellProduct.h"

namespace ShellCommands
{
    namespace
    {
        constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
        constexpr int ctrlShift = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier;
        constexpr int ctrlShiftAlt = ctrlShift | juce::ModifierKeys::altModifier;
    }

    // Built on the first call and kept until the program ends. As it is const and never grows, the
    // pointers that find() hands out stay valid.
    const std::vector<Entry>& getTable()
    {
        // Each row gives id, name, description, key code, modifiers, activity rule and flags, in
        // the member order of Entry. A key code of 0 means no shortcut, which is not the same as
        // the character '0' used by Fit In Window. Keys are told apart by their modifiers: 'S'
        // with ctrl saves the photo, with ctrlShift the preset. A new row needs a pair of key and
        // modifiers that no other row has.
        static const std::vector<Entry> table {
            { getPhoto,           "Get Photo...",        "",                                          'O', ctrl,         Activity::getPhotoRule,        0 },
            { openProject,        "Open Project",        "Opens a Project File",                      0,   0,            Activity::alwaysOutsideHost,   0 },
            { savePreset,         "Save Preset",         "Saves your current effect into a preset",   'S', ctrlShift,    Activity::controlsEnabled,     0 },
            { savePhoto,          "Save Photo...",       "Saves your current photo",                  'S', ctrl,         Activity::controlsEnabled,     0 },
            { saveProject,        "Save Project",        "Saves your current effect into a project",  0,   0,            Activity::controlsOutsideHost, 0 },
            { newProject,         "New Project",         "Start a new workspace",                     'N', ctrl,         Activity::alwaysOutsideHost,   0 },
            { preferences,        "Preferences",         "Preferences",                               0,   0,            Activity::always,              0 },
            { undo,               "Undo",                "This will revert your last change",         'Z', ctrl,         Activity::controlsEnabled,     0 },
            { redo,               "Redo",                "This will Apply your last change back",     'Z', ctrlShift,    Activity::controlsEnabled,     0 },
            { cut,                "Cut",                 "",                                          'X', ctrl,         Activity::controlsEnabled,     0 },
            { copy,               "Copy",                "",                                          'C', ctrl,         Activity::controlsEnabled,     0 },
            { paste,              "Paste",               "",                                          'V', ctrl,         Activity::controlsEnabled,     0 },
            { pasteAndMatchStyle, "Past and Match Style", "",                                         'V', ctrlShiftAlt, Activity::controlsEnabled,     0 },
            { deleteSelection,    "Delete",              "",                                          0,   0,            Activity::controlsEnabled,     0 },
            { selectAll,          "Select All",          "Selects All",                               'A', ctrl,         Activity::controlsEnabled,     0 },
            { zoomIn,             "Zoom In",             "",                                          '=', ctrl,         Activity::controlsEnabled,     0 },
            { zoomOut,            "Zoom Out",            "",                                          '-', ctrl,         Activity::controlsEnabled,     0 },
            { fitInWindow,        "Fit In Window",       "",                                          '0', ctrl,         Activity::controlsEnabled,     0 },
            { actualSize,         "Actual Size",         "",                                          '1', ctrl,         Activity::controlsEnabled,     0 },
            { tab,                "Tab",                 "Reserved for app-specific Tab handling",    juce::KeyPress::tabKey, 0, Activity::always,
              juce::ApplicationCommandInfo::hiddenFromKeyEditor },
            { about,              "About ",              "",                                          0,   0,            Activity::always,              0 },
            { productInfo,        "Quorvan Info",        "",                                          0,   0,            Activity::always,              0 },
            { productTips,        "Product Tips",        "",                                          0,   0,            Activity::controlsEnabled,     0 },
            { makerProducts,      "Quorvan Products",    "",                                          0,   0,            Activity::always,              0 },
            { revealPresetFolder, "Reveal Preset Folder", "",                                         0,   0,            Activity::always,              0 },
            { defineDefaults,     "Define Current Settings as Defaults", "",                          0,   0,            Activity::controlsEnabled,     0 },
            { resetDefaults,      "Reset Default Settings", "",                                       0,   0,            Activity::controlsEnabled,     0 },
        };
        return table;
    }

    // Scans the rows in order, so the first would win if two shared an id. Null means the command
    // isn't in the table, and callers use that to turn down ids that belong to other targets.
    const Entry* find (int id)
    {
        for (const Entry& entry : getTable())
            if (entry.id == id)
                return &entry;
        return nullptr;
    }

    juce::String getSaveName (int hostMode)
    {
        // Every host gets the same wording here; only the description tells hosts apart.
        return hostMode == 0 ? "Save Photo..." : "Apply to Photo...";
    }

    juce::String getSaveDescription (int hostMode)
    {
        // Modes without a case, 0 among them, get the same sentence as the table's savePhoto row,
        // so outside a host the text is the table's own.
        switch (hostMode)
        {
            case 2: case 9: case 10: return "Save your changes and go back to Host.";
            case 4:                  return "Save your changes and go back to Lightroom.";
            case 8:                  return "Save your changes and go back to Photos.";
            default:                 return "Saves your current photo";
        }
    }

    juce::StringArray getMenuBarNames()
    {
        // The position is the index that getMenuItems switches on: File is 0, Edit 1, Window 2 and
        // Help 3.
        return { "File", "Edit", "Window", "Help" };
    }

    // Lists a menu's command ids from top to bottom, with 0 for a separator. The product's
    // switches decide which items exist at all; whether an item is greyed is settled later, from
    // its activity rule.
    std::vector<int> getMenuItems (int menuIndex, const ShellProduct& product, bool offersProductTips)
    {
        namespace Std = juce::StandardApplicationCommandIDs;
        std::vector<int> items;
        switch (menuIndex)
        {
            case 0:
                // The Std ids are JUCE's standard ones. Quit and, in the Edit menu, deselectAll
                // have no row of that name in the table here, so they depend on a command target
                // that answers for them.
                items = { getPhoto, savePhoto, 0, savePreset, preferences, Std::quit };
                break;
            case 1:
                items = { undo, redo, 0, Std::cut, Std::copy, Std::paste };
                // Select All goes in before Deselect All is appended, so the two stay next to each
                // other in products with layers.
                if (product.usesLayers)
                    items.push_back (selectAll);
                items.push_back (Std::deselectAll);
                break;
            case 2:
                items = { zoomIn, zoomOut, fitInWindow, actualSize };
                break;
            case 3:
                items = { about };
                if (product.usesLayers || product.hasPresetFolder)
                    items.push_back (revealPresetFolder);
                // The separator travels with the two defaults commands, so a product without them
                // gets no stray line. With every switch on, the menu reads about,
                // revealPresetFolder, defineDefaults, resetDefaults, separator, productInfo,
                // productTips, makerProducts; with every switch off, just about, productInfo,
                // makerProducts.
                if (product.supportsDefaultLayerSettings)
                    items.insert (items.end(), { defineDefaults, resetDefaults, 0 });
                items.push_back (productInfo);
                if (offersProductTips)
                    items.push_back (productTips);
                items.push_back (makerProducts);
                break;
            // An index outside 0 to 3 leaves the list empty.
            default:
                break;
        }
        return items;
    }
}
