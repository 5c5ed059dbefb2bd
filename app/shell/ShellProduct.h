#pragma once

#include <juce_core/juce_core.h>

/** What tells one product of the shell from another: its names, and the switches
    that turn parts of the shell on or off. A value the main component holds; the
    product's component sets it in its constructor, and the parts that read a
    switch are handed the value (or the one field they need). */
struct ShellProduct
{
    /** The maker's name, in the About box. */
    juce::String makerName = "Quorvan";
    /** The version the About box shows. */
    juce::String versionText = "1.0.4";
    /** The product's bundle identifier, which news and notifications are aimed by. */
    juce::String bundleIdentifier = "com.quorvan.genericapp";
    /** The ending of the product's project files (no dot). */
    juce::String projectExtension = "qhp";
    /** The Randomize button's text (empty: the product has no automatic painting). */
    juce::String randomizeButtonText;

    /** Whether the program looks for a host that started it. */
    bool supportsHostModes = false;
    /** Whether host detection is skipped even where host modes are supported. */
    bool skipsHostDetection = false;
    /** Whether documents have a layer stack with a layer panel. */
    bool usesLayers = false;
    /** Whether the working image is made by area averaging (else bilinear). */
    bool usesAreaAverageScaling = false;
    /** Whether the product keeps a preset folder. */
    bool hasPresetFolder = false;
    /** Whether the top bar carries the recipe-mixing buttons "newRecipeButton" and
        "randomizeSpecialButton". */
    bool showsRecipeButtons = false;
    /** Whether the Randomize button pulses as a hint after a photo is opened. */
    bool showsRandomizeHint = false;
    /** Whether the host's selection mask blends the original back into the result
        handed back. */
    bool blendsHostSelectionBack = true;
    /** Whether the stored default layer settings are used on opening. */
    bool supportsDefaultLayerSettings = true;

    /** The layer-prototype groups the preset bar shows. */
    int prototypeGroupCount = 0;
    /** The most effect layers a document holds above the base. */
    int maxLayerCount = 10;
};
