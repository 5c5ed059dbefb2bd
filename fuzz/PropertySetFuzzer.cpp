// libFuzzer target over the property set's binary reader: the plain form and
// the "CPRP" compressed form. Whatever is read must survive a write and a second
// read unchanged.

#include "core/formats/SxPropertySet.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;

    SxPropertySet set;
    set.setString ("present", "kept unless the data holds it");

    juce::MemoryInputStream in (data, size, false);
    set.readFromStream (in, (juce::int64) 1 << 24);

    const auto plain = SxPropertySet::exportToMemory (set);
    SxPropertySet again;
    juce::MemoryInputStream plainIn (plain, false);
    if (! again.readFromStream (plainIn) || SxPropertySet::exportToMemory (again) != plain)
        std::abort();

    juce::MemoryOutputStream compressed;
    again.writeCompressedToStream (compressed);
    SxPropertySet third;
    juce::MemoryInputStream compressedIn (compressed.getData(), compressed.getDataSize(), false);
    if (! third.readFromStream (compressedIn) || SxPropertySet::exportToMemory (third) != plain)
        std::abort();

    return 0;
}
