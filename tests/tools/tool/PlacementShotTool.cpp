// Screenshots of the placement tools' overlay on a painting, for a person to look at:
// the signature's centre-resize tool on a signed painting, the painted edge's tool,
// each before and after a turn, and a group of three placements with two selected.
// Usage: velmoria_placement_shots [output folder]   (default: ./placement-shots)

#include "../CanvasDocument.h"

#include "tools/placement/SxCenterResizePlacementTool.h"

#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/signature/VelmoriaSignatureLayer.h"

#include <cmath>
#include <iostream>

namespace
{
    juce::File folder;

    bool shoot (CanvasDocument& doc, const juce::String& name)
    {
        pumpFor (50);
        GenericAppDocument& view = doc.view();
        const juce::Image shot = view.createComponentSnapshot (view.getLocalBounds());
        const juce::File file = folder.getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (shot, out))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            return false;
        }
        std::cout << file.getFullPathName() << "\n";
        return true;
    }

    /** Drags corner 3 of the placement to 1.15 times its distance, turned by the angle. */
    void turnCorner (GenericAppDocument& view, SxPlacement& p, float turn)
    {
        p.updateCorners();
        const juce::Point<float> c = view.imageToViewPoint ({ p.center.x, p.center.y });
        const juce::Point<float> corner = view.imageToViewPoint ({ p.c3.x, p.c3.y });
        const juce::Point<float> d = corner - c;
        const float r = d.getDistanceFromOrigin() * 1.15f, phi = std::atan2 (d.x, d.y) + turn;
        const juce::Point<float> to = c + juce::Point<float> (r * std::sin (phi), r * std::cos (phi));
        dragOnCanvas (view, { corner, (corner + to) * 0.5f, to });
    }

    bool signatureShots()
    {
        CanvasDocument doc (900);
        auto* effect = doc.add (std::make_unique<VelmoriaEffect>());
        effect->seed = 7.0f;
        auto* signature = doc.add (std::make_unique<VelmoriaSignatureLayer>());
        doc.renderAndFit();
        const SxImageRgbaBytes* shown = doc.view().getDisplayedImage();
        if (shown == nullptr)
            return false;
        const float W = (float) shown->width, H = (float) shown->height;
        signature->settings.edgePlacement.createFromCentreScale ({ W * 0.72f, H * 0.84f }, { W * 0.36f, H * 0.14f }, 0.0);
        signature->settings.edgePlacement.updateCorners();
        doc.settle();

        doc.showTools (*signature);
        auto* tool = dynamic_cast<SxCenterResizePlacementTool*> (CanvasDocument::findTool (*signature, "placementTool"));
        if (tool == nullptr)
            return false;
        doc.component->selectTool (tool);
        bool ok = shoot (doc, "placement-signature");
        turnCorner (doc.view(), signature->settings.edgePlacement, -0.25f);
        doc.settle();
        ok = shoot (doc, "placement-signature-turned") && ok;
        return ok;
    }

    bool edgeShots()
    {
        CanvasDocument doc (900);
        auto* canvas = doc.add (std::make_unique<CanvasEffectV2>());
        auto* effect = doc.add (std::make_unique<VelmoriaEffect>());
        effect->seed = 7.0f;
        canvas->settings.edgeStyle = 3;
        canvas->markEdgeDirty();
        doc.renderAndFit();
        const SxImageRgbaBytes* shown = doc.view().getDisplayedImage();
        if (shown == nullptr)
            return false;
        const float W = (float) shown->width, H = (float) shown->height;
        canvas->settings.edgePlacement.createFromCentreScale ({ W * 0.5f, H * 0.5f }, { W * 0.82f, H * 0.82f }, 0.0);
        canvas->settings.edgePlacement.updateCorners();
        doc.stack().invalidateAll();
        doc.settle();

        doc.showTools (*canvas);
        auto* tool = dynamic_cast<SxPlacementTool*> (CanvasDocument::findTool (*canvas, "placementTool"));
        if (tool == nullptr)
            return false;
        doc.component->selectTool (tool);
        bool ok = shoot (doc, "placement-edge");
        turnCorner (doc.view(), canvas->settings.edgePlacement, 0.12f);
        doc.settle();
        ok = shoot (doc, "placement-edge-turned") && ok;
        return ok;
    }

    /** Three placements on the painting, two of them selected: the group frame. */
    class ThreePlacements : public SxPlacementToolCallback
    {
    public:
        std::vector<SxPlacement*> getPlacements (LayerTool*) override { return { &items[0], &items[1], &items[2] }; }
        SxPlacement items[3];
    };

    bool groupShot()
    {
        CanvasDocument doc (900);
        auto* effect = doc.add (std::make_unique<VelmoriaEffect>());
        effect->seed = 7.0f;
        doc.renderAndFit();
        const juce::Point<float> size = doc.view().getImageSize();
        ThreePlacements owner;
        const float spots[3][3] = { { 0.3f, 0.35f, 0.2f }, { 0.62f, 0.6f, -0.3f }, { 0.8f, 0.25f, 0.0f } };
        for (int i = 0; i < 3; ++i)
        {
            owner.items[i].createFromCentreScale ({ size.x * spots[i][0], size.y * spots[i][1] }, { size.x * 0.18f, size.y * 0.14f },
                                                  spots[i][2]);
            owner.items[i].isSelected = i < 2;
            owner.items[i].updateCorners();
        }
        SxPlacementTool tool ("placementTool", {}, {}, {});
        tool.callback = &owner;
        tool.hoverOutline = true;
        doc.component->selectTool (&tool);
        GenericAppDocument& view = doc.view();
        const juce::Point<float> over = view.imageToViewPoint ({ owner.items[2].center.x, owner.items[2].center.y });
        view.mouseMove (canvasEvent (view, over, over, false));
        const bool ok = shoot (doc, "placement-group");
        doc.component->selectTool (nullptr);
        return ok;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                      : juce::File::getCurrentWorkingDirectory().getChildFile ("placement-shots");
    folder.createDirectory();
    bool ok = signatureShots();
    ok = edgeShots() && ok;
    ok = groupShot() && ok;
    return ok ? 0 : 1;
}
