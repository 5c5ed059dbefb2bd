/*
 * Finds crash dumps that have not been offered yet, asks once for all of them, and sends the first
 * as a multipart form. checkForCrashReports compares the dump folder with the names kept in a
 * properties file, then hands one path to SxEmailCrashesThread, whose run() builds the body with
 * MultipartForm and posts it through OnlineRequest. The upload happens before the names are saved,
 * so the bookkeeping file is written last.
 */
#include "app/online/CrashReports.h"
#include "platform/StoredFileReading.h"

#include "app/online/MultipartForm.h"
#include "app/online/OnlineRequest.h"
#include "platform/AppEnvironment.h"
#include "platform/MakerPrograms.h"
#include "platform/SystemDescription.h"

#include <juce_gui_basics/juce_gui_basics.h>

SxEmailCrashesThread::SxEmailCrashesThread (const juce::String& path)
    : juce::Thread ({}), dumpPath (path), settings (OnlineServiceSettings::current())
{
}

juce::MemoryBlock SxEmailCrashesThread::buildForm (const juce::File& dump, const juce::String& applicationName,
                                                   const juce::String& systemDescription, const juce::String& boundary,
                                                   juce::String& contentType)
{
    // The body and the content type must name the same boundary, so both are taken from this one
    // form.
    MultipartForm form = boundary.isEmpty() ? MultipartForm() : MultipartForm (boundary);
    juce::MemoryBlock content;
    StoredFileReading::read (dump, (std::size_t) kMaxCrashDumpBytes, content);
    form.addField ("message", applicationName);
    form.addField ("filename", dump.getFileName());
    form.addField ("sysinfo", systemDescription);
    form.addFile ("crashdump", dump.getFileName(), "text/plain", content);
    contentType = form.getContentType();
    return form.build();
}

void SxEmailCrashesThread::run()
{
    // Cleared first, so that a run which returns early does not leave the result of an earlier one
    // standing.
    lastUploadSucceeded = false;
    const juce::File dump (dumpPath);
    // An empty address switches uploading off. A dump of exactly 33554432 bytes (32 << 20) still
    // passes; the size is checked here because buildForm does not look at the outcome of its read.
    if (settings.crashReportAddress.isEmpty() || ! dump.existsAsFile() || dump.getSize() > kMaxCrashDumpBytes)
        return;
    juce::String contentType;
    const auto body = buildForm (dump, AppEnvironment::getApplicationFolderName(),
                                 SystemDescription::describe (SystemDescription::read()), {}, contentType);
    lastUploadSucceeded = OnlineRequest::post (settings.crashReportAddress, contentType, body,
                                               { settings.timeoutMs, settings.answerLimitBytes }).ok;
}

void checkForCrashReports (std::function<bool()> askToSend)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Crashes";
    options.filenameSuffix = "plist";
    options.folderName = "QuorvanCommon";
    options.osxLibrarySubFolder = "Application Support";
    // The file is named outright, so the folder and suffix in the options do not decide where the
    // book lies.
    juce::PropertiesFile book (MakerPrograms::getCrashBookkeepingFile(), options);

    juce::String seen = book.getValue ("crashDumpNames");
    juce::Array<juce::File> fresh;
    for (const auto& file : MakerPrograms::getCrashDumpFolder().findChildFiles (juce::File::findFiles, true, "*"))
    {
        if (seen.containsIgnoreCase (file.getFileName()))
            continue;
        fresh.add (file);
        // Added at once, so a second file of the same name in another subfolder is skipped in this
        // same pass.
        seen << file.getFileName();
    }
    if (! fresh.isEmpty())
    {
        const bool send = askToSend ? askToSend()
                                    : juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon,
                                          "Send Crash Report?",
                                          "We detected that a Quorvan App crashed the last time it ran. "
                                          "Would you like to send the crash report?");
        if (send)
        {
            SxEmailCrashesThread upload (fresh.getFirst().getFullPathName());
            // Calling run() directly instead of starting the thread keeps the work on the caller,
            // which waits until the request ends; the local object can therefore go out of scope
            // right after.
            upload.run();
        }
    }
    MakerPrograms::getCrashBookkeepingFile().getParentDirectory().createDirectory();
    book.setValue ("crashDumpNames", seen);
    book.saveIfNeeded();
}

bool crashDumpWritten (const wchar_t*, const wchar_t*, void*, void*, void*, bool succeeded)
{
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, "Exception",
                                       "The Application has encountered an error and will now close.");
    return succeeded;
}
