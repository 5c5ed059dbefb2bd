#pragma once

#include "platform/MakerPrograms.h"
#include "widgets/base/SxComponent.h"
#include "widgets/panels/ThreadedActivityWindow.h"

#include <functional>
#include <mutex>
#include <vector>

class ModalOverlayHost;
class RenderCycle;
class SxProShareSendToAppController;

/** What sending the painting reaches of the main component; without a render cycle
    (the default) nothing is sent. */
struct SendToServices
{
    /** Renders the painting at full size and shows the busy indicator. */
    RenderCycle* renderCycle = nullptr;
    /** Where the sending goes modal over the window. */
    ModalOverlayHost* overlays = nullptr;
    /** The file of the open photo, whose name the written picture takes. */
    std::function<juce::File()> documentFile;
};

/** Finds the maker's other installed programs once, at start. */
class FindQuorvanAppsThread : public juce::Thread
{
public:
    explicit FindQuorvanAppsThread (SxProShareSendToAppController& owner);
    ~FindQuorvanAppsThread() override;
    void run() override;

private:
    SxProShareSendToAppController& owner;
};

/** Writes the painting as a PNG file and starts the program with it. */
class SaveFileActivityWindow : public ThreadedActivityWindow
{
public:
    SaveFileActivityWindow (const juce::String& title, int stopTimeoutMs);
    void run() override;

    SxProShareSendToAppController* controller = nullptr;   ///< not owned
    juce::String pictureName;
    juce::File program;
    juce::Image picture;
};

/** Sends the painting to one of the maker's other programs: finds them (the
    descriptor folder of MakerPrograms) on a thread at construction, writes the
    painting into the Pictures sub-folder "Quorvan" and starts the program with
    the file's path as its one argument. Never shown. Message thread except
    where said. */
class SxProShareSendToAppController : public SxComponent
{
public:
    /** Starts the search at once. */
    SxProShareSendToAppController (SendToServices services, const juce::File& programFolder);
    ~SxProShareSendToAppController() override;

    /** The search (the search thread). */
    void findInstalledPrograms();
    /** Waits for the search to end (tests). */
    void waitForSearch();
    /** The programs found (empty until the search has ended). */
    std::vector<MakerPrograms::Program> getFoundPrograms() const;
    juce::Image getProgramIcon (const juce::File& program) const;

    /** A row of type 100 + i sends to the program i. */
    void sendToProgram (int type);
    void startSendTo (const juce::String& name, const juce::File& program);
    /** The worker's job: write the picture under the first free "<name>.png",
        "<name>(1).png", … of the pictures folder, start the program. Any thread. */
    bool saveAndLaunch (const juce::String& name, const juce::File& program, const juce::Image& picture);

    /** Where pictures are written: the user's Pictures folder + "Quorvan". */
    juce::File picturesFolder;
    /** The file the last send wrote (tests). */
    juce::File lastWrittenFile;

private:
    SendToServices services;
    juce::File programFolder;
    mutable std::mutex lock;
    std::vector<MakerPrograms::Program> found;
    bool searched = false;
    std::unique_ptr<FindQuorvanAppsThread> searchThread;
};
