// libFuzzer target over the content bundle reader: the bytes are served as the
// bundle, the index is loaded, and every entry it lists is read.

#include "core/formats/ContentBundle.h"
#include "platform/AppEnvironment.h"

#include <cstdint>

namespace
{
    const uint8_t* currentData = nullptr;
    size_t currentSize = 0;

    struct FuzzBundle : AppEnvironmentDelegate
    {
        std::unique_ptr<juce::InputStream> openContentBundleStream() const override
        {
            return std::make_unique<juce::MemoryInputStream> (currentData, currentSize, false);
        }
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;

    static FuzzBundle delegate;
    AppEnvironment::setDelegate (&delegate);
    currentData = data;
    currentSize = size;

    ContentBundle::loadBundleIndex();
    int reads = 0;
    for (const auto& group : ContentBundle::getGroups())
        for (const auto& name : group.entryNames)
            if (++reads <= 64)
                ContentBundle::readBundleEntry (group.name, name);
    return 0;
}
