#include "app/shell/BatchRun.h"
#include "app/shell/QuitRequest.h"

#include "app/shell/GenericAppComponent.h"
#include "app/shell/GenericApplication.h"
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
    if (auto* peer = owner.getPeer(); peer != nullptr && owner.isShowing())
        peer->performAnyPendingRepaintsNow();
    // A Ctrl-C that came while the framework's own handler of it was installed
    // (before the program put its own in place) asked the message loop to quit.
    if (auto* messages = juce::MessageManager::getInstanceWithoutCreating(); messages != nullptr && messages->hasStopMessageBeenSent())
    {
        AttachedSharedMemory::markForRemoval();
        ::_exit (128 + SIGINT);
    }
    owner.reloadImageAndApply();
    // The outcome is decided: from here on a signal no longer ends the run, whose
    // painting (until now removed by such an ending) stays and is reported.
    ProcessTermination::holdOffEnding();
    if (owner.batchExitCode == GenericAppComponent::batchSucceeded)
        std::cout << owner.lastSavedFile.getFullPathName() << std::endl;
    if (auto* app = GenericApplication::getInstance())
        app->endBatchRun (owner.batchExitCode);
    if (auto* app = juce::JUCEApplicationBase::getInstance())
    {
        app->setApplicationReturnValue (owner.batchExitCode);
        QuitRequest::post();
    }
}

void BatchRun::run()
{
    owner.nonInteractive = true;
    owner.batchFlag = true;
    owner.batchExitCode = GenericAppComponent::batchSucceeded;

    if (owner.batchRefusal.isNotEmpty())
        return owner.finishBatch (GenericAppComponent::batchSourceUnreadable, owner.batchRefusal);
    if (owner.batchSource.isEmpty() || owner.batchDestination.isEmpty())
        return owner.finishBatch (GenericAppComponent::batchBadArguments, "usage: VelmoriaStudio -r \"photo,painting\"");
    const juce::File source (owner.batchSource);
    juce::File destination (owner.batchDestination);
    // A name without an ending takes the photo's.
    if (! destination.getFileName().containsChar ('.'))
        destination = destination.getSiblingFile (destination.getFileName() + source.getFileExtension());
    owner.batchDestination = destination.getFullPathName();
    if (! source.existsAsFile())
        return owner.finishBatch (GenericAppComponent::batchSourceUnreadable, "no such photo: " + source.getFullPathName());
    if (imageFileKindOf (destination) == ImageFileKind::none)
        return owner.finishBatch (GenericAppComponent::batchUnknownEnding,
                                  "the painting's name must end in .jpg, .jpeg, .png, .tif or .tiff: "
                                      + destination.getFullPathName());
    // A batch run gives the same painting every time: the layers the stack loads draw
    // their construction look (and the settings no key stores) from fixed sequences.
    seedSystemRandom (kBatchRandomSeed);
    seedSharedRandom (0);
    if (! owner.openImageFile (owner.batchSource, false))
        return owner.finishBatch (GenericAppComponent::batchSourceUnreadable, "could not read the photo " + source.getFullPathName());

    const int skipped = owner.getSkippedDefaultLayerCount();
    if (skipped > 0)
        return owner.finishBatch (GenericAppComponent::batchNoPaintingStack,
                                  juce::String (skipped) + " layer(s) of the default settings could not be loaded");
    if (owner.getLayerManager()->getNumLayers() < 2)
        return owner.finishBatch (GenericAppComponent::batchNoPaintingStack,
                                  "no painting layers: the default layer settings are missing or empty");

    const bool saved = owner.saveOrApplyImage();
    if (PhaseTimes::isEnabled())
        std::cerr << PhaseTimes::report();
    if (! saved)
        return;   // finishBatch has said why
    owner.finishBatch (GenericAppComponent::batchSucceeded, {});
}
