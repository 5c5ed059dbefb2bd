#pragma once

#include "widgets/animation/EaseComponentAnimator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ModalOverlayHost;
class SxPreferenceComponent;

/** The main component's preferences panel: made anew by each show as a child of
    the parent it is given, slid down from above the top edge as the modal overlay, slid up again by its Done button (which
    reports here) and deleted once the slide has ended. The panel writes its
    settings itself as each control reports. Message thread. */
class PreferencesPanel : private juce::Timer
{
public:
    /** The panel shows in parent and goes modal through overlays. */
    PreferencesPanel (juce::Component& parent, ModalOverlayHost& overlays);
    ~PreferencesPanel() override;

    /** Makes a new panel "preferenceDialog" (450 x 235, centred above the visible
        area), slides it down to y = -26 over 300 ms and makes it the modal overlay
        with the alert sound. A panel still on show is closed at once first. */
    void show();

    /** Slides the panel up and out (300 ms), then finishes closing; ignored while the
        panel is still moving or when none is shown. Its Done button calls it. */
    void close();

    /** Once the slide up has ended: ends the panel's modal overlay and deletes it. */
    void finishClosing();

    /** The panel on show (null when none). */
    SxPreferenceComponent* getPanel() const noexcept       { return panel.get(); }

    /** Whether the panel is sliding in or out. */
    bool isMoving() const noexcept;

    /** Whether the panel slides up and waits to be deleted. */
    bool isClosing() const noexcept                        { return isTimerRunning(); }
    static constexpr int kSlideMs = 300;

private:
    void timerCallback() override                          { finishClosing(); }

    juce::Component& parent;
    ModalOverlayHost& overlays;
    std::unique_ptr<SxPreferenceComponent> panel;
    EaseComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE (PreferencesPanel)
};
