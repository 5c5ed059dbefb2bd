// Writes each painting effect's "Adjust" page beside its painting to PNG, with the
// option bars of its tools below (the tool buttons on the left of each bar), for a
// person to look at. Usage: velmoria_effect_panel_shots [output folder]

#include "../EffectPanelSupport.h"

#include "core/raster/JuceImageBridge.h"
#include "finishing/contours/TrattoMask.h"
#include "tools/CanvasToolFactory.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/pictures/WidgetPictures.h"

#include <iostream>

namespace
{
// Each name is used three ways: to make the effect, in the error text and, with its spaces
// removed, as the PNG's file name. "Alla Prima" is saved as AllaPrima.png, so two names that
// differ only in their spaces would write to the same file.
const char* const effectNames[] { "Alla Prima", "En Plein Air", "Tache", "Glaze", "Impressionism", "Macchia",
                                  "Palette Knife", "Flat Impasto", "Oil Fusion", "Macchia Fusion", "Petal Stroke",
                                  "Pointillism", "Bokeh Impasto", "Macchia Detail", "Oil Detail", "Oil Contours" };

constexpr int barWidth = 720, barHeight = 30, buttonsWidth = 60;

/** Each tool's button and its option bar, one bar a row. */
juce::Image toolBars (Layer& layer)
{
    const auto tools = layer.getTools();
    // The jmax keeps the image one row high when the layer has no tools, so the caller can still
    // draw it. Three tools give 780 x 90.
    juce::Image out (juce::Image::ARGB, buttonsWidth + barWidth, juce::jmax (1, (int) tools.size()) * barHeight, true);
    juce::Graphics g (out);
    g.fillAll (juce::Colour (52, 52, 52));
    int y = 0;
    for (LayerTool* tool : tools)
    {
        if (auto* button = tool->getToolButton())
        {
            button->setBounds (0, 0, 24, 24);
            g.drawImageAt (button->createComponentSnapshot (button->getLocalBounds(), true, 1.0f), 4, y + 3);
        }
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.setFont (10.0f);
        g.drawText (tool->getToolName().replace ("Tool", ""), 30, y, buttonsWidth - 30, barHeight,
                    juce::Justification::centredLeft);
        if (auto* options = tool->getOptionsPanel())
        {
            // Shown as the window's strip shows it: in a container of the bar's size.
            juce::Component container;
            // Three pixels less than the row, so the dark background shows as a gap between one
            // bar and the next.
            container.setBounds (0, 0, barWidth, barHeight - 3);
            // The container does not own the panel, which belongs to the tool. It is detached
            // again after the snapshot, before this local container goes away.
            container.addAndMakeVisible (options);
            options->setBounds (container.getLocalBounds());
            for (auto* row : options->getChildren())
                row->setBounds (options->getLocalBounds());
            // Lets messages posted by the new bounds be handled before the snapshot is taken.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            g.drawImageAt (container.createComponentSnapshot (container.getLocalBounds(), true, 1.0f), buttonsWidth, y);
            container.removeChildComponent (options);
        }
        y += barHeight;
    }
    return out;
}

/** The page with its rows laid out, the painting scaled beside it and the tool
    bars below both. */
juce::Image panelBesidePainting (SxTabPage& page, const juce::Image& painting, const juce::Image& bars)
{
    // A page without a controller has no content height to read, so it gets a fixed 600.
    const int panelHeight = page.controller != nullptr ? page.controller->contentHeight + 30 : 600;
    page.setBounds (0, 0, 256, panelHeight);
    page.layoutNow();
    const auto panel = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);

    // The painting is scaled to the height of the panel, but to no less than 480. A 480 x 320
    // painting beside a 600 high panel gets k = 1.875 and w = 900, so the sheet is 272 + 900 =
    // 1172 wide, which is more than the 780 of the bars.
    const int h = juce::jmax (panelHeight, 480);
    const float k = (float) h / (float) juce::jmax (1, painting.getHeight());
    const int w = juce::roundToInt ((float) painting.getWidth() * k);
    juce::Image out (juce::Image::ARGB, juce::jmax (256 + 16 + w, bars.getWidth()), h + 8 + bars.getHeight(), true);
    juce::Graphics g (out);
    g.fillAll (juce::Colour (40, 40, 40));
    g.drawImageAt (panel, 0, 0);
    g.drawImage (painting, 256 + 16, 0, w, h, 0, 0, painting.getWidth(), painting.getHeight());
    g.drawImageAt (bars, 0, h + 8);
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    // Declared first so that it is destroyed last, after the components and images that need the
    // framework.
    juce::ScopedJuceInitialiser_GUI framework;
    registerWidgetPictures();
    installWidgetControlFactory();
    BuiltContentBundle::install();
    installCanvasToolFactory();
    installOilContourGuide();
    FakeWidgetHost host;

    // getChildFile also accepts an absolute path and then ignores the current folder, so both
    // kinds of argument work.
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
        // Each effect paints on its own clone, so the photo stays unchanged for the next name.
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        auto* effect = scene.add (makePaintingEffect (name));
        effect->randomize();
        // Set after randomize, so the seed is 7 whatever randomize did to it.
        if (auto* painting = dynamic_cast<VelmoriaEffect*> (effect))
            painting->look.seed = 7.0f;
        auto result = scene.render();

        effect->createControls();
        effect->createToolStrip();
        auto pages = effect->getTabPages();
        auto* page = pages.empty() ? nullptr : dynamic_cast<SxTabPage*> (pages.front());
        // One failed effect does not stop the run: the other names are still written, and the exit
        // code becomes 1 at the end.
        if (result == nullptr || page == nullptr)
        {
            std::cerr << "could not paint or build " << name << "\n";
            ok = false;
            continue;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);   // row animations end
        const auto shot = panelBesidePainting (*page, toJuceImage (*result), toolBars (*effect));
        const auto file = folder.getChildFile (juce::String (name).removeCharacters (" ") + ".png");
        // FileOutputStream appends to a file that exists, so an old PNG has to go first or the new
        // one would land behind it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (shot, out))
            ok = false;
        else
            std::cout << file.getFullPathName() << "\n";
        // The controls go while the scene that holds the effect is still alive; the scene itself
        // ends with this pass of the loop.
        effect->destroyControls();
    }
    setLayerToolFactory (nullptr);
    return ok ? 0 : 1;
}
