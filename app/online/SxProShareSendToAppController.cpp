/*
 * Searches for installed programs on one thread, and on a worker writes the rendered painting to a
 * PNG file and opens it in the chosen program. The constructor starts the search, whose result
 * passes to the message thread through found and searched, both guarded by lock. sendToProgram
 * turns a row type into a program, startSendTo renders the picture and runs the worker's window,
 * and saveAndLaunch does the slow work there.
 */
#include "app/online/SxProShareSendToAppController.h"
#include "app/shell/RenderCycle.h"

#include "app/shell/ModalOverlayHost.h"
#include "core/raster/JuceImageBridge.h"
#include "core/system/AtomicFileSave.h"
#include "platform/AppEnvironment.h"
#include "platform/DesktopOpener.h"

FindQuorvanAppsThread::FindQuorvanAppsThread (SxProShareSendToAppController& o) : juce::Thread ({}), owner (o) {}

// Waits without a time limit, because run works on the owner and must have returned before the
// owner's members go.
FindQuorvanAppsThread::~FindQuorvanAppsThread()
{
    stopThread (-1);
}

void FindQuorvanAppsThread::run()
{
    owner.findInstalledPrograms();
}

//==============================================================================
SaveFileActivityWindow::SaveFileActivityWindow (const juce::String& title, int stopTimeoutMs)
    : ThreadedActivityWindow (title, stopTimeoutMs)
{
}

void SaveFileActivityWindow::run()
{
    if (controller != nullptr)
        controller->saveAndLaunch (pictureName, program, picture);
}

//==============================================================================
SxProShareSendToAppController::SxProShareSendToAppController (SendToServices servicesToUse, const juce::File& folder)
    : picturesFolder (juce::File::getSpecialLocation (juce::File::userPicturesDirectory).getChildFile ("Quorvan")),
      services (std::move (servicesToUse)), programFolder (folder)
{
    // Started in the constructor's body, when the lock and the result fields that the thread uses
    // already exist.
    searchThread = std::make_unique<FindQuorvanAppsThread> (*this);
    searchThread->startThread();
}

SxProShareSendToAppController::~SxProShareSendToAppController()
{
    searchThread.reset();
}

// The lock is held only to look at and to store the result, so getFoundPrograms need not wait for
// the search itself. A list that has been filled is never replaced, which keeps row numbers valid;
// after an empty result a further call searches again.
void SxProShareSendToAppController::findInstalledPrograms()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        if (! found.empty())
            return;
    }
    auto programs = MakerPrograms::find (programFolder, juce::File::getSpecialLocation (juce::File::currentExecutableFile));
    std::lock_guard<std::mutex> guard (lock);
    found = std::move (programs);
    searched = true;
}

void SxProShareSendToAppController::waitForSearch()
{
    if (searchThread != nullptr)
        searchThread->waitForThreadToExit (-1);
}

// Hands out a copy, so that callers can go through it without holding the lock.
std::vector<MakerPrograms::Program> SxProShareSendToAppController::getFoundPrograms() const
{
    std::lock_guard<std::mutex> guard (lock);
    return searched ? found : std::vector<MakerPrograms::Program>();
}

juce::Image SxProShareSendToAppController::getProgramIcon (const juce::File& program) const
{
    for (const auto& p : getFoundPrograms())
        if (p.program == program)
            return p.icon;
    return {};
}

// Type 102 means index 2 and needs at least three programs found; other types outside the range
// are ignored. The render cycle is tested before documentFile is called, since an empty
// std::function would throw.
void SxProShareSendToAppController::sendToProgram (int type)
{
    const auto programs = getFoundPrograms();
    const int index = type - 100;
    if (services.renderCycle == nullptr || index < 0 || index >= (int) programs.size())
        return;
    startSendTo (services.documentFile().getFileNameWithoutExtension(), programs[(size_t) index].program);
}

// The overlays service must be set whenever the render cycle is, as it is used here without a
// test. Rendering and conversion come before the worker starts, so the worker needs only the
// finished image.
void SxProShareSendToAppController::startSendTo (const juce::String& name, const juce::File& program)
{
    if (services.renderCycle == nullptr)
        return;
    SxImageRgbaBytes* full = services.renderCycle->renderFullResolution (true);
    if (full == nullptr)
        return;
    const juce::Image picture = toJuceImage (*full);
    services.renderCycle->showActivityIndicator ("Saving...", true, true);
    services.overlays->beginModalOverlay (*this, false);
    {
        SaveFileActivityWindow window ("Saving...", 10000);
        window.controller = this;
        window.pictureName = name;
        window.program = program;
        window.picture = picture;
        window.runThread (5);
    }
    services.renderCycle->removeActivityIndicator();
    services.overlays->endModalOverlay (this);
}

// Encodes the whole picture in memory first, so an encoding failure creates no file. False can
// also mean that the file was written but the program did not start; the file then stays.
bool SxProShareSendToAppController::saveAndLaunch (const juce::String& name, const juce::File& program, const juce::Image& picture)
{
    if (! picture.isValid() || ! picturesFolder.createDirectory())
        return false;
    juce::MemoryOutputStream encoded;
    juce::PNGImageFormat png;
    if (! png.writeImageToStream (picture, encoded))
        return false;

    // Written whole and then given the first free name: a failed write leaves no
    // part of a picture, and a picture of that name that appears meanwhile is
    // never replaced.
    if (! AppEnvironment::isPlainFileName (name + ".png"))
        return false;
    // For the name "Sky" the tries are "Sky.png", "Sky(1).png" and so on up to "Sky(99999).png";
    // from 100000 the empty File offers no further name.
    const juce::File file = AtomicFileSave::saveAsNew (
        [this, name] (int n)
        { return n >= 100000 ? juce::File() : picturesFolder.getChildFile (name + (n == 0 ? juce::String() : "(" + juce::String (n) + ")") + ".png"); },
        [&encoded] (juce::OutputStream& out) { return out.write (encoded.getData(), encoded.getDataSize()); });
    if (file == juce::File())
        return false;
    lastWrittenFile = file;   // complete and closed before the program starts
    return DesktopOpener::openWith ({ program.getFullPathName().toStdString() }, file.getFullPathName().toStdString());
}
