// Prints one line per registered layer prototype: its stored class name, a hash of its
// render over a small sample photo and a hash of the settings it saves, every look
// drawn from fixed seeds. Two builds that print the same lines paint the same bytes.
// Usage: velmoria_effect_hashes [long side] [photo name]

#include "../../layers/PaintingScene.h"

#include "effects/BrushEffectRegistration.h"
#include "effects/PaintingEffectRegistration.h"
#include "finishing/FinishingRegistration.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "layers/LayerRegistry.h"

#include "core/formats/SxPropertySet.h"
#include "core/system/SharedRandom.h"

#include <cstdio>
#include <iostream>

namespace
{
    // Takes each byte in by xor and then a multiply, so the order of the bytes counts. Passing an
    // earlier result as h carries that hash on, which is how hashImage joins its three pieces into
    // one value. With size 0, h comes back unchanged.
    std::uint64_t fnv1a (const void* data, size_t size, std::uint64_t h = 0xcbf29ce484222325ull)
    {
        // Unsigned, so that a byte above 127 is not sign-extended into the upper bits of h by the
        // xor.
        const auto* bytes = static_cast<const unsigned char*> (data);
        for (size_t i = 0; i < size; ++i)
            h = (h ^ bytes[i]) * 0x100000001b3ull;
        return h;
    }

    // The sides are hashed ahead of the pixels, so a 4 x 2 and a 2 x 4 image holding the same
    // pixel bytes still differ. A missing image gives 0, which main prints as sixteen zeros.
    std::uint64_t hashImage (const SxImageRgbaBytes* image)
    {
        if (image == nullptr)
            return 0;
        auto h = fnv1a (&image->width, sizeof (image->width));
        h = fnv1a (&image->height, sizeof (image->height), h);
        return fnv1a (image->pixels, image->getPixelCount() * sizeof (image->pixels[0]), h);
    }

    std::uint64_t hashSet (const SxPropertySet& set)
    {
        juce::MemoryOutputStream out;
        set.writeToStream (out);
        return fnv1a (out.getData(), out.getDataSize());
    }

    /** A fresh instance of the prototype with a look drawn from fixed seeds; painting
        effects optionally filling the whole picture with their second brush style. */
    std::unique_ptr<Layer> seededInstance (const Layer& prototype, bool shouldFillAll)
    {
        // Both generators restart on every call, before anything can draw from them, so a look
        // does not depend on which prototypes came earlier in the list.
        seedSystemRandom (20240517);
        seedSharedRandom (20240517);
        auto layer = prototype.createInstance();
        layer->randomize();
        if (auto* effect = dynamic_cast<VelmoriaEffect*> (layer.get()))
        {
            // Set after randomize(), so that nothing drawn there can replace it.
            effect->look.seed = 7.0f;
            if (shouldFillAll)
            {
                effect->look.strokeFillStyle = 0;
                effect->look.brushStyle = 1;
            }
        }
        if (auto* soft = dynamic_cast<OriginalLayer*> (layer.get()))
            soft->resetMaskToFull();
        return layer;
    }
}

int main (int argc, char** argv)
{
    // Text that does not start with a number reads as 0 and is raised to 16.
    const int longSide = argc > 1 ? juce::jmax (16, juce::String (argv[1]).getIntValue()) : 256;
    const juce::String photoName = argc > 2 ? juce::String (argv[2]) : juce::String ("Garden.jpg");
    BuiltContentBundle::install();
    auto photo = [&] { return loadNaturePhoto (photoName, longSide); };
    if (photo() == nullptr)
    {
        std::cerr << "no photo " << photoName << " (install mate-backgrounds)\n";
        return 1;
    }
    rebuildStrokeFields (*photo());

    registerFinishingLayerPrototypes();
    registerPaintingEffectPrototypes();
    registerBrushEffectPrototypes();

    // The photo's own hash comes first: if this line differs between two builds, their input
    // already differed and the lines below cannot be compared.
    std::printf ("%-28s render %016llx\n", "(photo)", (unsigned long long) hashImage (photo().get()));
    for (auto* prototype : getLayerPrototypes())
      for (const bool fillAll : { false, true })
      {
        // The filled variant changes only VelmoriaEffect looks; any other layer would just repeat
        // its first line.
        if (fillAll && dynamic_cast<VelmoriaEffect*> (prototype) == nullptr)
            continue;
        const auto name = getLayerClassName (*prototype) + (fillAll ? " (full, style 1)" : "");
        // Declared outside both blocks, as the first scene fills it and the second loads from it
        // once the first is gone.
        SxPropertySet saved;
        std::uint64_t renderHash = 0, reloadHash = 0;
        {
            PaintingScene scene (photo());
            scene.add (seededInstance (*prototype, fillAll));
            // Building the layer has used up random numbers, so the generators restart right
            // before the render. The reloaded scene does the same after loading, so both renders
            // start from the same state and their hashes can be compared.
            seedSystemRandom (99);
            seedSharedRandom (99);
            auto result = scene.render();
            renderHash = hashImage (result.get());
            scene.manager.saveLayers (saved, nullptr);
        }
        {
            PaintingScene again (photo());
            again.manager.loadLayers (saved, &again, nullptr, false);
            seedSystemRandom (99);
            seedSharedRandom (99);
            auto result = again.render();
            reloadHash = hashImage (result.get());
        }
        std::printf ("%-28s render %016llx reload %016llx settings %016llx\n", name.toRawUTF8(),
                     (unsigned long long) renderHash, (unsigned long long) reloadHash,
                     (unsigned long long) hashSet (saved));
      }
    // Sub-layers are listed by name only, so one added or removed still shows up in the output.
    for (auto* prototype : getSubLayerPrototypes())
        std::printf ("%-28s (sub-layer)\n", getLayerClassName (*prototype).toRawUTF8());

    shutdownFinishingLayers();
    clearLayerPrototypes();
    return 0;
}
