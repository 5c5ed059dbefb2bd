/*
 * Moves the canvas settings in and out of property sets and provides two helpers, one that lays a
 * placement over an image and one that picks an image's main colours. A single key table drives
 * both saving and loading, so names, defaults, ranges and repairs stay together. The edge
 * placement is stored after the table under its own key and depends on the image size. A set
 * without that key gets a placement covering the whole image, provided the size is known.
 */
#include "finishing/canvas/CanvasSettings.h"

#include "layers/SettingKeyTable.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    using S = CanvasSettings;
    using Key = SettingKey<S>;

    // Leaves 0, 1 and 3 as they are, turns negative values into 0, and turns 2 and anything above
    // 3 into 3.
    int repairEdgeStyle (int v)          { return v < 0 ? 0 : (v == 2 || v > 3) ? 3 : v; }
    // Values outside 1 to 10 become 5, which keeps the index from 0 that applyUnderpainting passes
    // on within 0 to 9.
    int repairUnderpaintStyle (int v)    { return (v < 1 || v > 10) ? 5 : v; }

    Key real (const char* k, SettingField (*locate) (S&), double loadDefault)
    {
        Key key { k, locate, StoredAs::real };
        key.loadDefault = loadDefault;
        return key;
    }

    Key integer (const char* k, SettingField (*locate) (S&), double loadDefault, int (*repair) (int) = nullptr)
    {
        Key key { k, locate, StoredAs::integer };
        key.loadDefault = loadDefault;
        key.repairInteger = repair;
        return key;
    }

    // A key with no settings member behind it: the locator is null and the entry carries just a
    // fixed value.
    Key constant (const char* k, double value)
    {
        Key key { k, nullptr, StoredAs::real };
        key.loadDefault = value;
        return key;
    }

    // Takes the finished key by value and returns it, so it can wrap any of the builders above
    // inside the table.
    Key ranged (Key key, double minimum, double maximum)
    {
        key.minimum = minimum;
        key.maximum = maximum;
        return key;
    }

    Key keptWhenMissing (Key key)
    {
        key.keptWhenMissing = true;
        return key;
    }

    Key colour (const char* k, SettingField (*locate) (S&), std::uint32_t loadDefault)
    {
        Key key { k, locate, StoredAs::colourChannels };
        // A double holds every 32-bit value exactly, so the packed colour loses nothing.
        key.loadDefault = (double) loadDefault;
        return key;
    }

    /** Every canvas key in its stored order (the placement follows them). */
    const SettingKeyTable<S>& canvasKeys()
    {
        // Built once, on first use. The strings are the stored names and often differ from the
        // members, so renaming one would stop existing sets from being read.
        static const SettingKeyTable<S> table { {
            real ("canvasDepth", settingMember<S, &S::canvasDepth>, 0.0),
            real ("velmoriaCanvasScale", settingMember<S, &S::canvasScale>, 0.5),
            integer ("canvasStyle", settingMember<S, &S::canvasStyle>, 0),
            colour ("canvasColor", settingMember<S, &S::canvasColor>, 0u),   // missing: fully transparent
            real ("canvasColorStrength", settingMember<S, &S::canvasColorStrength>, 1.0),
            { "canvasColorFromImage", settingMember<S, &S::canvasColorFromImage>, StoredAs::flagAsInteger },
            ranged (integer ("canvasColorChoice", settingMember<S, &S::canvasColorChoice>, 0), 0.0, 2.0),
            real ("artisticEdge", settingMember<S, &S::artisticEdge>, 0.0),
            constant ("paintedEdgeStrength", 1.0),
            keptWhenMissing (real ("strokeSizeStrength", settingMember<S, &S::edgeStrokeSize>, 0.0)),
            keptWhenMissing (real ("canvasBlendStrength", settingMember<S, &S::edgeBlend>, 0.0)),
            integer ("edgeStyleMode", settingMember<S, &S::edgeStyle>, 3, repairEdgeStyle),
            constant ("oilStudyExposure", 0.0),
            ranged (real ("oilStudyGroundStrength", settingMember<S, &S::underpaintStrength>, 0.0), 0.0, 1.0),
            integer ("oilStudyGroundStyle", settingMember<S, &S::underpaintStyle>, 5, repairUnderpaintStyle),
            colour ("oilStudyGroundColor", settingMember<S, &S::underpaintColor>, CanvasSettings().underpaintColor),
            real ("edgeVariation", settingMember<S, &S::edgeVariation>, 0.1),
        } };
        return table;
    }
}

void saveCanvasSettings (SxPropertySet& set, const CanvasSettings& settings, const StrokePoint& imageSize)
{
    canvasKeys().save (settings, set);
    settings.edgePlacement.saveToPropertySet (set, "edgePlacement", imageSize, 1);
}

void loadCanvasSettings (const SxPropertySet& set, CanvasSettings& settings, const StrokePoint& imageSize)
{
    canvasKeys().load (settings, set);

    // A stored placement wins. Without one and without a usable image size, the placement stays as
    // the caller passed it in.
    if (set.containsKey ("edgePlacement"))
        settings.edgePlacement.loadFromPropertySet (set, "edgePlacement", imageSize, 1);
    else if (imageSize.x > 0.0f && imageSize.y > 0.0f)
        placeOverImage (settings.edgePlacement, (int) imageSize.x, (int) imageSize.y);
}

void writeDocumentCanvasKeys (SxPropertySet& documentSet, const CanvasSettings& settings, bool withArtisticEdge)
{
    // These names differ from the ones in the table, so the document values can sit beside a saved
    // canvas set without overwriting its style and scale.
    documentSet.setInt ("velmoriaCanvasStyle", settings.canvasStyle);
    documentSet.setFloat ("velmoriaCanvasScale", settings.canvasScale);
    if (withArtisticEdge)
        documentSet.setFloat ("artisticEdge", settings.artisticEdge);
}

void placeOverImage (SxPlacement& placement, int width, int height)
{
    // A 400 by 300 image gets its centre at 200, 150 and a scale of 400 by 300.
    placement.createFromCentreScale ({ (float) width / 2.0f, (float) height / 2.0f }, { (float) width, (float) height }, 0.0);
    placement.updateCorners();
}

// Sorts sampled pixels into coarse colour bins, then repeatedly takes the fullest bin that differs
// enough from the earlier picks. Returns up to three opaque colours, the most frequent first, and
// none for an empty or mostly transparent image.
std::vector<std::uint32_t> pickDominantColours (const SxImageRgbaBytes& image)
{
    const int w = image.width, h = image.height;
    if (image.pixels == nullptr || w < 1 || h < 1)
        return {};

    struct Bin { int count = 0; long long r = 0, g = 0, b = 0; };
    std::array<Bin, 512> bins {};

    // Samples the centres of at most 64 by 64 cells, so the cost is bounded for large images,
    // while a small image has each pixel read once.
    const int rows = std::min (h, 64), cols = std::min (w, 64);
    for (int i = 0; i < rows; ++i)
    {
        const int y = (int) ((float) h * ((float) i + 0.5f) / (float) rows);
        for (int k = 0; k < cols; ++k)
        {
            const int x = (int) (((float) k + 0.5f) * (float) w / (float) cols);
            const auto p = image.getPixel (x, y);
            if (PackedArgb::getAlpha (p) < 128)
                continue;
            const int R = PackedArgb::getRed (p), G = PackedArgb::getGreen (p), B = PackedArgb::getBlue (p);
            // Eight steps per channel give the 512 bins: 200, 100, 40 lands in 6 * 64 + 3 * 8 + 1
            // = 409.
            auto& bin = bins[(size_t) ((R / 32) * 64 + (G / 32) * 8 + B / 32)];
            ++bin.count;
            bin.r += R; bin.g += G; bin.b += B;
        }
    }

    // Divides by the count, so empty bins must be skipped before the call.
    const auto mean = [&] (const Bin& bin) {
        return std::array<int, 3> { (int) (bin.r / bin.count), (int) (bin.g / bin.count), (int) (bin.b / bin.count) };
    };
    const auto brightness = [] (const std::array<int, 3>& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; };

    long long bright = 0, total = 0;
    for (const auto& bin : bins)
        if (bin.count > 0)
        {
            total += bin.count;
            if (brightness (mean (bin)) >= 48.0)
                bright += bin.count;
        }
    // Dark bins are ignored only when bright ones hold at least 5 percent of the samples, such as
    // 200 of 4000. A nearly black image therefore still yields its dark colours.
    const bool filterDark = bright > 0 && bright * 20 >= total;

    std::vector<std::array<int, 3>> picks;
    int firstCount = 0;
    while (picks.size() < 3)
    {
        int best = -1;
        for (int i = 0; i < 512; ++i)
        {
            const auto& bin = bins[(size_t) i];
            // Later picks need at least a quarter of the first pick's count. On the first round
            // firstCount is 0, so any filled bin may win.
            if (bin.count <= 0 || bin.count * 4 < firstCount)
                continue;
            const auto c = mean (bin);
            if (filterDark && brightness (c) < 48.0)
                continue;
            bool distinct = true;
            for (const auto& p : picks)
            {
                const int dr = c[0] - p[0], dg = c[1] - p[1], db = c[2] - p[2];
                // 2304 is 48 squared. Colours 30, 30 and 20 apart give 2200 and count as too
                // close. A bin already picked has distance 0, so it cannot be chosen twice.
                distinct = distinct && dr * dr + dg * dg + db * db >= 2304;
            }
            // On equal counts the lower bin index wins, which keeps the result repeatable.
            if (distinct && (best < 0 || bin.count > bins[(size_t) best].count))
                best = i;
        }
        if (best < 0)
            break;
        if (picks.empty())
            firstCount = bins[(size_t) best].count;
        picks.push_back (mean (bins[(size_t) best]));
    }

    std::vector<std::uint32_t> result;
    for (const auto& p : picks)
        result.push_back (PackedArgb::fromArgb (255, (std::uint8_t) p[0], (std::uint8_t) p[1], (std::uint8_t) p[2]));
    return result;
}
