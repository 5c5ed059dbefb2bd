// libFuzzer target over the readers of stored selective masks, mask recipes and
// density bands. The input's "key=value" lines become a set (and the same set
// nested under "Mask" and under the first band's key), so the target exercises
// our readers rather than the framework's XML parser. Whatever is read must be
// written back and read again to the same counts.
#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SxSmartPtr.h"
#include "layers/mask/DensityBandList.h"
#include "layers/mask/SelectMaskData.h"
#include "layers/mask/SelectMaskRecipe.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
    void expectSameCounts (const SelectMaskData& a, const SelectMaskData& b)
    {
        if (a.strokes.size() != b.strokes.size() || a.curves.size() != b.curves.size())
            std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*> (data);
    const auto textLength = (int) strnlen (text, size);
    if (! juce::CharPointer_UTF8::isValidString (text, textLength))
        return 0;
    const auto value = juce::String::fromUTF8 (text, textLength);

    SxPropertySet lines;
    for (const auto& line : juce::StringArray::fromLines (value))
        if (line.containsChar ('=') && ! line.containsChar ('<'))
            lines.setString (line.upToLastOccurrenceOf ("=", false, false), line.fromLastOccurrenceOf ("=", false, false));

    SxPropertySet set (lines);
    set.setChildSetValue ("Mask", lines);
    set.setChildSetValue ("Bands0", lines);

    SelectMaskData mask;
    mask.load (set, "Mask");
    SxPropertySet saved;
    mask.save (saved, "Mask");
    SelectMaskData again;
    again.load (saved, "Mask");
    expectSameCounts (mask, again);

    SelectMaskRecipe recipe;
    loadSelectMaskRecipe (recipe, set, "");
    if (recipe.regionalRole < 0 || recipe.regionalRole > 7 || ! (recipe.regionalBudget >= 0.0f && recipe.regionalBudget <= 1.0f))
        std::abort();

    DensityBandList bands;
    loadDensityBands (bands, set, "Bands");
    if (bands.size() > 65536)
        std::abort();
    if (bands.size() <= 4)
    {
        auto image = sxAdopt (SxImageAlphaByte::createBlank (16, 16));
        renderDensityBands (bands, *image);
    }
    return 0;
}
