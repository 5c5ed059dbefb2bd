#include "app/shell/window/QuorMainWindow.h"
#include "app/shell/batch/BatchRun.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/ShellDocuments.h"

#include "app/shell/batch/BatchCommandLine.h"
#include "app/shell/GenericAppComponent.h"
#include "app/shell/ui/ShellCommandTarget.h"
#include "app/shell/window/GenericApplication.h"
#include "app/shell/window/SaveChangesQuestion.h"
#include "app/shell/window/ProgramStart.h"
#include "widgets/lookandfeel/SxMainWindowLookAndFeel.h"

namespace
{
    bool windowStateSavingArmed = false;
}

juce::Point<int> QuorMainWindow::initialSizeForDisplayWidth (int displayWidth)
{
    const int w0 = (int) (displayWidth * 0.3);
    const int h = juce::jmax ((int) (w0 * 0.65), 601);
    const int w = juce::jmax (juce::jmin (w0, 1920), 1024);
    return { w, h };
}

QuorMainWindow::QuorMainWindow (GenericAppComponent* component)
    : juce::DocumentWindow ("QuorMainWindow", juce::Colour (211, 211, 211), juce::DocumentWindow::allButtons, true)
{
    setResizable (true, false);
    setResizeLimits (1024, 660, 15000, 15000);
    setTitleBarHeight (22);

    auto* app = GenericApplication::getInstance();
    mainComponent = component != nullptr ? component
                  : app != nullptr ? app->createMainComponent() : new GenericAppComponent();
    if (app != nullptr)
        app->mainComponent = mainComponent;

    mainComponent->initialiseSettingsAndHost();
    mainComponent->buildUserInterface();
    mainComponent->setUpTooltipsAndLayout();

    const juce::Rectangle<int> all = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    const juce::Point<int> size = initialSizeForDisplayWidth (all.getWidth());
    mainComponent->setSize (size.x, size.y);
    setContentOwned (mainComponent, true);
    centreWithSize (getWidth(), getHeight());

    setMenuBar (&mainComponent->getCommandTarget());
    windowLookAndFeel = std::make_unique<SxMainWindowLookAndFeel>();
    setLookAndFeel (windowLookAndFeel.get());
    setUsingNativeTitleBar (true);

    if (auto* settings = mainComponent->getSettings())
    {
        const juce::String saved = settings->getValue ("windowSavedState");
        if (saved.isNotEmpty())
            restoreWindowStateFromString (saved);
        settings->setValue ("freshProject", true);
        windowStateSavingArmed = true;
    }
    // A batch run on a display started for that run alone shows its window to
    // nobody: the window is built but not mapped, so the run's changes to it
    // neither paint nor ask the display server, for every component, whether the
    // window is showing.
    if (! (ProgramStart::runsOnAnnouncedDisplay() && BatchCommandLine::isBatchRun (juce::JUCEApplicationBase::getCommandLineParameterArray())))
        setVisible (true);
}

QuorMainWindow::~QuorMainWindow()
{
    stopTimer();
    storePendingState();
    // Taking the menu bar and the look away lays the window out again; nothing of a
    // window being taken apart is laid out (the main component's parts go with it).
    closing = true;
    setMenuBar (nullptr);
    clearContentComponent();
    setLookAndFeel (nullptr);
}

void QuorMainWindow::openStartupCommandLine (const juce::StringArray& arguments)
{
    if (mainComponent != nullptr)
        openStartupCommandLine (*mainComponent, arguments);
}

void QuorMainWindow::openFromAnotherInstance (const juce::String& commandLine)
{
    // The window comes forward before the opening, never after it, and without
    // taking the focus itself: what the opening shows (a file that can't be opened,
    // the question about unsaved changes) is a window of its own that takes the
    // focus, and a window brought forward or focused while such a window blocks it
    // has the framework restack the blocking windows, which puts them behind this
    // one whenever an older modal component (the tour's bubble) lives in this window.
    if (mainComponent != nullptr)
        openFromAnotherInstance (*mainComponent, commandLine, [this] { toFront (false); });
}

void QuorMainWindow::openStartupCommandLine (GenericAppComponent& component, const juce::StringArray& arguments)
{
    GenericAppComponent* mainComponent = &component;
    if (arguments.isEmpty())
        return;
    if (BatchCommandLine::isBatchRun (arguments))
    {
        juce::String whyNot;
        if (auto paths = BatchCommandLine::parse (arguments, juce::File::getCurrentWorkingDirectory(), &whyNot))
        {
            mainComponent->requestBatchRun (paths->source.getFullPathName(), paths->destination.getFullPathName());
            mainComponent->getRenderCycle().setBatchFlag (true);
        }
        else
        {
            // A batch run without its two paths must not pass for a finished one.
            mainComponent->requestBatchRun ({}, {}).refuse (whyNot);
            mainComponent->getRenderCycle().setBatchFlag (true);
        }
        return;
    }

    // A host's start names no photo; every other start may name one to open.
    if (mainComponent->isMode (1))
        return;
    juce::String path = arguments.size() == 1 ? arguments[0] : arguments.joinIntoString (" ");
    if (path.startsWithChar ('"'))
        path = path.trimCharactersAtStart ("\"").trimCharactersAtStart ("\\");
    if (path.endsWithChar ('"'))
        path = path.dropLastCharacters (1);
    if (path.isEmpty() || path.startsWithChar ('-'))
        return;
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (file.isDirectory())
        return;
    // Also a file that does not exist or can't be read: the person is told why
    // nothing opened instead of facing an empty window.
    mainComponent->openImageFile (file.getFullPathName(), true);
}

bool QuorMainWindow::openFromAnotherInstance (GenericAppComponent& component, const juce::String& commandLine,
                                              const std::function<void()>& beforeOpening)
{
    GenericAppComponent* mainComponent = &component;
    if (commandLine.isEmpty())
        return false;
    juce::String path = commandLine;
    if (path.startsWithChar ('"'))
        path = path.trimCharactersAtStart ("\"").trimCharactersAtStart ("\\");
    if (path.endsWithChar ('"'))
        path = path.dropLastCharacters (1);
    for (const juce::String ending : { juce::String (".qhp"), juce::String (".qrp"), "." + mainComponent->getProduct().projectExtension })
        if (path.endsWith (ending))
        {
            auto* documents = mainComponent->getShellDocuments();
            if (documents == nullptr || ! juce::File::isAbsolutePath (path))
                return false;
            if (beforeOpening)
                beforeOpening();
            documents->openProjectFile (juce::File (path));
            return true;
        }
    // The second start hands over an absolute path (GenericApplication); a file
    // that is gone or can't be read is reported by the opener. A painting with
    // unsaved changes is not replaced without asking.
    if (! juce::File::isAbsolutePath (path) || juce::File (path).isDirectory())
        return false;
    if (beforeOpening)
        beforeOpening();
    mainComponent->getSaveChangesQuestion().askIfNeeded ([mainComponent, path] { mainComponent->openImageFile (path, true); });
    return true;
}

void QuorMainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

void QuorMainWindow::captureState()
{
    if (! windowStateSavingArmed || mainComponent == nullptr)
        return;
    pendingState = getWindowStateAsString();
    stateDirty = true;
    startTimer (10000);
}

void QuorMainWindow::moved()
{
    juce::DocumentWindow::moved();
    if (mainComponent != nullptr && mainComponent->getSettings() != nullptr)
        captureState();
}

void QuorMainWindow::resized()
{
    if (closing)
        return;
    juce::DocumentWindow::resized();
    captureState();
}

void QuorMainWindow::storePendingState()
{
    if (stateDirty)
        timerCallback();
}

void QuorMainWindow::timerCallback()
{
    if (stateDirty && mainComponent != nullptr && mainComponent->getSettings() != nullptr)
    {
        mainComponent->getSettings()->setValue ("windowSavedState", pendingState);
        mainComponent->getSettings()->saveIfNeeded();
        stateDirty = false;
        stopTimer();
    }
}
