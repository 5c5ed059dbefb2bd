#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

/** The first-run tour: call-out bubbles that explain the main window, shown once
    per kind of tour (again on request through "Product Tips"). This holds the
    tour's content and its scheduling; the bubbles themselves are drawn by the
    popup wizard controller the main window hands these entries to. */
namespace ProductTour
{
    /** The two tours: before a photo is open, and once one is. */
    enum class Kind
    {
        loadPhoto,
        painting
    };

    /** One bubble: the widget it points at (a component ID, or one of the anchor
        names below), its completed text and the pointer flag (0 or 1) passed on to
        the bubble. */
    struct Entry
    {
        juce::String anchor;
        juce::String text;
        int pointer = 1;
    };

    /** Anchors that are not named widgets of the main window. */
    inline constexpr const char* kLayerPanelAnchor = "layerPanel";
    inline constexpr const char* kEffectTabsAnchor = "effectTabController";
    inline constexpr const char* kPresetBarAnchor = "presetBar";

    /** "VELMORIA_STUDIO_PAINTING_TOUR_1" or "VELMORIA_STUDIO_LOAD_PHOTO_1". */
    juce::String getKey (Kind kind);

    /** The user setting that says whether the tour is still to be shown:
        "SxPopupWizardController" + the key, a bool, true when absent. */
    juce::String getSettingName (Kind kind);

    /** The tour for the window's state: the painting tour when a photo is open and
        no panel mode is active, else the load-photo tour. */
    Kind chooseKind (bool hasWorkingImage, bool panelModeActive);

    /** The bubbles in order, each text completed: the painting tour numbers them
        ("3 / 9") and ends each with a line on how to go on. */
    std::vector<Entry> getEntries (Kind kind);

    /** True when the tour is to be shown: forced, or not yet seen. */
    bool shouldShow (const juce::PropertySet& settings, Kind kind, bool forced);

    /** When the tour runs: scheduled from start-up, after changes and by
        "Product Tips", it waits (retrying every 500 ms) until start-up has
        completed and nothing renders, is busy or is modal. Message thread. */
    class Schedule
    {
    public:
        /** The retry interval of the waiting timer. */
        static constexpr int kIntervalMs = 500;

        /** Start-up has completed: from now on the tour may run. */
        void allow() noexcept                              { allowed = true; }

        /** Asks for the tour (forced by "Product Tips"); nothing in host modes.
            True when the waiting timer is to be (re)started. */
        bool schedule (bool force, bool inHostMode) noexcept;

        /** The timer fired: true when the tour runs now (the timer stops then);
            false leaves the timer running. */
        bool timerFired (bool rendering, bool busy, bool somethingModal) noexcept;

        /** Takes the forced flag for the tour being built and clears it. */
        bool takeForced() noexcept                         { const bool f = forced; forced = false; return f; }

        bool isWaiting() const noexcept                    { return waiting; }

    private:
        bool allowed = false, forced = false, waiting = false;
    };
}
