#pragma once

#include "presets/browser/PresetManagerCallback.h"
#include "presets/prototypes/LayerPrototypeGroups.h"

#include <memory>

class ShellDocumentsHost;
class PresetManagerCategory;

/** The main component's side of the preset browser: it builds the grouped preset
    browser over the main window's preset slot (the bar lies over the slot,
    follows it and slides it in and out) and answers the browser's requests on the
    component's behalf: a chosen preset goes to the component, which applies it
    behind its "Loading Preset" panel; a style is added as a layer from the
    product's prototypes; Randomize varies the selected layer; a group chosen is
    kept as "LastCategory". It also keeps the product's prototype groups (the
    add-layer menu's). Message thread. */
class PresetBarOwner : public PresetManagerCallback
{
public:
    explicit PresetBarOwner (ShellDocumentsHost& owner);
    ~PresetBarOwner() override;

    /** Builds the browser over the slot (once); the bar is a sibling of the slot. */
    void install (juce::Component& slot);

    /** Slides the bar in when it is still parked below the window's bottom edge. */
    void slideUpIfParked();

    /** The browser, or null before install. */
    PresetManagerCategory* getBar() const noexcept           { return bar.get(); }
    LayerPrototypeGroups& getPrototypes() noexcept           { return prototypes; }

    // PresetManagerCallback
    bool isBusy() override;
    void applyPresetFile (const juce::String& path) override;
    /** The folder's files changed: the thumbnails are rendered again a second later. */
    void presetFileDeleted() override;
    /** Another folder shows: its thumbnails are rendered half a second later. */
    void categoryShown() override;
    void randomizeSettings() override;
    /** The single selected layer or sub-layer varied (keeping its style), rendered
        and recorded for undo; false when not exactly one is selected. */
    static bool varySelectedLayer (ShellDocumentsHost& owner);
    void selectStyle (int index) override;
    juce::StringArray getApplicationNames() override;
    void selectApplication (int groupIndex, int styleIndex, bool flag) override;
    void selectApplicationByName (const juce::String& name, int styleIndex, bool flag) override;

private:
    ShellDocumentsHost& owner;
    LayerPrototypeGroups prototypes;
    std::unique_ptr<PresetManagerCategory> bar;
};
