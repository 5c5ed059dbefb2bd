#include "app/shell/window/GenericApplication.h"

#include "app/shell/host/HostDetection.h"
#include "app/shell/batch/BatchCommandLine.h"
#include "app/shell/batch/BatchPhotoPrefetch.h"
#include "app/shell/GenericAppComponent.h"
#include "app/shell/window/ProgramStart.h"
#include "app/shell/window/QuorMainWindow.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "platform/AttachedSharedMemory.h"
#include "platform/ProcessTermination.h"
#include "platform/host/ExchangeFiles.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace
{
    GenericApplication* application = nullptr;

    /** Connects to the display (the framework's desktop: its displays, and its
        question for the desktop theme, which runs a helper program) while another
        thread makes the framework's list of installed fonts, for which every font
        file is opened; both take a good part of a start. The list is made once and
        must not be made by two threads at the same time: nothing on this thread uses
        a font before the other thread has finished.
        A display announced by the program's starter (a virtual one still starting)
        is waited for once the font list is under way: the program's loading and
        the font list take the time the server needs to start.
        Loading and setting up the GL driver takes another good part: it starts on a
        thread of its own once the display is open, and runs while the window is
        built (the first use of the context waits for it). Started any earlier, its
        loading, which holds the dynamic loader's lock for a tenth of a second or
        more, held up the framework's loading of the display libraries, and its
        set-up competed with the connection and the font list for the processors:
        the window was built later. For the same lock, the cursor library the X
        library loads for the window's first cursor is loaded before it starts.
        False when the announced display never answered (nothing was connected). */
    bool openDisplayThenStartGl()
    {
        std::thread fontScan;
        try
        {
            fontScan = std::thread ([] { juce::ignoreUnused (juce::Font::findAllTypefaceNames()); });
        }
        catch (const std::system_error&)
        {
            // No thread: the fonts are scanned when first used.
        }
        const bool displayReady = ProgramStart::awaitAnnouncedDisplay();
        if (displayReady)
        {
            juce::Desktop::getInstance();
            ProgramStart::loadCursorLibrary();
            GPUImageOpenGLESContext::startCreatingSharedInBackground();
        }
        if (fontScan.joinable())
            fontScan.join();
        return displayReady;
    }

    /** Lets the main component finish its set-up once the window is on screen. */
    struct InitializeCompleteMessage : juce::CallbackMessage
    {
        explicit InitializeCompleteMessage (GenericAppComponent* c) : component (c) {}

        void messageCallback() override
        {
            if (component != nullptr)
                component->onInitializeComplete();
        }

        /** The window's main component (gone when the window went before the message came). */
        juce::Component::SafePointer<GenericAppComponent> component;
    };
}

GenericApplication::GenericApplication()
{
    application = this;
}

GenericApplication::~GenericApplication()
{
    mainWindow.reset();
    if (application == this)
        application = nullptr;
}

GenericApplication* GenericApplication::getInstance()
{
    return application;
}

bool GenericApplication::runsAsOwnInstance (const juce::StringArray& arguments)
{
    // A batch or host run handed to a running copy would be taken there for a
    // photo path, and this process would end having written nothing. The host
    // passes its argument as one element; the component reads it the same way.
    if (BatchCommandLine::isBatchRun (arguments))
        return true;
    const juce::String line = arguments.size() == 1 ? arguments[0] : arguments.joinIntoString (" ");
    return HostDetection::detectHostMode (line) != HostDetection::standalone;
}

juce::String GenericApplication::handOverText (const juce::StringArray& arguments)
{
    // The running copy has a working folder of its own: a photo named relative to
    // this start's folder goes over as an absolute path.
    if (arguments.size() == 1 && arguments[0].isNotEmpty() && ! arguments[0].startsWithChar ('-')
        && ! arguments[0].startsWithChar ('"'))
        return juce::File::getCurrentWorkingDirectory().getChildFile (arguments[0]).getFullPathName();
    return arguments.joinIntoString (" ");
}

bool GenericApplication::moreThanOneInstanceAllowed()
{
    // The hand-over to a running copy is ours (per user and application-data
    // folder): the framework's own check takes a lock in a folder every user of
    // the machine shares, so a copy of another user or profile would swallow this
    // start and end it without a word.
    if (! runsAsOwnInstance (getCommandLineParameterArray()))
        handedOver = InstanceHandover::handOver (handOverText (getCommandLineParameterArray()));
    return true;
}

void GenericApplication::initialise (const juce::String& line)
{
    if (handedOver)
    {
        quit();   // the running copy has the command line
        return;
    }

    // SIGTERM ends the program at once (once no file is being written): a host
    // that gives up on a run must not wait for a long render. A batch run ends so
    // on Ctrl-C and on its terminal's hangup as well, leaving no painting.
    const juce::StringArray arguments = getCommandLineParameterArray();
    const bool hosted = HostDetection::usesExchangeFiles (
        HostDetection::detectHostMode (arguments.size() == 1 ? arguments[0] : arguments.joinIntoString (" ")));
    ProcessTermination::endOnTermination (hosted ? ExchangeFiles::kExitCodeTerminated : 128 + SIGTERM);
    if (BatchCommandLine::isBatchRun (arguments))
    {
        ProcessTermination::endOnInterruption();

        // The run's photo is read, and its stroke fields worked out, while the
        // display is opened, the window built and the GL driver set up.
        if (auto paths = BatchCommandLine::parse (arguments, juce::File::getCurrentWorkingDirectory()))
            BatchPhotoPrefetch::start (paths->source);
    }

    // The framework finds the program's own file through the dynamic loader (its
    // first answer is kept). The GL driver's loading (started below, once the
    // display is open) holds the loader's lock for a tenth of a second or more, and
    // the first question asked meanwhile (the content bundle's folder, while the
    // window is built) waited for all of it: asked now, before the driver's loading
    // starts, it costs nothing.
    juce::ignoreUnused (juce::File::getSpecialLocation (juce::File::currentExecutableFile));

    commandLine = line;

    if (! openDisplayThenStartGl())
    {
        std::cerr << ProgramStart::noDisplayMessage() << std::endl;
        setApplicationReturnValue (ProgramStart::kExitCodeNoDisplay);
        quit();
        return;
    }
    mainWindow = std::make_unique<QuorMainWindow>();
    ProgramStart::closeCheckedDisplay();   // the framework has its own connection now
    if (mainComponent != nullptr)
        mainWindow->setName (mainComponent->getApplicationFolderName());
    mainWindow->openStartupCommandLine (getCommandLineParameterArray());
    if (! runsAsOwnInstance (getCommandLineParameterArray()))
        handover.startListening ([] (const juce::String& handed)
                                 {
                                     if (auto* app = GenericApplication::getInstance())
                                         app->anotherInstanceStarted (handed);
                                 });

    // The window's renders tile by the GL limit, asked for now. A batch run doesn't
    // wait here for the GL driver, still loading on its own thread: its photo is
    // opened and its masks made meanwhile, and its first dab pass asks for the limit.
    if (! BatchCommandLine::isBatchRun (arguments))
        storeMaxTextureSize();

    (new InitializeCompleteMessage (mainWindow->getMainComponent()))->post();
}

void GenericApplication::endBatchRun (int exitCode)
{
    // An ordinary quit would now take the window and the framework down, free
    // every image (hundreds of megabytes at 12 megapixels) and run the libraries'
    // exit handlers, among them the GL driver's, which joins its threads: some
    // tens of milliseconds the person who asked for the painting waits for
    // nothing. Of what it stores, the settings and the window's place are stored
    // here; the panel sizes it would also store are measured while the window is
    // taken apart, not the ones shown.
    if (mainWindow != nullptr)
        mainWindow->storePendingState();
    if (mainComponent != nullptr)
    {
        if (auto* settings = mainComponent->getSettings())
            settings->saveIfNeeded();
        if (auto* defaults = mainComponent->getDefaultLayerSettings())
            defaults->saveIfNeeded();
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush (nullptr);
    ProcessTermination::holdOffEnding();   // a settings file still being written is finished
    // The window is not taken down either: its shared image would outlive the
    // process (a few megabytes held until the machine restarts, at every run).
    AttachedSharedMemory::markForRemoval();
    ::_exit (exitCode);
}

void GenericApplication::shutdown()
{
    BatchPhotoPrefetch::discard();
    handover.stopListening();
    mainWindow.reset();
    mainComponent = nullptr;
}

void GenericApplication::anotherInstanceStarted (const juce::String& line)
{
    if (mainWindow != nullptr)
        mainWindow->openFromAnotherInstance (line);
}

void GenericApplication::systemRequestedQuit()
{
    if (mainComponent == nullptr)
        quit();
    else if (mainComponent->confirmQuitInHostMode())
        mainComponent->quitProgram();
}

GenericAppComponent* GenericApplication::createMainComponent()
{
    return mainComponent != nullptr ? mainComponent : new GenericAppComponent();
}

GenericAppComponent* VelmoriaApp::createMainComponent()
{
    return new VelmoriaAppComponent();
}
