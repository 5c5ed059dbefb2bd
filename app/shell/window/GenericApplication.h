#pragma once

#include "platform/InstanceHandover.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppComponent;
class QuorMainWindow;

/** The application object: starts the GL context, creates the main window and
    hands it the command line. */
class GenericApplication : public juce::JUCEApplication
{
public:
    GenericApplication();
    ~GenericApplication() override;

    const juce::String getApplicationName() override          { return "GenericApp"; }
    const juce::String getApplicationVersion() override       { return "1.0.4"; }
    /** One copy at a time per user and application-data folder, except for
        batch and host-mode runs, which must do their own work. An ordinary start
        first hands its command line to the copy that runs (which opens its
        photo), then ends in initialise(). Always true: the framework's own
        machine-wide check is not used. */
    bool moreThanOneInstanceAllowed() override;

    /** True when a start with these arguments runs as its own copy whatever else
        runs: a batch run ("-r") or a start by a host (HostDetection). */
    static bool runsAsOwnInstance (const juce::StringArray& arguments);

    /** The command line a second start hands to the running copy: one photo
        argument as an absolute path, else the arguments joined by blanks. */
    static juce::String handOverText (const juce::StringArray& arguments);

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    /** The main component of the program (the application's own addition). */
    virtual GenericAppComponent* createMainComponent();

    /** Ends a batch run whose painting is saved (or refused) and reported: stores
        the settings and the window's place as quitting would, flushes the output
        and ends the process at once with the exit code, once no file is being
        written. */
    [[noreturn]] void endBatchRun (int exitCode);

    /** The application object (null outside a running program). */
    static GenericApplication* getInstance();

    GenericAppComponent* mainComponent = nullptr;
    juce::String commandLine;

private:
    std::unique_ptr<QuorMainWindow> mainWindow;
    InstanceHandover handover;
    bool handedOver = false;
};

/** The product's application. */
class VelmoriaApp : public GenericApplication
{
public:
    const juce::String getApplicationName() override          { return "Quor Velmoria Studio"; }
    GenericAppComponent* createMainComponent() override;
};
