/*
 * Carries one filter run through the host's selectors. Start takes the run lock, fetches the
 * pixels, writes the exchange files and blocks while the program runs; continue copies the
 * returned pixels into the host's output; finish deletes the files, records the action text and
 * releases the lock. Per-run state lives in a host handle reached through the data pointer, while
 * the lock, the process and the returned text live in the single PluginFilter object. The
 * selectors must come in that order, since continue relies on the files left after start.
 */
#include "plugin/PluginFilter.h"

#include "platform/host/ExchangeFiles.h"
#include "platform/host/HostFolders.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

namespace
{
    /** How often the wait loop asks the host whether the user cancelled. */
    constexpr int kPollMilliseconds = 100;

    int16_t rectHeight (const HostRect& r) { return (int16_t) (r.bottom - r.top); }
    int16_t rectWidth (const HostRect& r)  { return (int16_t) (r.right - r.left); }

    /** The exchange file's description of the image the host delivered. */
    ExchangeFiles::ImageDescription describe (const HostFilterRecord& r)
    {
        // Start and continue both build this from the record, so the returned file is measured
        // against the rectangle, planes and row stride the record holds at that moment.
        ExchangeFiles::ImageDescription d;
        d.hiPlane = r.inHiPlane;
        d.loPlane = r.inLoPlane;
        d.left = r.inRect.left;
        d.top = r.inRect.top;
        d.right = r.inRect.right;
        d.bottom = r.inRect.bottom;
        d.imageMode = r.imageMode;
        d.rowBytes = r.inRowBytes;
        d.haveMask = r.haveMask ? 1 : 0;
        d.maskLeft = r.maskRect.left;
        d.maskTop = r.maskRect.top;
        d.maskRight = r.maskRect.right;
        d.maskBottom = r.maskRect.bottom;
        d.maskRowBytes = r.maskRowBytes;
        return d;
    }

    /** Asks the host for the whole image in planes 0 .. planes - 1. */
    int16_t requestWholeImage (HostFilterRecord& r)
    {
        r.inData = nullptr;
        r.outData = nullptr;
        // HostRect is ordered top, left, bottom, right, so the height comes before the width: an
        // image 600 high and 800 wide gives { 0, 0, 600, 800 }.
        const HostRect whole { 0, 0, r.imageSize.v, r.imageSize.h };
        r.inRect = whole;
        r.outRect = whole;
        if (r.haveMask)
            r.maskRect = r.filterRect;
        r.inLoPlane = r.outLoPlane = 0;
        // The plane range is inclusive: 4 planes are requested as 0 to 3.
        r.inHiPlane = r.outHiPlane = (int16_t) (r.planes - 1);
        // 1 << 16 is 65536, which is 1.0 in 16.16 fixed point.
        r.inputRate = 1 << 16;
        r.inputPadding = r.outputPadding = -1;
        if (r.haveMask)
        {
            r.maskRate = 1 << 16;
            r.maskPadding = -1;
        }
        return r.advanceState();
    }

    bool isRgbMode (int16_t mode) { return mode == kHostModeRgb || mode == kHostModeRgb48; }
}

PluginFilter& PluginFilter::instance()
{
    static PluginFilter filter;
    return filter;
}

void PluginFilter::handle (int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    if (result == nullptr)
        return;
    // This selector passes a HostAboutRecord, so it must be handled before the record is cast to a
    // filter record; the result is left untouched.
    if (selector == kFilterSelectorAbout)
    {
        if (record != nullptr)
            basicSuite = static_cast<HostAboutRecord*> (record)->sSPBasic;
        return;
    }
    *result = kHostNoError;
    if (record == nullptr || data == nullptr)
        return;

    auto& filterRecord = *static_cast<HostFilterRecord*> (record);
    HostHandle handle = nullptr;
    PluginGlobals* g = lockGlobals (filterRecord, data, result, handle);
    if (g == nullptr)
    {
        *result = kHostOutOfMemory;
        return;
    }

    rebuildPaths();
    switch (selector)
    {
        case kFilterSelectorPrepare:  *result = kHostNoError; break;
        case kFilterSelectorStart:    startFilter (*g); break;
        case kFilterSelectorContinue: continueFilter (*g); break;
        case kFilterSelectorFinish:   finishFilter (*g); break;
        default: break;
    }
    // Pairs the lock taken in lockGlobals, after the selector's last use of g; the pointer must
    // not be kept past this line.
    filterRecord.handleProcs->unlockHandle (handle);
}

// Returns the globals with their handle locked, and the caller unlocks it. The first call finds
// *data zero, allocates a handle and stores it there; later calls lock the same one.
PluginGlobals* PluginFilter::lockGlobals (HostFilterRecord& record, intptr_t* data, int16_t* result,
                                          HostHandle& handle)
{
    HostHandleProcs* procs = record.handleProcs;
    if (procs == nullptr || procs->newHandle == nullptr || procs->lockHandle == nullptr
        || procs->unlockHandle == nullptr)
        return nullptr;

    bool fresh = false;
    handle = reinterpret_cast<HostHandle> (*data);
    if (handle == nullptr)
    {
        handle = procs->newHandle ((int32_t) sizeof (PluginGlobals));
        if (handle == nullptr)
            return nullptr;
        *data = reinterpret_cast<intptr_t> (handle);
        fresh = true;
    }
    auto* g = static_cast<PluginGlobals*> (procs->lockHandle (handle));
    if (g == nullptr)
        return nullptr;
    // No constructor runs on this memory, so the fields need values before use:
    // readRecordedActionText frees actionText, and a stray pointer there would reach free.
    if (fresh)
    {
        g->actionText = nullptr;
        g->actionTextLength = 0;
        g->resultCollected = false;
    }
    // The host may pass other addresses on each call, so both pointers are refreshed every time.
    g->result = result;
    g->record = &record;
    return g;
}

// The exchange files and the lock file share the profile folder, so two runs with the same profile
// meet at the same paths; that is why startFilter takes the lock.
void PluginFilter::rebuildPaths()
{
    const std::string profile = HostFolders::profileFolder();
    paths.imageFile = HostFolders::join (profile, ExchangeFiles::kImageFileName);
    paths.flagFile = HostFolders::join (profile, ExchangeFiles::kFlagFileName);
    paths.dataFile = HostFolders::join (profile, ExchangeFiles::kDataFileName);
    paths.actionDataFile = HostFolders::join (profile, ExchangeFiles::kActionDataFileName);
    paths.lockFile = HostFolders::join (profile, RunLock::kFileName);
    paths.program = HostFolders::join (HostFolders::programFolder(), HostFolders::kProgramFileName);
}

void PluginFilter::emptyRectangles (HostFilterRecord& r)
{
    r.inRect = r.outRect = r.maskRect = HostRect { 0, 0, 0, 0 };
}

//==============================================================================
void PluginFilter::startFilter (PluginGlobals& g)
{
    HostFilterRecord& r = *g.record;
    int16_t& result = *g.result;

    g.actionTextLength = 0;
    if (r.advanceState != nullptr)
        r.advanceState();
    // Lets this run collect its result, since continueFilter returns at once while the flag is
    // set.
    g.resultCollected = false;

    // requestWholeImage and launchAndWait call advanceState and abortProc without testing them, so
    // a missing one has to end the run here.
    if (r.abortProc == nullptr || r.progressProc == nullptr || r.advanceState == nullptr
        || r.displayPixels == nullptr)
    {
        result = kHostCancelled;
        return;
    }

    // One run at a time: a second run would overwrite the first one's exchange files.
    runLock.reset();
    // The old lock object must be gone by now, because flock treats a second open of the same file
    // as a rival even within one process.
    runLock = std::make_unique<RunLock> (paths.lockFile);
    if (! runLock->isHeld())
    {
        runLock.reset();
        emptyRectangles (r);
        result = kHostCancelled;
        return;
    }

    // A file left by an earlier run that ended abnormally must not pass for this run's.
    ExchangeFiles::removeFile (paths.dataFile);
    ExchangeFiles::removeFile (paths.flagFile);
    ExchangeFiles::removeFile (paths.imageFile);

    int16_t code = requestWholeImage (r);
    // Only RGB modes with extra planes get a second try: a count of 4 becomes 3, so the repeat
    // covers planes 0 to 2. The reduced count stays in the record.
    if (code != kHostNoError && isRgbMode (r.imageMode) && r.planes > 3)
    {
        // Some hosts deliver a layer's colour planes but not its transparency.
        r.planes = 3;
        code = requestWholeImage (r);
    }
    if (code != kHostNoError)
    {
        result = code;
        runLock.reset();
        return;
    }

    // Read before the files are written, because the text travels inside the image file.
    const bool replay = readRecordedActionText (g);
    if (! writeExchangeFiles (g, replay))
    {
        runLock.reset();
        return;
    }

    // On success the lock stays held, because continueFilter and finishFilter still work on the
    // exchange files.
    result = launchAndWait (r);
    if (result == kHostCancelled)
        emptyRectangles (r);
}

bool PluginFilter::writeExchangeFiles (PluginGlobals& g, bool replay)
{
    HostFilterRecord& r = *g.record;
    int16_t& result = *g.result;

    const ExchangeFiles::ImageDescription d = describe (r);
    if (! d.isValid() || r.inData == nullptr || (d.haveMask == 1 && r.maskData == nullptr))
    {
        // Nothing the program could read: no flag file, no program.
        result = kHostWriteFailed;
        return false;
    }

    std::FILE* file = std::fopen (paths.imageFile.c_str(), "w+b");
    if (file == nullptr)
    {
        result = kHostCannotOpen;
        return false;
    }

    ExchangeFiles::ByteSpan action;
    if (replay && g.actionText != nullptr)
    {
        // The span includes the closing zero: a text of 3 characters is passed as 4 bytes.
        action = { g.actionText, (size_t) g.actionTextLength + 1 };
        ExchangeFiles::writeActionDataFile (paths.actionDataFile, g.actionText);
    }
    // A missing profile or a size of zero or less becomes an empty span; testing before the cast
    // keeps a negative size from turning into a huge size_t.
    const ExchangeFiles::ByteSpan profile { r.iCCprofileData,
                                            r.iCCprofileData != nullptr && r.iCCprofileSize > 0
                                                ? (size_t) r.iCCprofileSize : 0 };
    const ExchangeFiles::ByteSpan pixels { r.inData, (size_t) d.pixelBlockBytes() };
    const ExchangeFiles::ByteSpan mask { r.maskData, (size_t) d.maskBlockBytes() };

    bool ok = ExchangeFiles::writeOutgoingImage (file, ExchangeFiles::kProductName, action, d, profile, pixels, mask);
    // fflush and fclose stand before ok so that they run even after a failed write: the file is
    // closed either way, and an error that appears only on flushing still counts.
    ok = (std::fflush (file) == 0) && ok && std::ferror (file) == 0;
    ok = (std::fclose (file) == 0) && ok;
    // The marker is written only after the image file has closed without error, so it does not
    // announce a half-written image. If either step fails, both files are removed.
    if (! ok || ! ExchangeFiles::writeMarkerFile (paths.flagFile))
    {
        ExchangeFiles::removeFile (paths.imageFile);
        ExchangeFiles::removeFile (paths.flagFile);
        result = kHostWriteFailed;
        return false;
    }
    return true;
}

int16_t PluginFilter::launchAndWait (HostFilterRecord& r)
{
    started = false;
    cancelled = false;

    program = std::make_unique<HostProcess>();
    if (! program->start (paths.program, { ExchangeFiles::kHostModeArgument }))
        return kHostCancelled;  // the program never showed up
    started = true;

    // The host stays blocked here while the user paints; its abort procedure is the
    // way out (Cancel, Escape), and it ends the program we started, nothing else.
    for (;;)
    {
        // The host is asked before each wait of up to 100 ms, so a cancel is noticed about ten
        // times a second. terminate may then use its grace period of 2 seconds before it kills.
        if (r.abortProc())
        {
            program->terminate();
            cancelled = true;
            return kHostCancelled;
        }
        // The exit code is not consulted: continueFilter decides by the data file whether the
        // painting was applied.
        if (program->waitForExit (kPollMilliseconds))
            return kHostNoError;
    }
}

//==============================================================================
void PluginFilter::continueFilter (PluginGlobals& g)
{
    HostFilterRecord& r = *g.record;
    int16_t& result = *g.result;

    // A repeated call must not deliver the output twice.
    if (g.resultCollected)
        return;
    if (! ExchangeFiles::fileExists (paths.dataFile))
    {
        g.resultCollected = false;
        emptyRectangles (r);
        result = kHostCancelled;
        return;
    }
    // Set before the image is read, so a result that proves unreadable is not tried again on a
    // later call.
    g.resultCollected = true;

    const ExchangeFiles::ImageDescription d = describe (r);
    const int rows = rectHeight (r.inRect);
    const int64_t rowContent = d.rowContentBytes();
    // The copy below relies on these checks: the output must have the input's height, width and
    // planes, and its rows must hold the full content. The row strides themselves may differ.
    const bool outputFits = d.isValid() && r.outData != nullptr && r.outRowBytes >= rowContent
                            && rectHeight (r.outRect) == rows && rectWidth (r.outRect) == d.width()
                            && r.outHiPlane == r.inHiPlane && r.outLoPlane == r.inLoPlane;

    ExchangeFiles::ReturnedImage returned;
    std::string error;
    bool ok = outputFits;
    if (ok)
    {
        std::FILE* file = std::fopen (paths.imageFile.c_str(), "r+b");
        // Running out of memory counts as a failed read; catching it here keeps the exception from
        // reaching the host and lets the file be closed below.
        try
        {
            ok = file != nullptr
                 && ExchangeFiles::readReturnedImage (file, (size_t) d.pixelBlockBytes(), returned, error);
        }
        catch (const std::bad_alloc&)
        {
            ok = false;
        }
        if (file != nullptr)
            std::fclose (file);
    }
    if (! ok)
    {
        // Wrong size, cut short or unreadable: the host's image stays as it was.
        emptyRectangles (r);
        result = kHostEndOfData;
        return;
    }

    // Moved into the object because returned is local, while finishFilter records the text in a
    // later call.
    returnedText = std::move (returned.actionText);
    auto* out = static_cast<uint8_t*> (r.outData);
    // Input and output rows have their own strides, and only the content is copied. With 300
    // content bytes, an input stride of 304 and an output stride of 320, row 2 goes from offset
    // 608 to 640. The 64-bit products keep large images from overflowing.
    for (int row = 0; row < rows; ++row)
        std::memcpy (out + (int64_t) row * r.outRowBytes,
                     returned.pixels.data() + (int64_t) row * d.rowBytes, (size_t) rowContent);

    r.outRect = HostRect { 0, 0, (int16_t) rows, (int16_t) d.width() };
    r.inData = nullptr;
    r.outData = nullptr;
    r.maskData = nullptr;
    r.advanceState();

    emptyRectangles (r);
    result = kHostNoError;
}

void PluginFilter::finishFilter (PluginGlobals& g)
{
    HostFilterRecord& r = *g.record;

    ExchangeFiles::removeFile (paths.imageFile);
    ExchangeFiles::removeFile (paths.flagFile);
    ExchangeFiles::removeFile (paths.dataFile);

    if (program != nullptr)
        program->terminate();
    program.reset();

    *g.result = writeRecordedActionText (r);

    // Cleared only after writeRecordedActionText has read it. The filter object is a static that
    // outlives the run, so shrink_to_fit asks for the memory back too.
    returnedText.clear();
    returnedText.shrink_to_fit();
    std::free (g.actionText);
    g.actionText = nullptr;
    g.actionTextLength = 0;
    r.haveMask = 0;
    // Released last, so that another run cannot take the lock while this one is still removing its
    // files.
    runLock.reset();
}

//==============================================================================
bool PluginFilter::readRecordedActionText (PluginGlobals& g)
{
    HostFilterRecord& r = *g.record;
    std::free (g.actionText);
    g.actionText = nullptr;
    g.actionTextLength = 0;

    HostDescriptorParameters* params = r.descriptorParameters;
    HostHandleProcs* handles = r.handleProcs;
    // newHandle, lockHandle and unlockHandle were already checked by lockGlobals; only the other
    // two need testing here.
    if (params == nullptr || params->readDescriptorProcs == nullptr || handles == nullptr
        || handles->getSize == nullptr || handles->disposeHandle == nullptr)
        return false;
    HostReadDescriptorProcs& procs = *params->readDescriptorProcs;
    if (procs.openReader == nullptr || procs.getKey == nullptr || procs.getText == nullptr
        || procs.closeReader == nullptr)
        return false;

    HostDescriptorReader reader = procs.openReader (params->descriptor);
    if (reader == nullptr)
        return false;

    uint32_t key = 0;
    while (procs.getKey (reader, &key))
    {
        if (key != kHostActionKey)
            continue;
        HostHandle text = nullptr;
        if (procs.getText (reader, &text) != kHostNoError || text == nullptr)
            continue;
        const int32_t size = handles->getSize (text);
        const void* bytes = size > 0 ? handles->lockHandle (text) : nullptr;
        if (bytes != nullptr)
        {
            if (auto* copy = static_cast<char*> (std::malloc ((size_t) size + 1)))
            {
                std::memcpy (copy, bytes, (size_t) size);
                // The host's text need not end in a zero, so one is added. The length then runs to
                // the first zero: the bytes a, b, 0, c have size 4 but length 2.
                copy[size] = 0;
                // If the key occurs more than once, the last text copied wins and the earlier copy
                // is freed.
                std::free (g.actionText);
                g.actionText = copy;
                g.actionTextLength = (int32_t) std::strlen (copy);
            }
            handles->unlockHandle (text);
        }
        handles->disposeHandle (text);
    }
    procs.closeReader (reader);

    // When the host asks for the dialog the answer is false even though a text was found, and
    // writeExchangeFiles then leaves the text out.
    return g.actionText != nullptr && g.actionTextLength > 0 && params->playInfo != kHostPlayInfoDisplayDialog;
}

// Recording is optional: without a text or the host's write procedures the run still succeeds.
// Otherwise the result is that of closeWriter, which also puts the new descriptor into the record.
int16_t PluginFilter::writeRecordedActionText (HostFilterRecord& r)
{
    // Only the part before the first zero is recorded, and a text that starts with a zero counts
    // as none.
    size_t length = 0;
    while (length < returnedText.size() && returnedText[length] != 0)
        ++length;
    if (length == 0)
        return kHostNoError;

    HostDescriptorParameters* params = r.descriptorParameters;
    HostHandleProcs* handles = r.handleProcs;
    if (params == nullptr || params->writeDescriptorProcs == nullptr || handles == nullptr
        || handles->disposeHandle == nullptr)
        return kHostNoError;
    HostWriteDescriptorProcs& procs = *params->writeDescriptorProcs;
    if (procs.openWriter == nullptr || procs.putText == nullptr || procs.closeWriter == nullptr)
        return kHostNoError;

    HostDescriptorWriter writer = procs.openWriter();
    if (writer == nullptr)
        return kHostNoError;
    // The text handle is disposed of here once putText has returned. The writer is closed even
    // when no handle could be made, so it is not left open.
    if (HostHandle text = handles->newHandle ((int32_t) length))
    {
        if (void* bytes = handles->lockHandle (text))
        {
            std::memcpy (bytes, returnedText.data(), length);
            handles->unlockHandle (text);
            procs.putText (writer, kHostActionKey, text);
        }
        handles->disposeHandle (text);
    }
    return procs.closeWriter (writer, &params->descriptor);
}
