// Writes each painting style's render of a sample photo to PNG, for a person to look at.
// Usage: velmoria_effect_renders [output folder] [long side] [photo name]

#include "../../layers/PaintingScene.h"
#include "effects/allaprima/AllaPrimaEffect.h"
#include "tests/support/PictureFiles.h"

#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/softpaint/OriginalLayer.h"

#include "effects/allaprima/GardenVelmoriaEffect.h"
#include "effects/glaze/GlazeEffect.h"
#include "effects/allaprima/ImpressionEffect.h"
#include "effects/macchia/BokehImpastoEffect.h"
#include "effects/macchia/Macchia.h"
#include "effects/macchia/PetalStrokeEffect.h"
#include "effects/macchia/PointillismD.h"

#include "core/raster/JuceImageBridge.h"

#include <iostream>
#include <type_traits>

namespace
{
    bool writePng (const SxImageRgbaBytes& image, const juce::File& file)
    {
        return savePngFile (toJuceImage (image), file);
    }

    /** Writes a style's render as <name>.png and names the file, or the style it could not render. */
    bool writeRender (const juce::String& name, const SxRef<SxImageRgbaBytes>& result, const juce::File& folder)
    {
        const auto file = folder.getChildFile (name + ".png");
        // The null test must stay first, because writePng is handed the dereferenced result. A
        // render that gave nothing and a file that could not be saved end in the same message.
        if (result == nullptr || ! writePng (*result, file))
        {
            std::cerr << "could not render " << name << "\n";
            return false;
        }
        // Paths go to standard output and failures to standard error, so the list of written files
        // can be piped on its own.
        std::cout << file.getFullPathName() << "\n";
        return true;
    }

    // Effect must be default constructible and have randomize(). The photo is moved into the
    // scene, so the caller hands over a reference it no longer needs.
    template <typename Effect>
    bool renderStyle (const juce::String& name, SxRef<SxImageRgbaBytes> photo, const juce::File& folder)
    {
        PaintingScene scene (std::move (photo));
        auto* effect = scene.add (std::make_unique<Effect>());
        effect->randomize(); // as the layer code does after cloning a prototype
        // Decided at compile time, because an Effect outside the VelmoriaEffect family need not
        // have a look member at all. The seed follows randomize() so that it stays at this value.
        if constexpr (std::is_base_of<VelmoriaEffect, Effect>::value)
            effect->look.seed = 7.0f;
        // Matches this exact class only; a class derived from OriginalLayer would not get the full
        // mask.
        if constexpr (std::is_same<OriginalLayer, Effect>::value)
            effect->resetMaskToFull();   // soft paint everywhere
        return writeRender (name, scene.render(), folder);
    }

    /** A canvas layer of one look under the Alla Prima effect (or alone). */
    bool renderCanvas (const juce::String& name, SxRef<SxImageRgbaBytes> photo, const juce::File& folder,
                       int canvasStyle, int edgeStyle, float underpaint, bool withPainting)
    {
        PaintingScene scene (std::move (photo));
        auto* canvas = scene.add (std::make_unique<CanvasEffectV2>());
        // A reference to the layer's own settings, so each assignment below changes the canvas in
        // place. They are fixed values, with no randomize(), so the canvas settings differ between
        // calls only by the arguments.
        auto& s = canvas->settings;
        s.canvasStyle = canvasStyle;
        s.canvasColor = PackedArgb::fromArgb (255, 244, 238, 226);
        s.canvasColorStrength = 1.0f;
        s.canvasDepth = 0.5f;
        s.canvasScale = 0.5f;
        s.edgeStyle = edgeStyle;
        s.edgeStrokeSize = 0.75f;
        s.edgeBlend = 0.75f;
        s.edgeVariation = 0.3f;
        s.underpaintStrength = underpaint;
        s.underpaintStyle = 5;
        s.underpaintColor = PackedArgb::fromArgb (255, 176, 116, 64);
        // The sides are read from the scene because the photo parameter was moved from above and
        // can no longer be used.
        placeOverImage (s.edgePlacement, scene.photo->width, scene.photo->height);
        // The settings are written directly into the layer, so it is told about the changed edge
        // once the last of them is in place.
        canvas->markEdgeDirty();
        if (withPainting)
        {
            // Added after the canvas, which puts the painting above it.
            auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
            effect->randomize();
            effect->look.seed = 7.0f;
        }
        return writeRender (name, scene.render(), folder);
    }
}

int main (int argc, char** argv)
{
    // A relative folder is taken from the working directory; an absolute path is used as it is.
    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File::getCurrentWorkingDirectory().getChildFile ("effect_renders"));
    const int longSide = argc > 2 ? juce::jmax (16, juce::String (argv[2]).getIntValue()) : 1024;
    const juce::String photoName = argc > 3 ? juce::String (argv[3]) : juce::String ("Garden.jpg");
    folder.createDirectory();
    BuiltContentBundle::install();

    // Asks for the photo again on each call, since every render below moves the reference it gets
    // into its own scene.
    auto photo = [&] { return loadNaturePhoto (photoName, longSide); };
    if (photo() == nullptr)
    {
        std::cerr << "no photo " << photoName << " (install mate-backgrounds)\n";
        return 1;
    }
    // The untouched photo is put beside the renders for comparison. Its result is not part of the
    // exit code.
    writePng (*photo(), folder.getChildFile ("photo.png"));
    // Done once, ahead of the first render; every style below works over this same photo at the
    // same size.
    rebuildStrokeFields (*photo());
    bool ok = renderStyle<AllaPrimaEffect> ("AllaPrima", photo(), folder);
    // The call stands left of && so that it runs even after an earlier failure; with ok first, one
    // failed style would skip all the later ones.
    ok = renderStyle<ImpressionEffect> ("Tache", photo(), folder) && ok;
    ok = renderStyle<GardenVelmoriaEffect> ("EnPleinAir", photo(), folder) && ok;
    ok = renderStyle<GlazeEffect> ("Glaze", photo(), folder) && ok;
    ok = renderStyle<OriginalLayer> ("SoftPaint", photo(), folder) && ok;
    ok = renderStyle<Macchia> ("Macchia", photo(), folder) && ok;
    ok = renderStyle<PetalStrokeEffect> ("PetalStroke", photo(), folder) && ok;
    ok = renderStyle<PointillismD> ("Pointillism", photo(), folder) && ok;
    ok = renderStyle<BokehImpastoEffect> ("BokehImpasto", photo(), folder) && ok;
    // The arguments after the folder are canvas style, edge style, underpaint strength and whether
    // to paint on top. Edge_OilStudy, for example, is canvas style 0 with edge style 3 and
    // underpaint 0.85 beneath a painting, while this call and the next show the bare canvas.
    ok = renderCanvas ("Canvas_Canvas", photo(), folder, 0, 0, 0.0f, false) && ok;
    ok = renderCanvas ("Canvas_Linen", photo(), folder, 1, 0, 0.0f, false) && ok;
    ok = renderCanvas ("Edge_Square", photo(), folder, 0, 1, 0.0f, true) && ok;
    ok = renderCanvas ("Edge_OilStudy", photo(), folder, 0, 3, 0.85f, true) && ok;
    ok = renderCanvas ("Canvas_AllaPrima", photo(), folder, 1, 0, 0.0f, true) && ok;
    return ok ? 0 : 1;
}
