// libFuzzer target over the preset and project container reader: every reader's
// form, the embedded thumbnail, and the header-less project with its photo. A
// file that reads must write and read back to the same bytes.

#include "core/raster/SxImageRgbaBytes.h"
#include "presets/browser/PresetContainer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;

    for (const auto reader : { PresetContainer::Reader::preset, PresetContainer::Reader::layerPreset,
                               PresetContainer::Reader::project })
    {
        const auto contents = PresetContainer::read (data, size, reader);
        if (contents.ok == contents.error.isNotEmpty())
            std::abort();
        if (! contents.ok)
        {
            if (! contents.settings.getPairMap().empty())
                std::abort();
            continue;
        }
        // Settings read from a binary form write and read back to the same bytes.
        // (The XML forms go through the property set's own XML reader, which has a
        // fuzz target of its own.)
        if (contents.form != PresetContainer::Form::current && contents.form != PresetContainer::Form::older)
            continue;
        const auto again = PresetContainer::encode (contents.settings, {}, false);
        const auto back = PresetContainer::read (again.getData(), again.getSize(), reader);
        if (! back.ok || PresetContainer::encode (back.settings, {}, false) != again)
            std::abort();
    }
    PresetContainer::readThumbnail (data, size);
    return 0;
}
