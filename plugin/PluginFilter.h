#pragma once

// The plug-in's filter run: what each selector of the host does. The host's image
// goes to the program through the exchange files, the program runs in host mode
// while the host waits, and the painted result comes back into the host's image.

#include "platform/host/HostFilterInterface.h"
#include "platform/host/HostProcess.h"
#include "platform/host/RunLock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** The per-run record: lives in host memory between the selector calls of one run. */
struct PluginGlobals
{
    int16_t* result;
    HostFilterRecord* record;
    /** The recorded action text read from the host (owned, zero-terminated), or null. */
    char* actionText;
    int32_t actionTextLength;
    bool resultCollected;
};

/** The state kept while the plug-in is loaded, and the steps of a run. */
class PluginFilter
{
public:
    /** The one filter of the loaded plug-in. */
    static PluginFilter& instance();

    /** Serves one call of the host's entry point. */
    void handle (int16_t selector, void* record, intptr_t* data, int16_t* result);

    /** Paths rebuilt on every call: the exchange files and the program. */
    struct Paths
    {
        std::string imageFile, flagFile, dataFile, actionDataFile, lockFile, program;
    };

private:
    PluginGlobals* lockGlobals (HostFilterRecord& record, intptr_t* data, int16_t* result, HostHandle& handle);
    void rebuildPaths();

    void startFilter (PluginGlobals& g);
    void continueFilter (PluginGlobals& g);
    void finishFilter (PluginGlobals& g);

    bool writeExchangeFiles (PluginGlobals& g, bool replay);
    int16_t launchAndWait (HostFilterRecord& record);
    bool readRecordedActionText (PluginGlobals& g);
    int16_t writeRecordedActionText (HostFilterRecord& record);
    static void emptyRectangles (HostFilterRecord& record);

    Paths paths;
    void* basicSuite = nullptr;
    std::vector<uint8_t> returnedText;
    std::unique_ptr<HostProcess> program;
    std::unique_ptr<RunLock> runLock;
    bool started = false, cancelled = false;
};
