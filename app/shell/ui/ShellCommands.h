#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

struct ShellProduct;

/** The main component's commands: their IDs, names, descriptions, default keys and
    when each is active, and the four menus of the menu bar. The main component's
    ShellCommandTarget is the command target and the menu bar model; it asks here
    for the table and the menus and performs the commands. */
namespace ShellCommands
{
    enum ID : int
    {
        getPhoto               = 0x2011,
        openProject            = 0x5000,
        savePreset             = 0x2000,
        savePhoto              = 0x2001,
        saveProject            = 0x5001,
        newProject             = 0x5002,
        preferences            = 0x2010,
        undo                   = 0x2002,
        redo                   = 0x2003,
        cut                    = 0x2004,
        copy                   = 0x2005,
        paste                  = 0x2006,
        pasteAndMatchStyle     = 0x2007,
        deleteSelection        = 0x2008,
        selectAll              = 0x2009,
        zoomIn                 = 0x3001,
        zoomOut                = 0x3002,
        fitInWindow            = 0x3003,
        actualSize             = 0x3004,
        tab                    = 0x3005,
        about                  = 0x4008,
        productInfo            = 0x4001,
        productTips            = 0x4004,
        makerProducts          = 0x4002,
        revealPresetFolder     = 0x4006,
        defineDefaults         = 0x4101,
        resetDefaults          = 0x4102
    };

    /** When a command is active. */
    enum class Activity
    {
        always,
        controlsEnabled,
        getPhotoRule,          ///< not while a photo shows with the controls disabled; never in a host mode
        alwaysOutsideHost,     ///< always, except in a host mode
        controlsOutsideHost    ///< controls enabled, except in a host mode
    };

    /** One row of the command table. */
    struct Entry
    {
        int id;
        const char* name;             ///< the name outside host modes (Save and About are completed at query time)
        const char* description;
        int keyCode;                  ///< 0 = no default key
        int modifiers;                ///< juce::ModifierKeys flags
        Activity activity;
        int flags;                    ///< juce::ApplicationCommandInfo flags
    };

    /** The table, in the order the target lists its commands. */
    const std::vector<Entry>& getTable();

    /** The row of the ID, or null. */
    const Entry* find (int id);

    /** The Save command's name and description for the host mode. */
    juce::String getSaveName (int hostMode);
    juce::String getSaveDescription (int hostMode);

    /** The bar's names: "File", "Edit", "Window", "Help". */
    juce::StringArray getMenuBarNames();

    /** The command IDs of a menu, in order; 0 stands for a separator. The framework's
        standard commands are included by their own IDs (quit, cut, copy, paste,
        deselect all). The product's switches decide the optional items; the product
    tips' item is there when offersProductTips. */
    std::vector<int> getMenuItems (int menuIndex, const ShellProduct& product, bool offersProductTips);
}
