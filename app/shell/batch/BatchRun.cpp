#include "app/shell/batch/BatchRun.h"
#include "app/shell/window/QuitRequest.h"

#include "app/shell/window/GenericApplication.h"
#include "core/formats/ImageFileSaving.h"
#include "core/system/PhaseTimes.h"
#include "core/system/SharedRandom.h"
#include "platform/AttachedSharedMemory.h"
#include "platform/ProcessTermination.h"

#include <csignal>
#include <iostream>

#include <unistd.h>

namespace
{
    /** The process-wide generator's state at the start of a batch run. */
    constexpr int64_t kBatchRandomSeed = 0x5eed0f5a17ll;
}

void BatchRun::runAndQuit()
{
    // The window shows its controls while the run paints: its first paint is
    // done now rather than after the run (a window shown to nobody isn't painted).
    services.paintWindowNow();
    // A Ctrl-C that came while the framework's own handler of it was installed
    // (before the program put its own in place) asked the message loop to quit.
    if (auto* messages = juce::MessageManager::getInstanceWithoutCreating(); messages != nullptr && messages->hasStopMessageBeenSent())
    {
        AttachedSharedMemory::markForRemoval();
        ::_exit (128 + SIGINT);
    }
    run();
    // The outcome is decided: from here on a signal no longer ends the run, whose
    // painting (until now removed by such an ending) stays and is reported.
    ProcessTermination::holdOffEnding();
    if (exitCode == succeeded)
        std::cout << services.lastSavedFile().getFullPathName() << std::endl;
    if (auto* app = GenericApplication::getInstance())
        app->endBatchRun (exitCode);
    if (auto* app = juce::JUCEApplicationBase::getInstance())
    {
        app->setApplicationReturnValue (exitCode);
        QuitRequest::post();
    }
}

void BatchRun::refuse (const juce::String& reason)
{
    refusal = reason;
}

void BatchRun::reportFailure (int code, const juce::String& message)
{
    if (code != succeeded && message.isNotEmpty())
        std::cerr << "VelmoriaStudio: " << message << std::endl;
}

void BatchRun::finish (int code, const juce::String& message)
{
    exitCode = code;
    reportFailure (code, message);
}

void BatchRun::run()
{
    services.holdInteraction();
    exitCode = succeeded;

    if (refusal.isNotEmpty())
        return finish (sourceUnreadable, refusal);
    if (source.isEmpty() || destination.isEmpty())
        return finish (badArguments, "usage: VelmoriaStudio -r \"photo,painting\"");
    const juce::File photo (source);
    juce::File painting (destination);
    // A name without an ending takes the photo's.
    if (! painting.getFileName().containsChar ('.'))
        painting = painting.getSiblingFile (painting.getFileName() + photo.getFileExtension());
    destination = painting.getFullPathName();
    if (! photo.existsAsFile())
        return finish (sourceUnreadable, "no such photo: " + photo.getFullPathName());
    if (imageFileKindOf (painting) == ImageFileKind::none)
        return finish (unknownEnding, "the painting's name must end in .jpg, .jpeg, .png, .tif or .tiff: "
                                          + painting.getFullPathName());
    // A batch run gives the same painting every time: the layers the stack loads draw
    // their construction look (and the settings no key stores) from fixed sequences.
    seedSystemRandom (kBatchRandomSeed);
    seedSharedRandom (0);
    if (! services.openPhoto (source))
        return finish (sourceUnreadable, "could not read the photo " + photo.getFullPathName());

    const int skipped = services.skippedDefaultLayers();
    if (skipped > 0)
        return finish (noPaintingStack, juce::String (skipped) + " layer(s) of the default settings could not be loaded");
    if (services.layerCount() < 2)
        return finish (noPaintingStack, "no painting layers: the default layer settings are missing or empty");

    const bool saved = services.save();
    if (PhaseTimes::isEnabled())
        std::cerr << PhaseTimes::report();
    if (! saved)
        return;   // finish has said why
    finish (succeeded, {});
}
