#include "finishing/canvas/CanvasSettings.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    using S = CanvasSettings;

    /** One stored value: its key, its field, and how a load treats it. */
    struct CanvasKey
    {
        enum Kind { floatValue, intValue, boolValue, colourValue, constantFloat };
        enum Load { withDefault, onlyWhenPresent, colourWhenRedPresent, never };

        const char* key;
        Kind kind;
        float S::* floatField = nullptr;
        int S::* intField = nullptr;
        bool S::* boolField = nullptr;
        std::uint32_t S::* colourField = nullptr;
        double value = 0.0;                ///< the load default, or the constant written
        Load load = withDefault;
        int (*repairInt) (int) = nullptr;
        float (*repairFloat) (float) = nullptr;
    };

    float clampUnit (float v)            { return std::isfinite (v) ? std::min (1.0f, std::max (0.0f, v)) : 0.0f; }
    int repairEdgeStyle (int v)          { return v < 0 ? 0 : (v == 2 || v > 3) ? 3 : v; }
    int repairUnderpaintStyle (int v)    { return (v < 1 || v > 10) ? 5 : v; }
    int repairColourChoice (int v)       { return std::min (2, std::max (0, v)); }

    CanvasKey floatKey (const char* k, float S::* f, double d, CanvasKey::Load load = CanvasKey::withDefault,
                        float (*repair) (float) = nullptr)
    {
        CanvasKey c { k, CanvasKey::floatValue };
        c.floatField = f; c.value = d; c.load = load; c.repairFloat = repair;
        return c;
    }

    CanvasKey intKey (const char* k, int S::* f, double d, int (*repair) (int) = nullptr)
    {
        CanvasKey c { k, CanvasKey::intValue };
        c.intField = f; c.value = d; c.repairInt = repair;
        return c;
    }

    CanvasKey boolKey (const char* k, bool S::* f)
    {
        CanvasKey c { k, CanvasKey::boolValue };
        c.boolField = f;
        return c;
    }

    CanvasKey colourKey (const char* k, std::uint32_t S::* f, CanvasKey::Load load)
    {
        CanvasKey c { k, CanvasKey::colourValue };
        c.colourField = f; c.load = load;
        return c;
    }

    CanvasKey constantKey (const char* k, double v)
    {
        CanvasKey c { k, CanvasKey::constantFloat };
        c.value = v; c.load = CanvasKey::never;
        return c;
    }

    /** Every canvas key in its stored order (the placement follows them). */
    const std::vector<CanvasKey>& canvasKeys()
    {
        static const std::vector<CanvasKey> keys {
            floatKey ("canvasDepth", &S::canvasDepth, 0.0),
            floatKey ("velmoriaCanvasScale", &S::canvasScale, 0.5),
            intKey ("canvasStyle", &S::canvasStyle, 0),
            colourKey ("canvasColor", &S::canvasColor, CanvasKey::withDefault),
            floatKey ("canvasColorStrength", &S::canvasColorStrength, 1.0),
            boolKey ("canvasColorFromImage", &S::canvasColorFromImage),
            intKey ("canvasColorChoice", &S::canvasColorChoice, 0, repairColourChoice),
            floatKey ("artisticEdge", &S::artisticEdge, 0.0),
            constantKey ("paintedEdgeStrength", 1.0),
            floatKey ("strokeSizeStrength", &S::edgeStrokeSize, 0.0, CanvasKey::onlyWhenPresent),
            floatKey ("canvasBlendStrength", &S::edgeBlend, 0.0, CanvasKey::onlyWhenPresent),
            intKey ("edgeStyleMode", &S::edgeStyle, 3, repairEdgeStyle),
            constantKey ("oilStudyExposure", 0.0),
            floatKey ("oilStudyGroundStrength", &S::underpaintStrength, 0.0, CanvasKey::withDefault, clampUnit),
            intKey ("oilStudyGroundStyle", &S::underpaintStyle, 5, repairUnderpaintStyle),
            colourKey ("oilStudyGroundColor", &S::underpaintColor, CanvasKey::colourWhenRedPresent),
            floatKey ("edgeVariation", &S::edgeVariation, 0.1),
        };
        return keys;
    }

    constexpr std::array<const char*, 4> kColourSuffixes { ".red", ".green", ".blue", ".alpha" };

    void writeColour (SxPropertySet& set, const juce::String& key, std::uint32_t c)
    {
        set.setInt (key + kColourSuffixes[0], PackedArgb::getRed (c));
        set.setInt (key + kColourSuffixes[1], PackedArgb::getGreen (c));
        set.setInt (key + kColourSuffixes[2], PackedArgb::getBlue (c));
        set.setInt (key + kColourSuffixes[3], PackedArgb::getAlpha (c));
    }

    std::uint32_t readColour (const SxPropertySet& set, const juce::String& key)
    {
        const auto byte = [&] (int i) { return (std::uint8_t) std::min (255, std::max (0, set.getIntValue (key + kColourSuffixes[(size_t) i], 0))); };
        return PackedArgb::fromArgb (byte (3), byte (0), byte (1), byte (2));
    }
}

void saveCanvasSettings (SxPropertySet& set, const CanvasSettings& settings, const StrokePoint& imageSize)
{
    for (const auto& k : canvasKeys())
    {
        switch (k.kind)
        {
            case CanvasKey::floatValue:    set.setFloat (k.key, settings.*k.floatField); break;
            case CanvasKey::intValue:      set.setInt (k.key, settings.*k.intField); break;
            case CanvasKey::boolValue:     set.setInt (k.key, settings.*k.boolField ? 1 : 0); break;
            case CanvasKey::colourValue:   writeColour (set, k.key, settings.*k.colourField); break;
            case CanvasKey::constantFloat: set.setFloat (k.key, (float) k.value); break;
        }
    }
    settings.edgePlacement.saveToPropertySet (set, "edgePlacement", imageSize, 1);
}

void loadCanvasSettings (const SxPropertySet& set, CanvasSettings& settings, const StrokePoint& imageSize)
{
    const CanvasSettings defaults;
    for (const auto& k : canvasKeys())
    {
        if (k.load == CanvasKey::never)
            continue;
        if (k.load == CanvasKey::onlyWhenPresent && ! set.containsKey (k.key))
            continue;

        switch (k.kind)
        {
            case CanvasKey::floatValue:
            {
                auto v = (float) set.getDoubleValue (k.key, k.value);
                if (! std::isfinite (v))
                    v = (float) k.value;
                settings.*k.floatField = k.repairFloat != nullptr ? k.repairFloat (v) : v;
                break;
            }
            case CanvasKey::intValue:
            {
                const int v = set.getIntValue (k.key, (int) k.value);
                settings.*k.intField = k.repairInt != nullptr ? k.repairInt (v) : v;
                break;
            }
            case CanvasKey::boolValue:
                settings.*k.boolField = set.getIntValue (k.key, 0) != 0;
                break;
            case CanvasKey::colourValue:
                if (k.load == CanvasKey::colourWhenRedPresent && ! set.containsKey (juce::String (k.key) + kColourSuffixes[0]))
                    settings.*k.colourField = defaults.*k.colourField;
                else
                    settings.*k.colourField = readColour (set, k.key);
                break;
            case CanvasKey::constantFloat:
                break;
        }
    }

    if (set.containsKey ("edgePlacement"))
        settings.edgePlacement.loadFromPropertySet (set, "edgePlacement", imageSize, 1);
    else if (imageSize.x > 0.0f && imageSize.y > 0.0f)
        placeOverImage (settings.edgePlacement, (int) imageSize.x, (int) imageSize.y);
}

void writeDocumentCanvasKeys (SxPropertySet& documentSet, const CanvasSettings& settings, bool withArtisticEdge)
{
    documentSet.setInt ("velmoriaCanvasStyle", settings.canvasStyle);
    documentSet.setFloat ("velmoriaCanvasScale", settings.canvasScale);
    if (withArtisticEdge)
        documentSet.setFloat ("artisticEdge", settings.artisticEdge);
}

void placeOverImage (SxPlacement& placement, int width, int height)
{
    placement.createFromCentreScale ({ (float) width / 2.0f, (float) height / 2.0f }, { (float) width, (float) height }, 0.0);
    placement.updateCorners();
}

std::vector<std::uint32_t> pickDominantColours (const SxImageRgbaBytes& image)
{
    const int w = image.width, h = image.height;
    if (image.pixels == nullptr || w < 1 || h < 1)
        return {};

    struct Bin { int count = 0; long long r = 0, g = 0, b = 0; };
    std::array<Bin, 512> bins {};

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
            auto& bin = bins[(size_t) ((R / 32) * 64 + (G / 32) * 8 + B / 32)];
            ++bin.count;
            bin.r += R; bin.g += G; bin.b += B;
        }
    }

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
    const bool filterDark = bright > 0 && bright * 20 >= total;

    std::vector<std::array<int, 3>> picks;
    int firstCount = 0;
    while (picks.size() < 3)
    {
        int best = -1;
        for (int i = 0; i < 512; ++i)
        {
            const auto& bin = bins[(size_t) i];
            if (bin.count <= 0 || bin.count * 4 < firstCount)
                continue;
            const auto c = mean (bin);
            if (filterDark && brightness (c) < 48.0)
                continue;
            bool distinct = true;
            for (const auto& p : picks)
            {
                const int dr = c[0] - p[0], dg = c[1] - p[1], db = c[2] - p[2];
                distinct = distinct && dr * dr + dg * dg + db * db >= 2304;
            }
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
