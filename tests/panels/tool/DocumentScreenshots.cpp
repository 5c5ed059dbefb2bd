// Pictures for a person to look at: the first-run tour's bubbles over the main
// window (before a photo is open and with a painted photo), and the thumbnails
// stored in the built-in presets and in a preset saved from the window.
// Usage: velmoria_document_screenshots <bundle> <output folder>

#include "WindowShots.h"
#include "app/shell/RenderCycle.h"

#include "app/shell/ShellDocuments.h"
#include "layers/LayerRegistry.h"
#include "panels/shell/ProgramShell.h"
#include "panels/wizards/SxPopupWizardController.h"
#include "panels/wizards/SxWizardCallOutBox.h"
#include "presets/browser/PresetContainer.h"
#include "presets/browser/PresetFolders.h"

#include <iostream>

namespace
{
    bool pumpUntil (std::function<bool()> condition)
    {
        return pumpMessagesUntil (condition, 20000);
    }

    SxPopupWizardController* tour (juce::Component& main)
    {
        for (auto* child : main.getChildren())
            if (auto* controller = dynamic_cast<SxPopupWizardController*> (child))
                return controller;
        return nullptr;
    }

    /** Waits for the bubble of the step and photographs the window with it. */
    bool shootStep (juce::Component& main, int step, const juce::File& file)
    {
        if (! pumpUntil ([&] { auto* t = tour (main); return t != nullptr && t->getCurrentStep() == step && t->getCurrentBubble() != nullptr; }))
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (400);   // the panel has arrived
        return writePngFile (main.createComponentSnapshot (main.getLocalBounds()), file);
    }

    void dismiss (juce::Component& main)
    {
        if (auto* t = tour (main))
            if (auto* bubble = t->getCurrentBubble())
                bubble->dismissBox();
    }

    /** The thumbnails in a grid, each with its file name under it. */
    juce::Image thumbnailSheet (const juce::Array<juce::File>& files)
    {
        const int cell = 220, columns = 5;
        const int rows = juce::jmax (1, (files.size() + columns - 1) / columns);
        juce::Image sheet (juce::Image::RGB, columns * cell, rows * (cell + 24), true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff303030));
        for (int i = 0; i < files.size(); ++i)
        {
            const int x = (i % columns) * cell, y = (i / columns) * (cell + 24);
            const juce::Image thumb = PresetContainer::readThumbnailFile (files[i]);
            if (thumb.isValid())
                g.drawImage (thumb, x + 10, y + 10, cell - 20, cell - 20, 0, 0, thumb.getWidth(), thumb.getHeight());
            g.setColour (juce::Colours::white);
            g.setFont (13.0f);
            g.drawText (files[i].getParentDirectory().getFileName() + " / " + files[i].getFileNameWithoutExtension()
                            + (thumb.isValid() ? juce::String() : " (no thumbnail)"),
                        x + 4, y + cell - 6, cell - 8, 24, juce::Justification::centred, true);
        }
        return sheet;
    }
}

int main (int argc, char** argv)
{
    WindowShotSession session (argc, argv);
    if (! session.arguments)
        return 2;
    juce::ScopedJuceInitialiser_GUI gui;
    if (const int exitCode = session.start ("shots"))
        return exitCode;
    const juce::File& out = session.out;
    ProgramShell::install();

    int failures = 0;
    {
        VelmoriaAppComponent component;
        buildMainWindow (component);
        auto* shell = dynamic_cast<PresetShell*> (component.getShellDocuments());

        // Before a photo: the one bubble that invites to open one.
        shell->startUpCompleted();
        failures += shootStep (component, 0, out.getChildFile ("tour-load-photo.png")) ? 0 : 1;
        dismiss (component);
        pumpUntil ([&] { return tour (component) == nullptr; });

        // A painted photo: the painting tour's bubbles.
        component.setPhoto (meadowPhoto());
        const juce::File builtin = PresetFolders::getCategoryFolder ("Impression")
                                       .findChildFiles (juce::File::findFiles, false, "*.pre").getFirst();
        shell->applyPresetFile (builtin);
        component.getRenderCycle().renderAll();
        component.enableMainControls();
        shell->scheduleProductTour (true);
        const int shots[] = { 0, 1, 4, 5, 7 };
        int shot = 0;
        for (int step = 0; step < 9; ++step)
        {
            if (shot < 5 && shots[shot] == step)
            {
                failures += shootStep (component, step, out.getChildFile ("tour-painting-" + juce::String (step + 1) + ".png")) ? 0 : 1;
                ++shot;
            }
            else
                pumpUntil ([&] { auto* t = tour (component); return t != nullptr && t->getCurrentStep() == step && t->getCurrentBubble() != nullptr; });
            dismiss (component);
        }
        pumpUntil ([&] { return tour (component) == nullptr; });

        // A preset saved from the window: its thumbnail is the painting's middle.
        const auto saved = shell->getDocuments().writePresetFile ("Meadow", PresetFolders::Kind::wholeStack,
                                                                  PresetFolders::getCategoryFolder (PresetFolders::kUserCategory));
        if (! saved.ok)
            std::cerr << "saving a preset: " << saved.message << std::endl;
        auto files = PresetFolders::getPresetRoot().findChildFiles (juce::File::findFiles, true, "*.pre");
        files.sort();
        failures += writePngFile (thumbnailSheet (files), out.getChildFile ("preset-thumbnails.png")) ? 0 : 1;
    }
    ShellDocuments::setFactory ({});
    clearLayerPrototypes();
    return failures == 0 ? 0 : 1;
}
