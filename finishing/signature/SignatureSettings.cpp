#include "finishing/signature/SignatureSettings.h"

#include "layers/SettingKeyTable.h"

#include "core/formats/SxPropertySet.h"
#include "shading/StrokePointList.h"

#include <algorithm>
#include <cmath>

namespace
{
    using S = SignatureSettings;

    constexpr const char* kPlacementKey = "edgePlacement";
    constexpr const char* kDrawListCountKey = "numOfDrawLists";
    constexpr int kMaxDrawLists = 4096;

    using Key = SettingKey<S>;

    /** The font item ID, stored as an int: a save writes the font a pending draw names,
        a load replaces the draw with the stored ID (0 when missing) without looking it up. */
    Key fontKey()
    {
        Key k { "currentSelectedFont", nullptr, StoredAs::custom };
        k.saveCustom = [] (const S& s, SxPropertySet& set, const char* key) { set.setInt (key, s.currentSelectedFont.itemId()); };
        k.loadCustom = [] (S& s, const SxPropertySet& set, const char* key) { s.currentSelectedFont = set.getIntValue (key, 0); };
        return k;
    }

    /** The keys after the placement, in their stored order (the drawn lists follow).
        Every load default is 0 or empty; a missing colour is fully transparent. */
    const SettingKeyTable<S>& signatureKeys()
    {
        static const SettingKeyTable<S> table { [] {
            const auto whenPresent = [] (Key k) { k.onlyWhenPresent = true; return k; };
            return std::vector<Key> {
                Key { "sigStyle", settingMember<S, &S::sigStyle>, StoredAs::integer },
                Key { "alignmentMode", settingMember<S, &S::alignmentMode>, StoredAs::integer },
                Key { "text", settingMember<S, &S::text>, StoredAs::text },
                fontKey(),
                Key { "textSpacingMode", settingMember<S, &S::textSpacingMode>, StoredAs::integer },
                Key { "mBrushSize", settingMember<S, &S::mBrushSize>, StoredAs::real },
                Key { "brushThickness", settingMember<S, &S::brushThickness>, StoredAs::real },
                Key { "overlayStrength", settingMember<S, &S::overlayStrength>, StoredAs::real },
                Key { "overlayTextureFileName", settingMember<S, &S::overlayTextureFileName>, StoredAs::text },
                Key { "sigColor", settingMember<S, &S::sigColor>, StoredAs::colourChannels },
                Key { "sigColorStrength", settingMember<S, &S::sigColorStrength>, StoredAs::real },
                // The dab pattern's seed and size jitter, so that a layer re-created
                // from its settings (undo, an opened project or preset) paints the
                // same dabs. A document saved without them leaves the layer's own.
                whenPresent (Key { "seed", settingMember<S, &S::seed>, StoredAs::real }),
                whenPresent (Key { "sizeVariation", settingMember<S, &S::sizeVariation>, StoredAs::real }),
            };
        }() };
        return table;
    }

    /** The value a float key reads back after a save (the value as a float). */
    double asStored (double value)
    {
        return SxPropertySet::formatStoredFloat ((float) value).getDoubleValue();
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

void placeSignatureLowerRight (SxPlacement& placement, const StrokePoint& imageSize)
{
    const float side = std::min (imageSize.x, imageSize.y);
    const StrokePoint box { 0.38f * side, 0.1f * side };
    placement.createFromCentreScale ({ imageSize.x - 0.04f * side - box.x / 2.0f, imageSize.y - 0.03f * side - box.y / 2.0f },
                                     box, 0.0);
}

void saveSignatureSettings (SxPropertySet& set, const SignatureSettings& s, const StrokePoint& imageSize)
{
    signatureKeys().save (s, set);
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

    signatureKeys().load (s, set);
    auto& name = s.overlayTextureFileName;
    if (name.endsWith (".jpg") || name.endsWith (".png"))
        name = name.dropLastCharacters (4);

    s.drawLists.clear();
    const int count = std::min (kMaxDrawLists, std::max (0, set.getIntValue (kDrawListCountKey, 0)));
    for (int i = 0; i < count; ++i)
    {
        std::vector<StrokePoint> points;
        loadStrokePoints (points, set, signatureDrawListKey (i));
        s.drawLists.push_back (std::move (points));
    }
}

SignatureSettings storedSignatureLook (const SignatureSettings& s)
{
    SignatureSettings look (s);
    for (const auto& k : signatureKeys().keys)
        if (k.stored == StoredAs::real)
            if (float* value = k.locate (look).real)
                *value = (float) asStored (*value);

    auto& p = look.edgePlacement;
    p.center = { (float) asStored (p.center.x), (float) asStored (p.center.y) };
    p.scale = { (float) asStored (p.scale.x), (float) asStored (p.scale.y) };
    p.orientation = asStored (p.orientation);
    p.updateCorners();
    return look;
}
