// libFuzzer target over the dab-list reader: the input as a blob and as the
// base-64 text of a property-set value. Whatever a blob reads must be written
// back and read again to the very same blob.

#include "core/formats/DataEncoding.h"
#include "gpu/SpriteList.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    SpriteList list;
    list.loadFromBlob (data, size);
    if ((std::size_t) list.size() > size)
        std::abort();

    const auto blob = list.toBlob();
    SpriteList again;
    if (! again.loadFromBlob (blob.getData(), blob.getSize()) || again.size() != list.size())
        std::abort();

    if (again.toBlob() != blob)
        std::abort();

    // The same bytes as the stored text of a property-set value.
    juce::PropertySet set;
    const auto* text = reinterpret_cast<const char*> (data);
    set.setValue ("dabs", DataEncoding::textFromUtf8 (text, strnlen (text, size)));
    SpriteList fromText;
    fromText.loadFromPropertySet (set, "dabs");
    return 0;
}
