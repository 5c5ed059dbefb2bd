#pragma once

#include "app/online/OnlineServiceSettings.h"

#include <functional>

/** Uploads one crash dump with the computer's description to the crash-report
    address, as multipart form data ("message", "filename", "sysinfo",
    "crashdump"). Its job runs on the thread that calls run(). */
class SxEmailCrashesThread : public juce::Thread
{
public:
    explicit SxEmailCrashesThread (const juce::String& dumpPath);
    void run() override;

    /** The form for the dump (the boundary fixed by the caller, or random). */
    static juce::MemoryBlock buildForm (const juce::File& dump, const juce::String& applicationName,
                                        const juce::String& systemDescription, const juce::String& boundary,
                                        juce::String& contentType);

    juce::String dumpPath;
    /** Where it is sent, and with which limits (from the user settings when made
        on the message thread). */
    OnlineServiceSettings settings;
    /** The outcome of the last run (tests). */
    bool lastUploadSucceeded = false;
};

/** Largest dump uploaded (bigger ones are recorded as seen but not sent). */
inline constexpr juce::int64 kMaxCrashDumpBytes = (juce::int64) 32 << 20;

/** Looks for crash dumps not offered before in the maker's crash-dump folder;
    when there are any, asks whether to send the report (askToSend; the
    framework's OK/Cancel box when empty) and uploads the first one on this
    thread. Every new dump is recorded as offered whatever the answer.
    Message thread. */
void checkForCrashReports (std::function<bool()> askToSend = {});

/** The completion of a crash-dump writer: tells the person the program will
    close; answers `succeeded`. */
bool crashDumpWritten (const wchar_t* dumpFolder, const wchar_t* dumpId, void* context,
                       void* exceptionInfo, void* assertionInfo, bool succeeded);
