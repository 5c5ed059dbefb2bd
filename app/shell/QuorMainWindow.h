#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppComponent;

/** The main window: holds the main component, sizes itself from the displays and
    keeps its position and size in the user settings. */
class QuorMainWindow : public juce::DocumentWindow,
                       private juce::Timer
{
public:
    /** Creates the main component through the application and sets it up. */
    QuorMainWindow();
    ~QuorMainWindow() override;

    /** The size for a bounding box of all displays' user areas of the given width. */
    static juce::Point<int> initialSizeForDisplayWidth (int displayWidth);

    /** Acts on the command line the program was started with. */
    void openStartupCommandLine (const juce::StringArray& arguments);

    /** Acts on the command line a second start handed over: opens the photo it
        names (a path that names no file, a folder or a project opens nothing). */
    void openFromAnotherInstance (const juce::String& commandLine);

    void closeButtonPressed() override;
    void moved() override;
    void resized() override;

    GenericAppComponent* getMainComponent() const noexcept { return mainComponent; }

private:
    void timerCallback() override;
    void captureState();

    GenericAppComponent* mainComponent = nullptr;
    bool stateDirty = false;
    juce::String pendingState;
    std::unique_ptr<juce::LookAndFeel> windowLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (QuorMainWindow)
};
