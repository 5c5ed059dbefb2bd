/*
 * Starts and ends the program around one window and one raw main component pointer. initialise
 * builds the window, hands it the command line and posts a message, whose delivery finishes the
 * component's set-up once the message loop turns. shutdown takes the window down before it forgets
 * the component.
 */
#include "app/shell/GenericApplication.h"

#include "app/shell/BatchCommandLine.h"
#include "app/shell/GenericAppComponent.h"
#include "app/shell/QuorMainWindow.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <GLES2/gl2.h>

namespace
{
    GenericApplication* application = nullptr;

    /** Lets the main component finish its set-up once the window is on screen. */
    struct InitializeCompleteMessage : juce::CallbackMessage
    {
        void messageCallback() override
        {
            // Looked up on delivery, so nothing happens if there is no component by then.
            if (auto* component = getGenericAppComponent())
                component->onInitializeComplete();
        }
    };
}

GenericApplication::GenericApplication()
{
    application = this;
}

GenericApplication::~GenericApplication()
{
    // The window goes first, so code run by its teardown can still reach the application through
    // getInstance.
    mainWindow.reset();
    if (application == this)
        application = nullptr;
}

GenericApplication* GenericApplication::getInstance()
{
    return application;
}

bool GenericApplication::moreThanOneInstanceAllowed()
{
    // A batch run handed to a running copy would be taken there for a photo path,
    // and this process would end having written nothing.
    return BatchCommandLine::isBatchRun (getCommandLineParameterArray());
}

void GenericApplication::initialise (const juce::String& line)
{
    GPUImageOpenGLESContext::acquire();
    // glGetString needs a current context, hence the acquire and release around it; the text is
    // dropped.
    juce::ignoreUnused (glGetString (GL_VERSION));
    GPUImageOpenGLESContext::release();

    commandLine = line;
    storeMaxTextureSize();

    mainWindow = std::make_unique<QuorMainWindow>();
    if (mainComponent != nullptr)
        mainWindow->setName (mainComponent->getApplicationFolderName());
    mainWindow->openStartupCommandLine (getCommandLineParameterArray());

    (new InitializeCompleteMessage())->post();
}

void GenericApplication::shutdown()
{
    mainWindow.reset();
    mainComponent = nullptr;
}

void GenericApplication::anotherInstanceStarted (const juce::String&)
{
}

void GenericApplication::systemRequestedQuit()
{
    // A refusal from the component keeps the program running; without a component nobody is asked.
    if (mainComponent == nullptr || mainComponent->confirmQuitInHostMode())
        quit();
}

GenericAppComponent* GenericApplication::createMainComponent()
{
    // An existing component is handed back, not replaced by a second one.
    return mainComponent != nullptr ? mainComponent : new GenericAppComponent();
}

GenericAppComponent* VelmoriaApp::createMainComponent()
{
    return new VelmoriaAppComponent();
}
