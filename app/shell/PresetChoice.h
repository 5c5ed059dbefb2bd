#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class RenderCycle;
class ShellDocuments;

/** What the preset choice asks of the main component (every one is given). */
struct PresetChoiceServices
{
    /** The program's documents, which apply a preset and render the thumbnails
        (null when the program installed none). */
    std::function<ShellDocuments*()> documents;
    /** Whether a photo is open. */
    std::function<bool()> hasPhoto;
    /** Whether the main controls are enabled. */
    std::function<bool()> controlsEnabled;
    /** Whether the product renders the bar's thumbnails from the open photo. */
    std::function<bool()> rendersThumbnails;
    /** The window's peer, painted before a preset is applied (null off the desktop). */
    std::function<juce::ComponentPeer*()> windowPeer;
};

/** The preset the person picks in the preset bar and the bar's thumbnails: a pick
    is remembered, the "Loading Preset" busy panel shows, and the preset is applied
    through the program's documents as the next message (after the click that chose
    it has returned; the panel is painted first); the thumbnails are rendered from the
    open photo after a delay (timer 3005) where the product renders them. Owned by
    the main component; asks the render cycle about the renders and the services
    about the photo and the documents. Message thread. */
class PresetChoice : private juce::MultiTimer,
                     private juce::AsyncUpdater
{
public:
    PresetChoice (RenderCycle& renderCycle, PresetChoiceServices services);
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

    RenderCycle& renderCycle;
    PresetChoiceServices services;
    juce::File chosenFile;

    JUCE_DECLARE_NON_COPYABLE (PresetChoice)
};
