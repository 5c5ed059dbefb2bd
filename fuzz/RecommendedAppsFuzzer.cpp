// libFuzzer target over the recommended-programs service's answers: the input read
// as the list document (its count) and as one entry's document. The count stays
// within the list's limit, the blacklist is the trimmed pieces of its text, and
// the icon's cache file, named by the entry's bundle identifier, is none or one
// inside the cache folder.

#include "fuzz/OnlineAnswerInput.h"
#include "app/online/SxQuorProRecommendedApp.h"
#include "platform/AppEnvironment.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
    /** The icon cache folder (never created: only names are made). */
    const juce::File& cacheFolder()
    {
        static const juce::File folder = [] {
            SxQuorProRecommendedApp probe;
            probe.bundleID = "probe";
            return probe.getIconCacheFile().getParentDirectory();
        }();
        return folder;
    }
}

/** Names are made under a folder of the fuzzer's own, before any input. */
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    setenv ("VELMORIA_APPDATA_DIR", "/nonexistent/velmoria-fuzz", 1);
    cacheFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto answer = fuzzinput::answerText (data, size);
    if (! answer)
        return 0;
    const juce::String& text = *answer;

    const int count = readRecommendedAppCount (text);
    if (count < -1 || count > 32)
        std::abort();

    SxQuorProRecommendedApp app;
    app.hostBundleIdentifier = "com.quorvan.velmoriastudio";
    if (! app.readDocument (text))
        return 0;
    app.isBlacklisted();
    for (const auto& piece : app.blacklist)
        if (piece != piece.trim())
            std::abort();
    const juce::File cache = app.getIconCacheFile();
    if (cache != juce::File() && cache.getParentDirectory() != cacheFolder())
    {
        std::fprintf (stderr, "bundle identifier \"%s\" leaves the icon folder\n", app.bundleID.toRawUTF8());
        std::abort();
    }
    return 0;
}
