// Writes each finishing layer's "Adjust" page beside its painting to PNG, and the
// signature's paint editor, for a person to look at.
// Usage: velmoria_finishing_panel_shots [output folder]

#include "../FinishingPanelSupport.h"

#include "core/raster/JuceImageBridge.h"
#include "core/system/SharedRandom.h"
#include "widgets/drawing/SxDrawCanvasDialogComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/pictures/WidgetPictures.h"

#include <iostream>

namespace
{
// Each name is the key for makeFinishingLayer and, without its spaces, the file name: "Soft Paint"
// becomes SoftPaint.png.
const char* const layerNames[] { "Canvas", "Soft Paint", "Aged Paint", "Texture Relief", "Stylized Color", "Signature",
                                 "Pen Contours" };

/** The page with its rows laid out, the painting scaled beside it. */
juce::Image panelBesidePainting (SxTabPage& page, const juce::Image& painting)
{
    const int panelHeight = page.controller != nullptr ? page.controller->contentHeight + 30 : 600;
    page.setBounds (0, 0, 256, panelHeight);
    page.layoutRows (true);
    const auto panel = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);

    // The painting is scaled to the picture's height and keeps its proportions; jmax guards the
    // division against an empty image. With a 600 high panel, a 480 x 320 painting gets k = 1.875
    // and becomes 900 x 600, so the whole picture is 256 + 16 + 900 = 1172 wide.
    const int h = juce::jmax (panelHeight, 480);
    const float k = (float) h / (float) juce::jmax (1, painting.getHeight());
    const int w = juce::roundToInt ((float) painting.getWidth() * k);
    juce::Image out (juce::Image::ARGB, 256 + 16 + w, h, true);
    juce::Graphics g (out);
    g.fillAll (juce::Colour (40, 40, 40));
    g.drawImageAt (panel, 0, 0);
    g.drawImage (painting, 256 + 16, 0, w, h, 0, 0, painting.getWidth(), painting.getHeight());
    return out;
}

bool writePng (const juce::File& file, const juce::Image& image)
{
    // A juce::FileOutputStream starts at the end of an existing file, so a picture from an earlier
    // run has to go first or the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    const bool ok = out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    if (ok)
        std::cout << file.getFullPathName() << "\n";
    return ok;
}

/** A synthetic signature in the 700 x 250 frame: two loops and an underline. */
SxStrokeList syntheticSignature()
{
    SxStrokeList lists;
    for (int loop = 0; loop < 2; ++loop)
    {
        std::vector<StrokePoint> points;
        for (int i = 0; i <= 120; ++i)
        {
            // t runs from 0 to 3 pi, one and a half turns. The 60 * t / 3 term carries the pen to
            // the right while the swing in y shrinks from 60 to about 3.5, so the first loop goes
            // from x = 120 to about 308 and the second starts at 350.
            const float t = (float) i / 120.0f * 6.2831853f * 1.5f;
            points.push_back ({ 120.0f + 230.0f * (float) loop + 60.0f * t / 3.0f + 45.0f * std::sin (t),
                                120.0f - 60.0f * std::cos (t) * (1.0f - 0.1f * t), 1.0f, 0.0f, 0.0f, 0.0f });
        }
        lists.push_back (points);
    }
    // Runs from x = 100 to 540 in steps of 5.5. The sine passes just over one full turn (6.4
    // radians), which keeps y between 197 and 213.
    std::vector<StrokePoint> underline;
    for (int i = 0; i <= 80; ++i)
        underline.push_back ({ 100.0f + 5.5f * (float) i, 205.0f + 8.0f * std::sin ((float) i * 0.08f), 1.0f, 0, 0, 0 });
    lists.push_back (underline);
    return lists;
}

/** The layer's painting and its page, written as name.png. */
bool shoot (const juce::File& folder, const juce::String& fileName, Layer& layer, PaintingScene& scene)
{
    // The painting is rendered before the controls are created. The controls are still alive on
    // return, also after a failure, so the caller destroys them; the signature shot counts on this
    // to open its editor from the same page.
    auto result = scene.render();
    layer.createControls();
    layer.createToolStrip();
    auto pages = layer.getTabPages();
    auto* page = pages.empty() ? nullptr : dynamic_cast<SxTabPage*> (pages.front());
    if (result == nullptr || page == nullptr)
    {
        std::cerr << "could not paint or build " << fileName << "\n";
        return false;
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);   // row animations end
    return writePng (folder.getChildFile (fileName + ".png"), panelBesidePainting (*page, toJuceImage (*result)));
}
} // namespace

int main (int argc, char** argv)
{
    // Declared first so that it is destroyed last, after the host and the other objects that need
    // JUCE.
    juce::ScopedJuceInitialiser_GUI framework;
    registerWidgetPictures();
    installWidgetControlFactory();
    RecordingToolFactory tools;
    setLayerToolFactory (&tools);
    BuiltContentBundle::install();
    FakeWidgetHost host;
    host.main.setBounds (0, 0, 1000, 640);

    // getChildFile resolves a relative argument against the working directory and takes an
    // absolute path as it is.
    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File::getCurrentWorkingDirectory().getChildFile ("finishing_panels"));
    folder.createDirectory();

    auto photo = loadNaturePhoto ("Garden.jpg", 480);
    if (photo == nullptr)
    {
        std::cerr << "no photo Garden.jpg (install mate-backgrounds)\n";
        return 1;
    }
    // The looks layers draw at random (the stylized layer's variation among them) start
    // from a fixed state, so every run shows the same pages and paintings.
    seedSystemRandom (7);
    rebuildStrokeFields (*photo);

    bool ok = true;
    for (auto* name : layerNames)
    {
        // A scene of its own on a copy of the photo keeps one layer's work out of the next layer's
        // picture.
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        auto* layer = scene.add (makeFinishingLayer (name));
        layer->sourceChanged (scene.photo.get(), false);
        // Settings are changed before shoot, which renders at once. The casts give null for other
        // layers, which keep the settings they have.
        if (auto* canvas = dynamic_cast<CanvasEffectV2*> (layer))
            canvas->settings.edgeStyle = 3;
        if (auto* stylized = dynamic_cast<StylizedColorEffect*> (layer))
            stylized->settings.colorMode = StylizedColorSettings::saturatedOriginal;
        // shoot stands before && so that it still runs after an earlier failure; the other way
        // round, the first failure would skip the pictures that follow.
        ok = shoot (folder, juce::String (name).removeCharacters (" "), *layer, scene) && ok;
        layer->destroyControls();
    }

    // The stylized colour page in the Artistic Palette mode, with its palette picker.
    {
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        auto* stylized = scene.add (std::make_unique<StylizedColorEffect>());
        stylized->sourceChanged (scene.photo.get(), false);
        stylized->settings.colorMode = StylizedColorSettings::artisticPalette;
        stylized->ensureVariationSeed();
        ok = shoot (folder, "StylizedColorPalette", *stylized, scene) && ok;
        stylized->destroyControls();
    }

    // The soft paint layer's two brush option bars, one above the other.
    {
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        auto* soft = scene.add (std::make_unique<OriginalLayer>());
        soft->createControls();
        soft->createToolStrip();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        // Room for two bars at y = 5 and y = 40; a third would start at 75, below the edge.
        juce::Image bars (juce::Image::ARGB, 760, 70, true);
        {
            juce::Graphics g (bars);
            g.fillAll (juce::Colour (40, 40, 40));
            int y = 5;
            // A tool without an options panel leaves no gap, as y moves on only for a drawn bar.
            for (auto* tool : soft->getTools())
                if (auto* options = tool->getOptionsPanel())
                {
                    g.drawImageAt (options->createComponentSnapshot (options->getLocalBounds(), true, 1.0f), 0, y);
                    y += 35;
                }
        }
        ok = writePng (folder.getChildFile ("SoftPaintBrushBars.png"), bars) && ok;
        soft->destroyControls();
    }

    // The drawn signature: its page in the Paint style, and the editor open over it.
    {
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        auto* signature = scene.add (std::make_unique<VelmoriaSignatureLayer>());
        signature->sourceChanged (scene.photo.get(), false);
        signature->settings.sigStyle = SignatureSettings::drawn;
        signature->settings.sigColor = PackedArgb::fromArgb (255, 30, 20, 90);
        signature->settings.sigColorStrength = 1.0f;
        signature->settings.drawLists = syntheticSignature();
        ok = shoot (folder, "SignatureDrawn", *signature, scene) && ok;

        if (auto* page = dynamic_cast<SxTabPage*> (signature->getTabPages().front()))
        {
            page->openDrawingEditor ("signatureDrawnComponent", "Signature Editor", 20.0f);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            // No overlay means a failed run. A missing page needs no branch of its own, since
            // shoot has already returned false for it.
            if (auto* overlay = page->getDrawDialog() != nullptr ? page->getDrawDialog()->getOverlay() : nullptr)
                ok = writePng (folder.getChildFile ("SignatureEditor.png"),
                               overlay->createComponentSnapshot (overlay->getLocalBounds(), true, 1.0f)) && ok;
            else
                ok = false;
        }
        signature->destroyControls();
    }
    // tools is a local of main, so its address is withdrawn before it goes out of scope.
    setLayerToolFactory (nullptr);
    return ok ? 0 : 1;
}
