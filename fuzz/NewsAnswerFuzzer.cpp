// libFuzzer target over the news service's answers: the input read as the news
// list and as one item's document. Every listed name that may name a saved file
// names one inside the News folder, and an item read from its document is saved
// and read back to the same fields.

#include "fuzz/OnlineAnswerInput.h"
#include "app/online/SxNewsController.h"
#include "platform/AppEnvironment.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
    /** The folder the saved items go to (never created: only names are made). */
    const juce::File& newsFolder()
    {
        static const juce::File folder = [] {
            return AppEnvironment::getApplicationDataFolder().getChildFile ("News");
        }();
        return folder;
    }
}

/** Names are made under a folder of the fuzzer's own, before any input. */
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    setenv ("VELMORIA_APPDATA_DIR", "/nonexistent/velmoria-fuzz", 1);
    newsFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto answer = fuzzinput::answerText (data, size);
    if (! answer)
        return 0;
    const juce::String& text = *answer;

    for (const auto& line : SxNewsController::readNewsList (text))
    {
        if (line.url.isEmpty() || line.name != SxNewsObject::itemNameOf (line.url))
        {
            std::fprintf (stderr, "line \"%s\" gave the name \"%s\"\n", line.url.toRawUTF8(), line.name.toRawUTF8());
            std::abort();
        }
        if (line.plainName && newsFolder().getChildFile (line.name + ".newsObject").getParentDirectory() != newsFolder())
        {
            std::fprintf (stderr, "item name \"%s\" leaves the News folder\n", line.name.toRawUTF8());
            std::abort();
        }
    }

    SxNewsObject item ("https://news.example.com/news/0001.xml");
    item.bundleIdentifier = "com.quorvan.velmoriastudio";
    if (! item.readDocument (text))
        return 0;
    item.shouldShow();
    SxPropertySet saved;
    item.writeToPropertySet (saved);
    SxNewsObject again ({});
    again.readFromPropertySet (saved);
    if (again.newsID != item.newsID || again.newsURL != item.newsURL || again.imageURL != item.imageURL
         || again.navigateToURL != item.navigateToURL || again.blacklistString != item.blacklistString
         || again.whitelistString != item.whitelistString)
        std::abort();
    return 0;
}
