#include "content/BuiltinPresetPainter.h"

#include "app/shell/document/StaticImageLayer.h"
#include "content/PresetSamplePicture.h"
#include "core/formats/SafeXml.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/fields/StrokeFields.h"
#include "layers/effect/VelmoriaEffect.h"
#include "layers/LayerManager.h"
#include "presets/browser/PresetContainer.h"
#include "presets/browser/PresetRenderingLayerCallback.h"
#include "presets/browser/PresetThumbnail.h"

#include <juce_data_structures/juce_data_structures.h>

namespace
{
    constexpr const char* kStackFileName = "Quor Velmoria Studio_DefaultLayerSettings.plist";

    /** The thumbnail is painted with the strokes of a 1024-pixel painting (render
        scale 1) rather than those of a 400-pixel one (0.39): at the preset bar's
        size, about 80 pixels, smaller strokes blur into the picture and every
        preset shows the same landscape. */
    constexpr float kThumbnailRenderScale = 1.0f;

    /** The layers' owner for a thumbnail: the picture, with strokes sized by the
        given render scale instead of the picture's own. */
    class ThumbnailOwner : public PresetRenderingLayerCallback
    {
    public:
        ThumbnailOwner (SxImageRgbaBytes* picture, float scale) : PresetRenderingLayerCallback (picture), scale (scale) {}
        float getRenderScale() override    { return scale; }

    private:
        float scale;
    };

    /** The shipped stack's key set, or an empty set. */
    SxPropertySet readShippedStack (const juce::File& file)
    {
        SxPropertySet set;
        if (! file.existsAsFile())
            return set;
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsBinary;
        juce::PropertiesFile properties (file, options);
        if (auto xml = SafeXml::parse (properties.getValue ("startupLayerSettings")))
            set.readFromXml (*xml);
        return set;
    }
}

BuiltinPresetPainter::BuiltinPresetPainter (juce::File shippedStacks)
    : shipped (std::move (shippedStacks)),
      sample (PresetSamplePicture::draw (PresetContainer::kThumbnailSide))
{
}

BuiltinPresetPainter::~BuiltinPresetPainter() = default;

BuiltinPresetPainter::Preset BuiltinPresetPainter::paint (const BuiltinPresetSpec& spec, bool shouldPaint) const
{
    Preset result;
    SxPropertySet stackSet = readShippedStack (shipped.getChildFile (spec.style).getChildFile (kStackFileName));
    if (stackSet.getAllProperties().size() == 0)
    {
        result.error = juce::String ("no shipped stack '") + spec.style + "'";
        return result;
    }

    // The stack paints its own copy of the sample: layers may keep or change
    // the picture they are given.
    SxRef<SxImageRgbaBytes> picture = sxAdopt (sample->clone());
    rebuildStrokeFields (*picture);
    ThumbnailOwner owner (picture.get(), kThumbnailRenderScale);
    LayerManager stack;
    stack.setCallback (&owner);
    auto base = std::make_unique<StaticImageLayer>();
    base->image = picture.get();
    base->visitOwner (&owner);
    stack.addLayer (base.release());
    if (stack.loadLayers (stackSet, &owner, nullptr, false) != 0 || stack.getNumLayers() < 2)
    {
        stack.clearLayers (true, true);
        result.error = juce::String ("the stack '") + spec.style + "' names layers that are not built";
        return result;
    }
    if (spec.adjust != nullptr)
        for (Layer* layer : stack.getLayers())
            if (auto* effect = dynamic_cast<VelmoriaEffect*> (layer))
                spec.adjust (*effect);
    stack.invalidateAll();

    SxPropertySet preset;
    stack.saveLayers (preset, nullptr);
    const SxImageRgbaBytes* composite = shouldPaint ? stack.renderComposite (nullptr, false, false) : picture.get();
    result.thumbnail = PresetThumbnail::make (composite != nullptr ? *composite : *picture);
    stack.clearLayers (true, true);
    if (result.thumbnail != nullptr)
        result.thumbnailJpeg = PresetThumbnail::encodeJpeg (*result.thumbnail);
    if (result.thumbnailJpeg.isEmpty())
    {
        result.error = juce::String ("no thumbnail for '") + spec.name + "'";
        return result;
    }
    result.container = PresetContainer::encode (preset, result.thumbnailJpeg, false);
    return result;
}
