// Writes each painting effect's "Adjust" page beside its painting to PNG, for a
// person to look at. Usage: velmoria_effect_panel_shots [output folder]

#include "../EffectPanelSupport.h"

#include "core/raster/JuceImageBridge.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/pictures/WidgetPictures.h"

#include <iostream>

namespace
{
const char* const effectNames[] { "Alla Prima", "En Plein Air", "Tache", "Glaze", "Impressionism", "Macchia",
                                  "Palette Knife", "Flat Impasto", "Oil Fusion", "Macchia Fusion", "Petal Stroke",
                                  "Pointillism", "Bokeh Impasto", "Macchia Detail", "Oil Detail" };

/** The page with its rows laid out, the painting scaled beside it. */
juce::Image panelBesidePainting (SxTabPage& page, const juce::Image& painting)
{
    const int panelHeight = page.controller != nullptr ? page.controller->contentHeight + 30 : 600;
    page.setBounds (0, 0, 256, panelHeight);
    page.layoutNow();
    const auto panel = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);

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
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    registerWidgetPictures();
    installWidgetControlFactory();
    BuiltContentBundle::install();
    FakeWidgetHost host;

    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File::getCurrentWorkingDirectory().getChildFile ("effect_panels"));
    folder.createDirectory();

    auto photo = loadNaturePhoto ("Garden.jpg", 480);
    if (photo == nullptr)
    {
        std::cerr << "no photo Garden.jpg (install mate-backgrounds)\n";
        return 1;
    }
    rebuildStrokeFields (*photo);

    bool ok = true;
    for (auto* name : effectNames)
    {
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        auto* effect = scene.add (makePaintingEffect (name));
        effect->randomize();
        if (auto* painting = dynamic_cast<VelmoriaEffect*> (effect))
            painting->seed = 7.0f;
        auto result = scene.render();

        effect->createControls();
        auto pages = effect->getTabPages();
        auto* page = pages.empty() ? nullptr : dynamic_cast<SxTabPage*> (pages.front());
        if (result == nullptr || page == nullptr)
        {
            std::cerr << "could not paint or build " << name << "\n";
            ok = false;
            continue;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        const auto shot = panelBesidePainting (*page, toJuceImage (*result));
        const auto file = folder.getChildFile (juce::String (name).removeCharacters (" ") + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (shot, out))
            ok = false;
        else
            std::cout << file.getFullPathName() << "\n";
        effect->destroyControls();
    }
    return ok ? 0 : 1;
}
