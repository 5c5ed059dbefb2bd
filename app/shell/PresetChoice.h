#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppComponent;

/** The preset the person picks in the preset bar and the bar's thumbnails: a pick
    is remembered, the "Loading Preset" busy panel shows, and the preset is applied
    through the program's documents as the next message (after the click that chose
    it has returned; the panel is painted first); the thumbnails are rendered from the
    open photo after a delay (timer 3005) where the product renders them. Owned by
    the main component, which it asks about the photo, the renders and the
    documents. Message thread. */
class PresetChoice : private juce::MultiTimer,
                     private juce::AsyncUpdater
{
public:
    explicit PresetChoice (GenericAppComponent& owner);
    ~PresetChoice() override;

    /** A preset the person picked: dropped while a render runs or the main component
        is busy; only remembered while no photo is open. */
    void choose (const juce::File& file);

    /** The preset last chosen (kept after it was applied). */
    const juce::File& getChosenFile() const noexcept          { return chosenFile; }

    /** Whether a chosen preset waits for its message. */
    bool isApplyPending() const                               { return isUpdatePending(); }

    /** Stops the thumbnail rendering and asks for it again after the delay. */
    void restartThumbnails (int delayMs);

    /** Asks for the thumbnail rendering after the delay (a photo was opened). */
    void scheduleThumbnails (int delayMs)                     { startTimer (kThumbnailTimerId, delayMs); }

    /** Whether the thumbnail rendering waits for its timer. */
    bool isThumbnailRenderPending() const                     { return isTimerRunning (kThumbnailTimerId); }

    static constexpr int kThumbnailTimerId = 3005;

private:
    void timerCallback (int timerID) override;
    /** Paints the busy panel, then applies the chosen preset. */
    void handleAsyncUpdate() override;
    /** Applies the chosen preset through the program's documents. */
    void applyChosenFile();

    GenericAppComponent& owner;
    juce::File chosenFile;

    JUCE_DECLARE_NON_COPYABLE (PresetChoice)
};
