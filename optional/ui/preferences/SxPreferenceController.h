#pragma once

#include "presets/browser/PresetFolders.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxLabelSegmentController;
class SxLayoutComponent;

/** A small "Settings" panel: an image-quality choice (Low, Medium, High) kept in the
    user settings under its own key, a "Rebuild Default Presets" button that writes
    the built-in presets again (the user's own are kept) and closes the panel, and a
    "Done" button. The host sizes the panel, calls buildPreferencePanel once, and
    removes the panel when its close listener is told. Escape acts as Done. */
class SxPreferenceController : public SxComponent,
                               public SxControlChangedCallback,
                               public juce::Button::Listener
{
public:
    /** The user setting of the image quality (0 Low, 1 Medium, 2 High; default 2). */
    static constexpr const char* kImageQualitySetting = "sxPreferenceControllerImageQuality";

    /** An empty panel without close button, layout or close listener. */
    SxPreferenceController();
    ~SxPreferenceController() override;

    /** Escape clicks the close button and is consumed; other keys are not. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Builds the panel into the size the host gave it. */
    virtual void buildPreferencePanel();

    /** Stores and saves the image quality, then tells the close listener (with the
        component) when there is one. */
    virtual void closePreferences (juce::Component* component);

    /** From the quality segments: stores and saves the image quality. */
    void controlChanged (juce::Component* control) override;

    /** Done closes; "rebuildButton" writes the built-in presets, then closes. */
    void buttonClicked (juce::Button* button) override;

    int imageQuality = 2;                                   ///< bound to the segments
    juce::ImageButton* closeButton = nullptr;               ///< "sxPreferenceControllerCloseButton" (a child of the panel)
    juce::ImageButton* rebuildButton = nullptr;             ///< "rebuildButton" (a child of the panel)
    SxLabelSegmentController* qualitySegments = nullptr;    ///< "imageQualitySegmentController"
    std::unique_ptr<SxLayoutComponent> layout;              ///< made by the build, kept, not shown
    SxControlChangedCallback* closeListener = nullptr;      ///< told of the closing; not owned
    PresetFolders::InstallReport lastRebuild;               ///< what the last rebuild did

private:
    void storeImageQuality();
};
