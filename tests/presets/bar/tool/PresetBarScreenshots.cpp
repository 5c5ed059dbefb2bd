// Pictures of the preset browser for a person to look at: the bar docked along
// the bottom of a window-sized view with the built-in presets, the same bar
// expanded into its grid, the grouped browser over nested folders, and the edit
// mode with its delete buttons and stars.
//
//     velmoria_preset_bar_screenshots <content bundle> <output folder>

#include "tests/support/PictureFiles.h"
#include "app/shell/RenderCycle.h"

#include "app/shell/MainComponentDocumentsHost.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "core/formats/ContentBundle.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerRegistry.h"
#include "presets/browser/PresetContainer.h"
#include "presets/browser/PresetFolders.h"
#include "presets/browser/PresetImageListButton.h"
#include "presets/browser/PresetManagerCategory.h"
#include "widgets/base/SxColorComponent.h"

#include <cstdio>

namespace
{
    // Renders the component with its children at scale 1, so the picture has exactly the
    // component's pixel size and no window on the desktop is needed. The result is that of
    // writePngFile, and main counts each false as one failure.
    bool writePng (juce::Component& c, const juce::File& file)
    {
        return writePngFile (c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f), file);
    }

    // Returns the first JPEG in the folder that decodes. A missing or empty folder gives the loop
    // nothing to visit, so the drawn gradient below serves instead and the tool still has a
    // picture to show.
    juce::Image photo()
    {
        const juce::File folder ("/usr/share/backgrounds/mate/nature");
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.jpg"))
            if (auto image = juce::ImageFileFormat::loadFrom (f); image.isValid())
                return image;
        // Both gradient points have x = 0, so the colour changes only downwards, from blue at the
        // top to green at y = 600.
        juce::Image image (juce::Image::RGB, 800, 600, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8fb9d8), 0, 0, juce::Colour (0xff3d5a2a), 0, 600, false));
        g.fillAll();
        return image;
    }

    /** A window-sized view: the top bar, the photo on the canvas, the bar's dock. */
    struct Window : juce::Component
    {
        juce::ImageComponent canvas;
        SxColorComponent top;
        Window()
        {
            setSize (1280, 800);
            top.colour = makeColourWord (255, 65, 65, 65);
            addAndMakeVisible (top);
            top.setBounds (0, 0, 1280, 63);
            // A photo larger than the canvas is shrunk to fit, a smaller one keeps its size. The
            // 800 x 600 gradient in the 1280 x 582 canvas is scaled by 0.97 to 776 x 582.
            canvas.setImage (photo(), juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
            addAndMakeVisible (canvas);
            // 800 - 63 - 155 leaves 582 rows, so the canvas ends at y = 645, where main places the
            // preset bar. A change to 155 here must be repeated there.
            canvas.setBounds (0, 63, 1280, 800 - 63 - 155);
        }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2a2a2a)); }
    };
}

// Builds the application component on a temporary data folder and photographs the bar in three
// states, then regroups the preset folders on disk and photographs a second browser. Returns 2 for
// missing arguments, 1 if at least one picture could not be written, otherwise 0.
int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: velmoria_preset_bar_screenshots <content bundle> <output folder>\n");
        return 2;
    }
    // Declared before every component so that it is destroyed after them, when main returns.
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File bundle (argv[1]);
    const juce::File outFolder (argv[2]);
    outFolder.createDirectory();
    // createTempFile only picks an unused name, so the path can become a folder: creating appdata
    // below it creates it as well.
    const juce::File temp = juce::File::createTempFile ("presetbarshots");
    temp.getChildFile ("appdata").createDirectory();
    // Both variables are set before the first application call, so that code reading them later
    // finds these folders. The final 1 replaces a value already in the environment.
    setenv ("VELMORIA_APPDATA_DIR", temp.getChildFile ("appdata").getFullPathName().toRawUTF8(), 1);
    setenv ("VELMORIA_PROGRAM_DIR", bundle.getParentDirectory().getFullPathName().toRawUTF8(), 1);
    ContentBundle::loadBundleIndex();
    if (GPUImageOpenGLESContext::isGpuAvailable())
        storeMaxTextureSize();

    int failures = 0;
    {
        auto component = std::make_unique<VelmoriaAppComponent>();
        component->initialiseSettingsAndHost();
        component->getRenderCycle().setBatchFlag (true);
        const juce::File root = PresetFolders::getPresetRoot();
        PresetFolders::installBuiltinPresets (root);
        component->getSettings()->setValue ("LastPresetFolder", "Impression");
        MainComponentDocumentsHost documentsHost (*component);

        Window window;
        auto bar = std::make_unique<PresetManagerCategory> (&documentsHost);
        window.addAndMakeVisible (bar.get());
        bar->setBounds (0, 800 - 155, 1280, 155);
        bar->canvasView = &window.canvas;
        bar->dockPresetBar();
        bar->buildOrRefresh();
        auto* list = bar->getStrip();
        if (! list->buttons.isEmpty())
        {
            // Picks the second button, or the first when there is only one, since 1 % 1 is 0. The
            // check above also keeps the modulo from dividing by zero.
            list->selectedPath = list->buttons[1 % list->buttons.size()]->presetFile;
            list->showSelectedPreset();
        }
        failures += writePng (window, outFolder.getChildFile ("preset_bar_docked.png")) ? 0 : 1;

        bar->setExpanded (true, false);
        list = bar->getStrip();
        list->showSelectedPreset();
        failures += writePng (window, outFolder.getChildFile ("preset_bar_expanded.png")) ? 0 : 1;
        bar->setExpanded (false, false);

        // The edit mode: delete buttons and stars, a favourite first.
        list->favouriteNames.push_back (list->presetFiles[list->presetFiles.size() - 1].getFileNameWithoutExtension());
        list->rebuild();
        // The flags are set between two rebuilds: the first takes in the new favourite, the second
        // applies the edit mode before the picture is taken.
        list->deleteOnlyEdit = false;
        list->keepEditMode = true;
        list->rebuild();
        failures += writePng (*bar, outFolder.getChildFile ("preset_bar_edit_mode.png")) ? 0 : 1;
        // The bar goes before its preset folders are moved on disk, and while the canvas it points
        // to still exists.
        bar.reset();

        // The grouped browser: nested folders become groups with a group button.
        for (const char* group : { "Painterly", "Classic" })
            for (const auto& category : PresetFolders::getCategoryNames())
            {
                // Each category is copied into both groups while the originals still lie directly
                // under the root, so this must run before they move into Studio.
                const juce::File from = root.getChildFile (category);
                const juce::File to = root.getChildFile ("Groups").getChildFile (group).getChildFile (category);
                to.createDirectory();
                for (const auto& f : from.findChildFiles (juce::File::findFiles, false, "*.pre"))
                    f.copyFileTo (to.getChildFile (f.getFileName()));
            }
        // The target folder must exist before the categories can be moved into it.
        root.getChildFile ("Studio").createDirectory();
        for (const auto& category : PresetFolders::getCategoryNames())
            root.getChildFile (category).moveFileTo (root.getChildFile ("Studio").getChildFile (category));
        root.getChildFile ("Groups").getChildFile ("Painterly").moveFileTo (root.getChildFile ("Painterly"));
        root.getChildFile ("Groups").getChildFile ("Classic").moveFileTo (root.getChildFile ("Classic"));
        // Both groups have moved up to the root by now. Removing the staging folder leaves Studio,
        // Painterly and Classic as the groups made here.
        root.getChildFile ("Groups").deleteRecursively();
        // The stored path now starts with the group, because the categories no longer lie directly
        // under the root.
        component->getSettings()->setValue ("LastPresetFolder", "Studio/Alla Prima");

        Window browserWindow;
        auto browser = std::make_unique<PresetManagerCategory> (&documentsHost);
        browserWindow.addAndMakeVisible (browser.get());
        browser->setBounds (0, 800 - 155, 1280, 155);
        browser->buildOrRefresh();
        failures += writePng (browserWindow, outFolder.getChildFile ("preset_browser_groups.png")) ? 0 : 1;
        browser.reset();
        component.reset();
    }
    // Runs after the block has ended, when the component and both windows are gone. The temporary
    // folder is deleted last for the same reason.
    clearLayerPrototypes();
    temp.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
