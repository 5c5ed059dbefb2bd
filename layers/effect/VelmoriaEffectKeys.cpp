#include "layers/effect/VelmoriaEffect.h"

#include "layers/LayerCallback.h"
#include "layers/effect/kit/FocusEllipses.h"
#include "layers/effect/kit/ManualDabs.h"

#include "core/formats/SxPropertySet.h"
#include "core/geometry/PlaneGeometry.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/SpriteList.h"
#include "shading/SxShading.h"

#include <cmath>

namespace
{
    /** One stored setting: its key, where the value lives and its load default. */
    struct SettingKey
    {
        enum Kind { effectFloat, sharedFloat, effectInt, effectBool, effectIntFlag, effectText };

        const char* key;
        Kind kind;
        float VelmoriaEffect::* floatField = nullptr;
        float ManualBrushSettings::* sharedField = nullptr;
        int VelmoriaEffect::* intField = nullptr;
        bool VelmoriaEffect::* boolField = nullptr;
        juce::String VelmoriaEffect::* textField = nullptr;
        double loadDefault = 0.0;
    };

    SettingKey floatKey (const char* k, float VelmoriaEffect::* f, double d = 0.0)
    {
        SettingKey s { k, SettingKey::effectFloat };
        s.floatField = f;
        s.loadDefault = d;
        return s;
    }

    SettingKey sharedKey (const char* k, float ManualBrushSettings::* f, double d)
    {
        SettingKey s { k, SettingKey::sharedFloat };
        s.sharedField = f;
        s.loadDefault = d;
        return s;
    }

    SettingKey intKey (const char* k, int VelmoriaEffect::* f)
    {
        SettingKey s { k, SettingKey::effectInt };
        s.intField = f;
        return s;
    }

    SettingKey boolKey (const char* k, bool VelmoriaEffect::* f, SettingKey::Kind kind)
    {
        SettingKey s { k, kind };
        s.boolField = f;
        return s;
    }

    SettingKey textKey (const char* k, juce::String VelmoriaEffect::* f)
    {
        SettingKey s { k, SettingKey::effectText };
        s.textField = f;
        return s;
    }

    /** The look keys from "seed" to "spill", in the order they are written. */
    const std::vector<SettingKey>& lookKeys()
    {
        using E = VelmoriaEffect;
        using M = ManualBrushSettings;
        static const std::vector<SettingKey> keys {
            floatKey ("seed", &E::seed),
            floatKey ("mBrushSize", &E::mBrushSize),
            floatKey ("brushThickness", &E::brushThickness),
            sharedKey ("manualBrushSize", &M::manualBrushSize, 120.0),
            sharedKey ("manualBrushOpacity", &M::manualBrushOpacity, 0.75),
            sharedKey ("manualBrushOffOpacity", &M::manualBrushOffOpacity, 1.0),
            sharedKey ("multiBrushSize", &M::multiBrushSize, 45.0),
            intKey ("brushStyle", &E::brushStyle),
            intKey ("autoBrushSize", &E::autoBrushSize),
            intKey ("strokeFillStyle", &E::strokeFillStyle),
            boolKey ("conformToMask", &E::conformToMask, SettingKey::effectBool),
            boolKey ("initialFill", &E::initialFill, SettingKey::effectIntFlag),
            floatKey ("overlayStrength", &E::overlayStrength),
            textKey ("overlayTextureFileName", &E::overlayTextureFileName),
            floatKey ("mVariation", &E::mVariation),
            floatKey ("canvasDepth", &E::canvasDepth),
            floatKey ("saturation", &E::saturation),
            floatKey ("hueShift", &E::hueShift),
            floatKey ("strokeColorShift", &E::strokeColorShift),
            floatKey ("bristleDepth", &E::bristleDepth),
            floatKey ("bristleStrength", &E::bristleStrength),
            floatKey ("spill", &E::spill, 0.1),
        };
        return keys;
    }

    /** A stored number, or the default when it is missing or no finite number. */
    float readFloat (const SxPropertySet& set, const juce::String& key, double fallback)
    {
        const double v = set.getDoubleValue (key, fallback);
        return std::isfinite (v) ? (float) v : (float) fallback;
    }

    StrokePoint sizeOf (const SxImageRgbaBytes& image)
    {
        StrokePoint p;
        p.x = (float) image.width;
        p.y = (float) image.height;
        return p;
    }
}

//==============================================================================
void VelmoriaEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    set.setFloat ("specialRecipeBlend", specialRecipeBlend);
    SubLayer::saveSettings (set, options);

    auto& shared = sharedManualBrush();
    for (const auto& k : lookKeys())
    {
        switch (k.kind)
        {
            case SettingKey::effectFloat:   set.setFloat (k.key, this->*k.floatField); break;
            case SettingKey::sharedFloat:   set.setFloat (k.key, shared.*k.sharedField); break;
            case SettingKey::effectInt:     set.setInt (k.key, this->*k.intField); break;
            case SettingKey::effectBool:    set.setBool (k.key, this->*k.boolField); break;
            case SettingKey::effectIntFlag: set.setInt (k.key, (this->*k.boolField) ? 1 : 0); break;
            case SettingKey::effectText:    set.setString (k.key, this->*k.textField); break;
        }
    }

    // Edits are stored in working-image pixels together with that size. Without a
    // document (a stack saved by a tool) the stroke image stands in; with neither
    // the size is 0 and a load leaves the edits unscaled.
    int w = 0, h = 0;
    if (! getWorkingImageSize (w, h) && strokeImage != nullptr)
    {
        w = strokeImage->width;
        h = strokeImage->height;
    }
    set.setFloat ("docSize.x", (float) w);
    set.setFloat ("docSize.y", (float) h);

    ManualMaskEdits::save (manualMaskStrokes, set);
    ManualDabs::save (manualDabLists, set);

    saveSelectiveMask (set);
    shading->saveToPropertySet (set, "SxShading");
    set.setFloat ("detailBrushSize", detailBrushSize);

    FocusEllipses::save (focusEllipses, set, w, h);
}

void VelmoriaEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    specialRecipeBlend = juce::jlimit (0.0f, 1.0f, readFloat (set, "specialRecipeBlend", 0.0));
    manualDabLists.clear();

    auto& shared = sharedManualBrush();
    for (const auto& k : lookKeys())
    {
        switch (k.kind)
        {
            case SettingKey::effectFloat:   this->*k.floatField = readFloat (set, k.key, k.loadDefault); break;
            case SettingKey::sharedFloat:   shared.*k.sharedField = readFloat (set, k.key, k.loadDefault); break;
            case SettingKey::effectInt:     this->*k.intField = set.getIntValue (k.key, 0); break;
            case SettingKey::effectBool:    this->*k.boolField = set.getBoolValue (k.key, false); break;
            case SettingKey::effectIntFlag: this->*k.boolField = set.getIntValue (k.key, 0) != 0; break;
            case SettingKey::effectText:    this->*k.textField = set.getValue (k.key, "Artistic_01"); break;
        }
    }
    if (overlayTextureFileName.endsWithIgnoreCase (".jpg") || overlayTextureFileName.endsWithIgnoreCase (".png"))
        overlayTextureFileName = overlayTextureFileName.dropLastCharacters (4);

    const float dx = readFloat (set, "docSize.x", 0.0);
    const float dy = readFloat (set, "docSize.y", 0.0);
    int w = 0, h = 0;
    const bool haveWorking = getWorkingImageSize (w, h);
    const bool scaleEdits = haveWorking && dx > 0.0f && dy > 0.0f;
    StrokePoint from, to;
    from.x = dx;
    from.y = dy;
    to.x = (float) w;
    to.y = (float) h;

    ManualMaskEdits::load (manualMaskStrokes, set, scaleEdits ? from : StrokePoint(), to);
    ManualDabs::load (manualDabLists, set, scaleEdits ? to.x / dx : 1.0f, scaleEdits ? to.y / dy : 1.0f);

    loadSelectiveMask (set, scaleEdits ? dx : 0.0f, scaleEdits ? dy : 0.0f, w, h);
    shading->loadFromPropertySet (set, "SxShading");
    detailBrushSize = readFloat (set, "detailBrushSize", 0.15);

    // Focus ellipses are stored in document pixels; without a document the stroke image stands in.
    int docW = w, docH = h;
    if (! haveWorking && strokeImage != nullptr)
    {
        docW = strokeImage->width;
        docH = strokeImage->height;
    }
    FocusEllipses::load (focusEllipses, set, docW, docH);

    editsNeedRefresh = true;
    updateControls();
    SubLayer::loadSettings (set, options);
}

//==============================================================================
void VelmoriaEffect::rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    SubLayer::rescaleEditsFrom (a, b);
    scaleOwnEdits (a, b);
}

void VelmoriaEffect::rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    SubLayer::rescaleEditsTo (a, b);
    scaleOwnEdits (b, a);
}

void VelmoriaEffect::scaleOwnEdits (const SxImageRgbaBytes* a, const SxImageRgbaBytes* b)
{
    if (a == nullptr || b == nullptr || a->width < 1 || a->height < 1 || b->width < 1 || b->height < 1)
        return;

    manualBrush.reset();
    const auto from = sizeOf (*a), to = sizeOf (*b);
    ManualDabs::scale (manualDabLists, to.x / from.x, to.y / from.y);
    ManualMaskEdits::rescale (manualMaskStrokes, from, to);
    rescaleSelectiveMask (from, to);
    FocusEllipses::rescale (focusEllipses, from, to);
}

