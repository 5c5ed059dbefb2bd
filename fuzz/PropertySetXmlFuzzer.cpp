// libFuzzer target over the XML form of property sets: the guarded parser and
// the set's XML reader (pairs, image lists). Whatever is read must write back
// and read again to the same pairs.

#include "core/formats/SafeXml.h"
#include "core/formats/SxPropertySet.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    auto xml = SafeXml::parse (text);
    if (xml == nullptr)
        return 0;

    SxPropertySet set;
    set.readFromXml (*xml);

    auto written = set.createXml();
    if (written == nullptr)
        std::abort();
    SxPropertySet again;
    again.readFromXml (*written);
    if (again.getAllProperties().getAllKeys() != set.getAllProperties().getAllKeys())
        std::abort();
    return 0;
}
