#include "finishing/signature/SignatureSettings.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "shading/StrokePointList.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    using S = SignatureSettings;

    constexpr const char* kPlacementKey = "edgePlacement";
    constexpr const char* kDrawListCountKey = "numOfDrawLists";
    constexpr int kMaxDrawLists = 4096;
    constexpr std::array<const char*, 4> kColourSuffixes { ".red", ".green", ".blue", ".alpha" };

    /** One stored value of the signature layer and its field; the load default is 0 or empty. */
    struct SignatureKey
    {
        enum Kind { intValue, floatValue, text, overlayName, colour };

        const char* key;
        Kind kind;
        int S::* intField = nullptr;
        float S::* floatField = nullptr;
        juce::String S::* textField = nullptr;
        std::uint32_t S::* colourField = nullptr;
    };

    SignatureKey intKey (const char* k, int S::* f)                  { SignatureKey c { k, SignatureKey::intValue }; c.intField = f; return c; }
    SignatureKey floatKey (const char* k, float S::* f)              { SignatureKey c { k, SignatureKey::floatValue }; c.floatField = f; return c; }
    SignatureKey textKey (const char* k, SignatureKey::Kind kind, juce::String S::* f) { SignatureKey c { k, kind }; c.textField = f; return c; }
    SignatureKey colourKey (const char* k, std::uint32_t S::* f)     { SignatureKey c { k, SignatureKey::colour }; c.colourField = f; return c; }

    /** The keys after the placement, in their stored order (the drawn lists follow). */
    const std::vector<SignatureKey>& signatureKeys()
    {
        static const std::vector<SignatureKey> keys {
            intKey ("sigStyle", &S::sigStyle),
            intKey ("alignmentMode", &S::alignmentMode),
            textKey ("text", SignatureKey::text, &S::text),
            intKey ("currentSelectedFont", &S::currentSelectedFont),
            intKey ("textSpacingMode", &S::textSpacingMode),
            floatKey ("mBrushSize", &S::mBrushSize),
            floatKey ("brushThickness", &S::brushThickness),
            floatKey ("overlayStrength", &S::overlayStrength),
            textKey ("overlayTextureFileName", SignatureKey::overlayName, &S::overlayTextureFileName),
            colourKey ("sigColor", &S::sigColor),
            floatKey ("sigColorStrength", &S::sigColorStrength),
        };
        return keys;
    }

    std::uint8_t readByte (const SxPropertySet& set, const juce::String& key)
    {
        return (std::uint8_t) std::min (255, std::max (0, set.getIntValue (key, 0)));
    }
}

juce::String signatureDrawListKey (int index)
{
    const juce::String base ("signatureDrawList:");
    if (index >= 0 && index < base.length())
        return base.substring (index);
    return "signatureDrawList" + juce::String (index);
}

void placeSignatureDefault (SxPlacement& placement, const StrokePoint& imageSize)
{
    placement.createFromCentreScale ({ imageSize.x / 2.0f, imageSize.y / 2.0f },
                                     { SignatureSettings::kDrawFrameWidth, SignatureSettings::kDrawFrameHeight }, 0.0);
}

void saveSignatureSettings (SxPropertySet& set, const SignatureSettings& s, const StrokePoint& imageSize)
{
    for (const auto& k : signatureKeys())
    {
        switch (k.kind)
        {
            case SignatureKey::intValue:    set.setInt (k.key, s.*(k.intField)); break;
            case SignatureKey::floatValue:  set.setFloat (k.key, s.*(k.floatField)); break;
            case SignatureKey::text:
            case SignatureKey::overlayName: set.setString (k.key, s.*(k.textField)); break;
            case SignatureKey::colour:
            {
                const auto c = s.*(k.colourField);
                const std::array<int, 4> bytes { PackedArgb::getRed (c), PackedArgb::getGreen (c), PackedArgb::getBlue (c),
                                                 PackedArgb::getAlpha (c) };
                for (size_t i = 0; i < kColourSuffixes.size(); ++i)
                    set.setInt (juce::String (k.key) + kColourSuffixes[i], bytes[i]);
                break;
            }
        }
    }
    s.edgePlacement.saveToPropertySet (set, kPlacementKey, imageSize, 0);
    set.setInt (kDrawListCountKey, (int) s.drawLists.size());
    for (size_t i = 0; i < s.drawLists.size(); ++i)
        saveStrokePoints (s.drawLists[i], set, signatureDrawListKey ((int) i));
}

void loadSignatureSettings (const SxPropertySet& set, SignatureSettings& s, const StrokePoint& imageSize)
{
    if (set.containsKey (kPlacementKey))
        s.edgePlacement.loadFromPropertySet (set, kPlacementKey, imageSize, 0);
    else
        placeSignatureDefault (s.edgePlacement, imageSize);

    for (const auto& k : signatureKeys())
    {
        switch (k.kind)
        {
            case SignatureKey::intValue:   s.*(k.intField) = set.getIntValue (k.key, 0); break;
            case SignatureKey::floatValue:
            {
                const double v = set.getDoubleValue (k.key, 0.0);
                s.*(k.floatField) = std::isfinite (v) ? (float) v : 0.0f;
                break;
            }
            case SignatureKey::text:       s.*(k.textField) = set.getValue (k.key, {}); break;
            case SignatureKey::overlayName:
            {
                auto name = set.getValue (k.key, {});
                if (name.endsWith (".jpg") || name.endsWith (".png"))
                    name = name.dropLastCharacters (4);
                s.*(k.textField) = name;
                break;
            }
            case SignatureKey::colour:
            {
                const juce::String key (k.key);
                s.*(k.colourField) = PackedArgb::fromArgb (readByte (set, key + ".alpha"), readByte (set, key + ".red"),
                                                           readByte (set, key + ".green"), readByte (set, key + ".blue"));
                break;
            }
        }
    }

    s.drawLists.clear();
    const int count = std::min (kMaxDrawLists, std::max (0, set.getIntValue (kDrawListCountKey, 0)));
    for (int i = 0; i < count; ++i)
    {
        std::vector<StrokePoint> points;
        loadStrokePoints (points, set, signatureDrawListKey (i));
        s.drawLists.push_back (std::move (points));
    }
}
