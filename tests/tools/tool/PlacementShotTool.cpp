// Screenshots of the placement tools' overlay, for a person to look at: the
// signature's centre-resize tool on a signed painting and the painted edge's tool,
// each before and after a corner drag that turns it and while a drag moves it (the
// layer's reduced preview over the picture), and a group of three
// placements with two selected. The paintings are composited by the layer stack
// and shown in a canvas view with the layer's own tool (from the tool factory) current.
// Usage: velmoria_placement_shots [output folder]   (default: ./placement-shots)

#include "../CanvasDocument.h"
#include "tests/finishing/tool/SamplePaintings.h"
#include "tests/support/PictureFiles.h"

#include "tools/placement/SxCenterResizePlacementTool.h"

#include <cmath>
#include <iostream>

namespace
{
    juce::File folder;

    /** A painting shown in a canvas view, fitted, with a placement tool current. */
    struct ShotView
    {
        ShotView()  { view.setSize (1000, 700); }
        ~ShotView() { view.setTool (nullptr); }

        void show (SxRef<SxImageRgbaBytes> image)
        {
            shown = std::move (image);
            view.setDisplayImage (shown.get());
            view.fitInWindow (false);
        }

        void makeCurrent (SxTool& tool)
        {
            view.setTool (&tool);
            tool.setSelected (true);
        }

        bool shoot (const juce::String& name)
        {
            return writePngFile (view.createComponentSnapshot (view.getLocalBounds()), folder.getChildFile (name + ".png"));
        }

        GenericAppDocument view;
        SxRef<SxImageRgbaBytes> shown;
    };

    /** The layer's tool from the installed factory. */
    std::unique_ptr<LayerTool> placementToolFor (SxPlacementToolCallback& owner, LayerToolKind kind)
    {
        LayerToolSpec spec;
        spec.kind = kind;
        spec.name = "placementTool";
        spec.placementCallback = &owner;
        spec.liveReports = kind == LayerToolKind::centreResizePlacement;
        return createLayerTool (spec);
    }

    /** Drags corner 3 of the placement to the scale of its distance, turned by the angle. */
    void turnCorner (GenericAppDocument& view, SxPlacement& p, float scale, float turn)
    {
        p.updateCorners();
        const juce::Point<float> c = view.imageToViewPoint ({ p.center.x, p.center.y });
        const juce::Point<float> corner = view.imageToViewPoint ({ p.c3.x, p.c3.y });
        const juce::Point<float> d = corner - c;
        const float r = d.getDistanceFromOrigin() * scale, phi = std::atan2 (d.x, d.y) + turn;
        const juce::Point<float> to = c + juce::Point<float> (r * std::sin (phi), r * std::cos (phi));
        dragOnCanvas (view, { corner, (corner + to) * 0.5f, to });
    }

    /** Presses the placement's centre and drags it by the view offset without letting
        go, shoots the canvas (the layer's drag preview on it), then releases. */
    bool shootWhileDragging (ShotView& shot, SxPlacement& p, juce::Point<float> by, const juce::String& name)
    {
        p.updateCorners();
        const juce::Point<float> c = shot.view.imageToViewPoint ({ p.center.x, p.center.y });
        const juce::Point<float> from (std::round (c.x), std::round (c.y));
        shot.view.mouseDown (canvasEvent (shot.view, from, from, false));
        for (int i = 1; i <= 6; ++i)
            shot.view.mouseDrag (canvasEvent (shot.view, from + by * ((float) i / 6.0f), from, true));
        const bool ok = shot.shoot (name);
        shot.view.mouseUp (canvasEvent (shot.view, from + by, from, true));
        return ok;
    }

    bool signatureShots (const SxRef<SxImageRgbaBytes>& photo)
    {
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        addSamplePainting (scene);
        auto* signature = addSampleSignature (scene);
        const float w = (float) photo->width, h = (float) photo->height;
        signature->settings.edgePlacement.createFromCentreScale ({ w * 0.74f, h * 0.86f }, { w * 0.32f, h * 0.11f }, 0.0);

        ShotView shot;
        shot.show (scene.render());
        auto tool = placementToolFor (*signature, LayerToolKind::centreResizePlacement);
        auto* placement = dynamic_cast<SxPlacementTool*> (tool.get());
        if (placement == nullptr)
            return false;
        signature->setPlacementTool (tool.get());
        shot.makeCurrent (*placement);
        bool ok = shot.shoot ("placement-signature");

        turnCorner (shot.view, signature->settings.edgePlacement, 1.1f, -0.2f);
        signature->markDirty();
        shot.show (scene.render());
        ok = shot.shoot ("placement-signature-turned") && ok;
        ok = shootWhileDragging (shot, signature->settings.edgePlacement, { -180.0f, -120.0f }, "placement-signature-dragging") && ok;
        signature->setPlacementTool (nullptr);
        return ok;
    }

    bool edgeShots (const SxRef<SxImageRgbaBytes>& photo)
    {
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        auto* canvas = scene.add (std::make_unique<CanvasEffectV2>());
        canvas->settings.edgeStyle = 3;
        canvas->markEdgeDirty();
        addSamplePainting (scene);
        const float w = (float) photo->width, h = (float) photo->height;
        canvas->settings.edgePlacement.createFromCentreScale ({ w * 0.5f, h * 0.5f }, { w * 0.84f, h * 0.84f }, 0.0);

        ShotView shot;
        shot.show (scene.render());
        auto tool = placementToolFor (*canvas, LayerToolKind::placement);
        auto* placement = dynamic_cast<SxPlacementTool*> (tool.get());
        if (placement == nullptr)
            return false;
        canvas->setPlacementTool (tool.get());
        canvas->settings.edgePlacement.isSelected = true;
        shot.makeCurrent (*placement);
        bool ok = shot.shoot ("placement-edge");

        turnCorner (shot.view, canvas->settings.edgePlacement, 0.92f, 0.08f);
        scene.manager.invalidateAll();
        shot.show (scene.render());
        ok = shot.shoot ("placement-edge-turned") && ok;
        ok = shootWhileDragging (shot, canvas->settings.edgePlacement, { 90.0f, 50.0f }, "placement-edge-dragging") && ok;
        canvas->setPlacementTool (nullptr);
        return ok;
    }

    /** Three placements on the painting, two of them selected: the group frame. */
    class ThreePlacements : public SxPlacementToolCallback
    {
    public:
        std::vector<SxPlacement*> getPlacements (LayerTool*) override { return { &items[0], &items[1], &items[2] }; }
        SxPlacement items[3];
    };

    bool groupShot (const SxRef<SxImageRgbaBytes>& photo)
    {
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        addSamplePainting (scene);
        ShotView shot;
        shot.show (scene.render());
        const float w = (float) photo->width, h = (float) photo->height;
        ThreePlacements owner;
        const float spots[3][3] = { { 0.3f, 0.35f, 0.2f }, { 0.62f, 0.6f, -0.3f }, { 0.8f, 0.25f, 0.0f } };
        for (int i = 0; i < 3; ++i)
        {
            owner.items[i].createFromCentreScale ({ w * spots[i][0], h * spots[i][1] }, { w * 0.18f, h * 0.14f }, spots[i][2]);
            owner.items[i].isSelected = i < 2;
            owner.items[i].updateCorners();
        }
        SxPlacementTool tool ("placementTool", {}, {}, {});
        tool.callback = &owner;
        tool.hoverOutline = true;
        shot.makeCurrent (tool);
        const juce::Point<float> over = shot.view.imageToViewPoint ({ owner.items[2].center.x, owner.items[2].center.y });
        shot.view.mouseMove (canvasEvent (shot.view, over, over, false));
        return shot.shoot ("placement-group");
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                      : juce::File::getCurrentWorkingDirectory().getChildFile ("placement-shots");
    folder.createDirectory();
    storeMaxTextureSize();
    BuiltContentBundle::install();
    installCanvasToolFactory();
    SxRef<SxImageRgbaBytes> photo = loadNaturePhoto ("Garden.jpg", 1000);
    if (photo == nullptr)
    {
        std::cerr << "no nature photo (mate-backgrounds)\n";
        return 1;
    }
    if (strokeAngleField == nullptr)
        rebuildStrokeFields (*photo);
    bool ok = signatureShots (photo);
    ok = edgeShots (photo) && ok;
    ok = groupShot (photo) && ok;
    setLayerToolFactory (nullptr);
    return ok ? 0 : 1;
}
