/*
 * Packs two brush sheets into one colour picture, one normal picture and one renumbered frame
 * list. Both sheets are checked and measured first, since the picture size and the second sheet's
 * offset depend on both halves. The pictures are then drawn and each frame rectangle is put
 * through the same scale and offset as its pixels. The result is filled only at the very end, so
 * every early exit returns an invalid, empty atlas.
 */
#include "effects/paletteknife/KnifeAtlas.h"

#include "core/formats/SafeXml.h"
#include "core/formats/SxPropertySet.h"
#include "core/geometry/PixelRect.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int sheetGap = 4;

    bool isUsable (const SxImageRgbaBytes* image) noexcept
    {
        return image != nullptr && image->pixels != nullptr && image->width > 0 && image->height > 0;
    }

    /** A stored number of the frame list; an absent key or one that is no finite number reads as 0. */
    double numberOf (const SxPropertySet& set, const juce::String& key)
    {
        const double v = set.getDoubleValue (key, 0.0);
        return std::isfinite (v) ? v : 0.0;
    }

    /** The parsed frame list and its usable frame count (0 when unusable). */
    struct SourceList
    {
        SxPropertySet values;
        int count = 0;
    };

    SourceList readFrameList (const juce::String& text)
    {
        SourceList list;
        if (text.isEmpty())
            return list;
        const auto root = SafeXml::parse (text);
        if (root == nullptr)
            return list;
        list.values.readFromXml (*root);
        const double declared = numberOf (list.values, "count");
        const int present = list.values.getAllProperties().size();
        // Clamping happens in double, so a huge declared count cannot overflow the cast to int. A
        // declared 12.7 with 60 keys gives 12. The number of keys is only an upper bound, as one
        // frame uses several keys.
        list.count = (int) std::min ((double) present, std::max (0.0, std::trunc (declared)));
        return list;
    }
}

CombinedKnifeAtlas combineKnifeSheets (const std::array<KnifeSheetSource, 2>& sheets, bool isPreview)
{
    CombinedKnifeAtlas result;

    std::array<SourceList, 2> lists;
    std::array<int, 2> halfW {}, halfH {}, offsetX {};
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& s = sheets[i];
        // Colour and normal must match in size because one scale and one frame list serve both.
        if (! isUsable (s.colour) || ! isUsable (s.normal)
            || s.colour->width != s.normal->width || s.colour->height != s.normal->height)
            return {};
        lists[i] = readFrameList (s.atlasText);
        if (lists[i].count < 1)
            return {};
        halfW[i] = std::max (1, s.colour->width / 2);
        halfH[i] = std::max (1, s.colour->height / 2);
    }
    offsetX[0] = 0;
    // With half widths 512 and 256 the second sheet starts at 516 and the packed width is 772.
    offsetX[1] = halfW[0] + sheetGap;

    const int W = halfW[0] + halfW[1] + sheetGap;
    const int H = std::max (halfH[0], halfH[1]);
    SxRef<SxImageRgbaBytes> colour (SxImageRgbaBytes::tryCreateBlank (W, H));
    SxRef<SxImageRgbaBytes> normal (SxImageRgbaBytes::tryCreateBlank (W, H));
    if (colour == nullptr || normal == nullptr)
        return {};
    // The fills also show below the shorter sheet, not only in the gap.
    colour->fill (PackedArgb::fromArgb (0, 0, 0, 0));
    normal->fill (PackedArgb::fromArgb (0, 128, 128, 255));   // a flat normal, no relief

    SxPropertySet combined;
    const int total = lists[0].count + lists[1].count;
    combined.setInt ("count", total);
    const double p = isPreview ? 0.25 : 1.0;
    int n = 1;
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& s = sheets[i];
        // The right and bottom values name the last pixel, hence the minus one: a 512 wide half at
        // 0 ends at 511.
        const PixelRect dest ((float) offsetX[i], 0.0f, (float) (offsetX[i] + halfW[i] - 1), (float) (halfH[i] - 1));
        colour->drawScaled (*s.colour, s.colour->getPixelRect(), dest, 1);
        normal->drawScaled (*s.normal, s.normal->getPixelRect(), dest, 1);

        // Taken from the real halved size instead of a fixed 0.5, so odd sheets stay aligned: 101
        // pixels become 50, a factor of about 0.495.
        const double sx = (double) halfW[i] / (double) s.colour->width;
        const double sy = (double) halfH[i] / (double) s.colour->height;
        // k restarts for each sheet while n runs on. If sheet 0 has 12 frames, the first frame of
        // sheet 1 gets keys starting with 13, yet its name still ends in _1.
        for (int k = 1; k <= lists[i].count; ++k, ++n)
        {
            const juce::String src (k), dst (n);
            const auto& v = lists[i].values;
            combined.setString (dst + "_name", s.name + "_" + src);
            combined.setString (dst + "_strokeWidthScale", juce::String (s.strokeWidthScale));
            // A source x of 100 at factor 0.5 and offset 516 gives 566, or 2264 when written for a
            // preview. Only x takes the offset, as both sheets start at y = 0.
            combined.setString (dst + "_x", juce::String ((numberOf (v, src + "_x") * sx + offsetX[i]) / p));
            combined.setString (dst + "_y", juce::String (numberOf (v, src + "_y") * sy / p));
            combined.setString (dst + "_width", juce::String (numberOf (v, src + "_width") * sx / p));
            combined.setString (dst + "_height", juce::String (numberOf (v, src + "_height") * sy / p));
        }
    }

    const auto xml = combined.createXml();
    if (xml == nullptr)
        return {};
    result.atlasText = SxPropertySet::toOneLineDocument (*xml);
    result.colour = std::move (colour);
    result.normal = std::move (normal);
    result.frameCount = total;
    result.secondSheetX = offsetX[1];
    return result;
}
