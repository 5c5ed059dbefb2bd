#pragma once

#include "app/shell/window/KeyboardFocusReturn.h"
#include "app/shell/window/QueuedWindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class GenericAppComponent;

/** The main window: holds the main component, sizes itself from the displays and
    keeps its position and size in the user settings. */
class QuorMainWindow : public juce::DocumentWindow,
                       private juce::Timer
{
public:
    /** Creates the main component through the application (or takes the one
        given, which it owns from now on) and sets it up. */
    explicit QuorMainWindow (GenericAppComponent* component = nullptr);
    ~QuorMainWindow() override;

    /** The size for a bounding box of all displays' user areas of the given width. */
    static juce::Point<int> initialSizeForDisplayWidth (int displayWidth);

    /** Acts on the command line the program was started with. */
    void openStartupCommandLine (const juce::StringArray& arguments);

    /** Acts on the command line a second start handed over, bringing the window to
        the front before it opens anything. */
    void openFromAnotherInstance (const juce::String& commandLine);

    /** The start-up command line's work on a main component: a "-r" batch run's
        paths, or the photo a person named (opened, or reported when it can't be). */
    static void openStartupCommandLine (GenericAppComponent& component, const juce::StringArray& arguments);

    /** A handed-over command line's work: opens the photo an absolute path names
        (a relative path, a folder or a project opens nothing), calling
        beforeOpening (when given) first; false when nothing was tried. */
    static bool openFromAnotherInstance (GenericAppComponent& component, const juce::String& commandLine,
                                         const std::function<void()>& beforeOpening = {});

    void closeButtonPressed() override;
    void moved() override;
    void resized() override;

    GenericAppComponent* getMainComponent() const noexcept { return mainComponent; }

    /** Stores the position and size not yet stored (they are stored some seconds
        after a change, and when the window goes). */
    void storePendingState();

private:
    void timerCallback() override;
    void captureState();

    GenericAppComponent* mainComponent = nullptr;
    bool stateDirty = false;
    bool closing = false;   ///< set while the window is destroyed: no more layout
    juce::String pendingState;
    std::unique_ptr<juce::LookAndFeel> windowLookAndFeel;
    /** Repaints and focus changes the display sent while a window was taken down
        are handled at once, not at the next mouse move. */
    QueuedWindowEvents queuedWindowEvents;
    /** The keys reach the main component again once a dialog or chooser closed. */
    KeyboardFocusReturn keyboardFocusReturn { *this };

    JUCE_DECLARE_NON_COPYABLE (QuorMainWindow)
};
