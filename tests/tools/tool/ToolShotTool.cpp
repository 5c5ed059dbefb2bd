// Screenshots of each canvas tool in use on a painting, for a person to look at.
// Usage: velmoria_tool_shots [output folder]   (default: ./tool-shots)

#include "../CanvasDocument.h"
#include "effects/allaprima/AllaPrimaEffect.h"
#include "tests/support/PictureFiles.h"

#include "tools/SxEllipseTool.h"
#include "tools/SxLightTool.h"
#include "tools/SxPanTool.h"
#include "tools/brush/SxBrushLineTool.h"

#include "app/shell/ui/MainUserInterface.h"
#include "core/raster/JuceImageBridge.h"
#include "effects/glaze/GlazeEffect.h"
#include "finishing/abrasion/AbrasionEffect.h"
#include "widgets/callout/SxCallOutBox.h"
#include "layers/effect/SxBrushToolCallback.h"
#include "shading/SxShading.h"


namespace
{
    // main sets this once before the first shot. The three functions that write PNG files resolve
    // their names against it.
    juce::File folder;

    // Takes the canvas view alone, without the window around it. The wait comes first, so whatever
    // the pumped messages still change is in the picture. The result is that of the PNG write,
    // which the callers fold into their own flag.
    bool shoot (CanvasDocument& doc, const juce::String& name)
    {
        pumpFor (50);
        GenericAppDocument& view = doc.view();
        return writePngFile (view.createComponentSnapshot (view.getLocalBounds()), folder.getChildFile (name + ".png"));
    }

    /** The whole main window's content: top bar, tool strip, canvas and the ADJUST column. */
    bool shootWindow (CanvasDocument& doc, const juce::String& name)
    {
        // Waits longer than shoot before the snapshot, so that changes made by pumped messages
        // anywhere in the window are included.
        pumpFor (300);
        return writePngFile (doc.component->createComponentSnapshot (doc.component->getLocalBounds()),
                             folder.getChildFile (name + ".png"));
    }

    /** The picture around a stroke at 100 %: before (left), after (middle) and their
        difference four times stronger (right, black where nothing changed). */
    bool shootActualSize (const SxImageRgbaBytes& before, const SxImageRgbaBytes& after, juce::Rectangle<int> area,
                          const juce::String& name)
    {
        // Clips the area to the second picture only. The first is read at the same coordinates, so
        // both pictures must have the same size.
        area = area.getIntersection ({ 0, 0, after.width, after.height });
        // Three panels with two gaps of 8 pixels: an area 400 wide gives an image of 1216. The
        // gaps keep the white of the fill.
        juce::Image pair (juce::Image::RGB, area.getWidth() * 3 + 16, area.getHeight(), true);
        juce::Graphics g (pair);
        g.fillAll (juce::Colours::white);
        g.drawImage (toJuceImage (before), 0, 0, area.getWidth(), area.getHeight(), area.getX(), area.getY(), area.getWidth(), area.getHeight());
        // Source and destination rectangles have the same size, so pixels are copied one to one
        // and not scaled. The middle panel starts after the first one and one gap.
        g.drawImage (toJuceImage (after), area.getWidth() + 8, 0, area.getWidth(), area.getHeight(), area.getX(), area.getY(),
                     area.getWidth(), area.getHeight());
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // Each of the low three bytes of the packed pixel is compared on its own; the top
                // byte is left out. Values 100 and 130 give 120, and a difference of 64 or more is
                // capped at 255.
                const juce::uint32 p = before.getPixel (area.getX() + x, area.getY() + y);
                const juce::uint32 q = after.getPixel (area.getX() + x, area.getY() + y);
                int c[3];
                for (int k = 0; k < 3; ++k)
                    c[k] = juce::jmin (255, 4 * std::abs ((int) ((p >> (8 * k)) & 0xffu) - (int) ((q >> (8 * k)) & 0xffu)));
                // The right panel starts after two panels and both gaps. The lowest byte is taken
                // as blue, which is why the channels go in from c[2] down to c[0].
                pair.setPixelAt (2 * area.getWidth() + 16 + x, y, juce::Colour ((juce::uint8) c[2], (juce::uint8) c[1], (juce::uint8) c[0]));
            }
        return writePngFile (pair, folder.getChildFile (name + ".png"));
    }

    // Turns fractions of the picture into a point of the view, so (0.5, 0.5) is the picture's
    // centre at whatever zoom. The result holds only for the zoom and position at the time of the
    // call, so ask again after either changes.
    juce::Point<float> at (GenericAppDocument& view, float fx, float fy)
    {
        const juce::Point<float> size = view.getImageSize();
        return view.imageToViewPoint ({ size.x * fx, size.y * fy });
    }

    /** The mask brush painting into a mask the canvas shows tinted red. */
    class TintedMask : public SxBrushToolCallback
    {
    public:
        // The brush gets a plain pointer while the SxRef here keeps the mask alive. This object
        // therefore has to outlast the brush's use of it.
        SxImageAlphaByte* getMaskImage() override           { return mask.get(); }
        void strokeEnded (LayerTool*) override              { if (view != nullptr) view->setMaskOverlay (mask.get(), nullptr); }
        SxRef<SxImageAlphaByte> mask;
        GenericAppDocument* view = nullptr;
    };

    // Runs three brushes in a row on one document. The order matters: the brush-on stroke crosses
    // the band that brush-off removed, and the close-ups compare copies taken between the steps.
    bool brushShots()
    {
        CanvasDocument doc (900, "Garden.jpg", 0);
        auto* effect = doc.add (std::make_unique<AllaPrimaEffect>());
        // The seed is pinned to the same value wherever a painting is set up in these shots, so
        // they all start from one setting.
        effect->look.seed = 7.0f;
        doc.renderAndFit();
        doc.showTools (*effect);
        GenericAppDocument& view = doc.view();

        // Brush-off: a stroke takes the painting away, the ring cursor at its end.
        auto* off = dynamic_cast<SxBrushLineTool*> (CanvasDocument::findTool (*effect, "brushOffTool"));
        // The cast gives null both when the tool is missing and when it has another type. Either
        // way the rest of this group is skipped and the program ends with 1.
        if (off == nullptr)
            return false;
        // Copies are kept because the strokes below change what the view displays. Without them
        // there would be nothing to compare the later pictures with.
        SxRef<SxImageRgbaBytes> painted (view.getDisplayedImage()->clone());
        const int pw = painted->width, ph = painted->height;
        doc.component->selectTool (off);
        const auto path = straightPath (at (view, 0.15f, 0.3f), at (view, 0.6f, 0.45f), 4.0f);
        dragOnCanvas (view, path);
        // The layer has to settle before the copy is taken, or the close-up could show an
        // unfinished state.
        doc.settle();
        SxRef<SxImageRgbaBytes> erased (view.getDisplayedImage()->clone());
        // No button is down in these two events. They only bring the cursor to the end of the
        // stroke, so that it is in the snapshot.
        view.mouseEnter (canvasEvent (view, path.back(), path.back(), false));
        view.mouseMove (canvasEvent (view, path.back() + juce::Point<float> (30.0f, 40.0f), path.back(), false));
        bool ok = shoot (doc, "brush-off-stroke");

        // Brush-on: manual dabs laid along a stroke, shown after the layer painted
        // itself anew (the stored dabs drawn by the full render, not the live step).
        auto* on = dynamic_cast<SxBrushLineTool*> (CanvasDocument::findTool (*effect, "brushOnTool"));
        if (on == nullptr)
            return false;
        doc.component->selectTool (on);
        const auto onPath = straightPath (at (view, 0.3f, 0.15f), at (view, 0.42f, 0.7f), 4.0f);   // across the removed band
        dragOnCanvas (view, onPath);
        effect->setNeedsRender (true);
        doc.stack().invalidateAll();
        doc.settle();
        view.mouseMove (canvasEvent (view, onPath.back() + juce::Point<float> (30.0f, -30.0f), onPath.back(), false));
        // The shot stands left of the && so that it is still taken after an earlier one failed.
        // With the operands swapped, the first failure would skip all later shots here.
        ok = shoot (doc, "brush-on-dabs-rendered") && ok;
        // Covers 10 to 50 % of the width and 10 to 55 % of the height, which includes the crossing
        // of the two strokes near 35 % and 37 %. A picture of 900 by 600 gives an area of 360 by
        // 270 at (90, 60).
        const juce::Rectangle<int> area ((int) (pw * 0.1f), (int) (ph * 0.1f), (int) (pw * 0.4f), (int) (ph * 0.45f));
        ok = shootActualSize (*painted, *erased, area, "brush-off-100") && ok;
        // Starts from the erased picture and not the first painting, so the difference panel shows
        // what the dabs added and leaves out the removed band.
        ok = shootActualSize (*erased, *view.getDisplayedImage(), area, "brush-on-dabs-100") && ok;

        // The mask brush stamping into a red-tinted mask.
        TintedMask owner;
        owner.view = &view;
        // The mask has the size of the displayed picture, so its pixels match the picture's one to
        // one. It starts blank, and the tint comes only from the stroke.
        owner.mask = sxAdopt (SxImageAlphaByte::createBlank (view.getDisplayedImage()->width, view.getDisplayedImage()->height));
        SxBrushTool maskBrush ("maskBrush", {}, {}, {}, false);
        maskBrush.callback = &owner;
        maskBrush.setBrushSize (60.0f);
        maskBrush.setBrushSoftness (0.5f);
        maskBrush.setBrushOpacity (0.8f);
        doc.component->selectTool (&maskBrush);
        dragOnCanvas (view, straightPath (at (view, 0.3f, 0.7f), at (view, 0.8f, 0.6f), 3.0f));
        view.mouseMove (canvasEvent (view, at (view, 0.85f, 0.6f), at (view, 0.85f, 0.6f), false));
        ok = shoot (doc, "mask-brush") && ok;
        // The brush, its owner and the mask are locals that die before the document does.
        // Deselecting the tool and clearing the overlay keeps the window and the view from holding
        // pointers to them.
        doc.component->selectTool (nullptr);
        view.setMaskOverlay (nullptr, nullptr);
        return ok;
    }

    // Gives the effect a selected ellipse before its tools are shown, then drags one of the side
    // handles and takes the result.
    bool ellipseShot()
    {
        CanvasDocument doc (900, "Garden.jpg", 0);
        auto* effect = doc.add (std::make_unique<AllaPrimaEffect>());
        effect->look.seed = 7.0f;
        doc.renderAndFit();
        const juce::Point<float> size = doc.view().getImageSize();
        SxEllipse e;
        // Centre and radii are in picture pixels: for 1000 by 800 they are (500, 400) and (200,
        // 160).
        e.center = { size.x * 0.5f, size.y * 0.5f };
        e.radii = { size.x * 0.2f, size.y * 0.2f };
        e.inner = 0.4;
        e.selected = true;
        effect->focusEllipses = { e };
        doc.showTools (*effect);
        auto* tool = dynamic_cast<SxEllipseTool*> (CanvasDocument::findTool (*effect, "ellipseTool"));
        if (tool == nullptr)
            return false;
        doc.component->selectTool (tool);
        GenericAppDocument& view = doc.view();
        // The assignment above stored a copy of e, so the handle has to be read from the element
        // inside the effect. Changes to e would no longer reach it.
        SxEllipse& live = effect->focusEllipses[0];
        live.updateTrig();
        // Handle points are in picture coordinates, while drags work in view coordinates, hence
        // the conversion. The drag must start exactly here to grab the handle.
        const juce::Point<float> right = view.imageToViewPoint ({ live.sideHandlePoint (1).x, live.sideHandlePoint (1).y });
        dragOnCanvas (view, straightPath (right, right + juce::Point<float> (40.0f, -50.0f), 5.0f));
        doc.settle();
        return shoot (doc, "ellipse");
    }

    // Shows the light tool for two layers of one document, one after the other. The first layer's
    // controls are destroyed before the second's are made, so bulbs must not be used after that.
    bool lightShots()
    {
        CanvasDocument doc (900, "Garden.jpg", 0);
        auto* effect = doc.add (std::make_unique<AllaPrimaEffect>());
        effect->look.seed = 7.0f;
        auto* relief = doc.add (std::make_unique<AbrasionEffect>());
        doc.renderAndFit();

        doc.showTools (*effect);
        auto* bulbs = dynamic_cast<SxLightTool*> (CanvasDocument::findTool (*effect, "lightTool"));
        if (bulbs == nullptr)
            return false;
        doc.component->selectTool (bulbs);
        // Without lights the shot is still taken, only with none selected. The relief layer below
        // is stricter and fails the group instead, since its drag needs a light.
        if (! effect->getShading().lights.empty())
            effect->getShading().lights.front()->selected = true;
        bool ok = shoot (doc, "light-effect");
        effect->destroyControls();

        doc.showTools (*relief);
        auto* tool = dynamic_cast<SxLightTool*> (CanvasDocument::findTool (*relief, "lightTool"));
        // Here the shading comes as a pointer that may be null, so it is tested before its lights
        // are read.
        if (tool == nullptr || relief->getShading() == nullptr || relief->getShading()->lights.empty())
            return false;
        doc.component->selectTool (tool);
        SxLight& light = *relief->getShading()->lights.front();
        light.selected = true;
        GenericAppDocument& view = doc.view();
        // The handle position is already in view coordinates and goes into the drag unconverted,
        // unlike the ellipse's handle.
        const StrokePoint p = tool->lightHandlePosition (light);
        dragOnCanvas (view, straightPath ({ p.x, p.y }, at (view, 0.8f, 0.2f), 10.0f));
        tool->cloneSelectedLight();
        doc.settle();
        return shoot (doc, "light-relief-handles") && ok;
    }

    bool panShot()
    {
        CanvasDocument doc (900, "Garden.jpg", 0);
        auto* effect = doc.add (std::make_unique<AllaPrimaEffect>());
        effect->look.seed = 7.0f;
        doc.renderAndFit();
        GenericAppDocument& view = doc.view();
        auto* pan = dynamic_cast<SxPanTool*> (doc.component->getPanTool());
        if (pan == nullptr)
            return false;
        doc.component->selectTool (pan);
        const juce::Point<float> size = view.getImageSize();
        // The smaller ratio makes the whole picture fit into 85 % of the view. A view of 1000 by
        // 800 and a picture of 900 by 600 give 0.94 and 1.13, so 0.94 is used.
        const float fit = juce::jmin ((float) view.getWidth() * 0.85f / size.x, (float) view.getHeight() * 0.85f / size.y);
        view.zoomTo (fit, { (float) (view.getWidth() / 2), (float) (view.getHeight() / 2) }, true);
        pumpFor (700);
        // Computed only after the wait, because the conversion depends on the zoom in force. Taken
        // earlier, the point could lie on another part of the picture.
        const juce::Point<float> click = at (view, 0.3f, 0.4f);
        view.mouseDown (canvasEvent (view, click, click, false, 2));
        view.mouseUp (canvasEvent (view, click, click, false, 2));
        pumpFor (700);
        dragOnCanvas (view, straightPath (click, click + juce::Point<float> (120.0f, 60.0f), 10.0f));
        return shoot (doc, "pan-zoom");
    }
}

namespace
{
    /** The layer selected in the window: its pages in the ADJUST column, its tools
        in the strip. */
    template <typename L>
    L* selectInWindow (CanvasDocument& doc, std::unique_ptr<L> layer)
    {
        CanvasDocument::registerClass<L>();
        // The document takes over the layer. The pointer returned to the caller is a plain one and
        // is good only while the document lives.
        auto* added = doc.add (std::move (layer));
        doc.renderAndFit();
        doc.stack().selectLayer (added, true);
        doc.component->rebuildLayerPages (added);
        doc.component->enableMainControls();
        pumpFor (400);
        // Fitting comes last, so it works with the canvas size left after the pages were rebuilt
        // and the messages handled.
        doc.view().fitInWindow (false);
        return added;
    }

    // Each block has its own document, which is gone before the next one is built. In the first
    // two blocks a missing tool only skips its steps; in the last it makes the result false.
    bool windowShots()
    {
        bool ok = true;
        {
            // Alla Prima: its Adjust page, the strip with the brush-dab bar, a brush-on stroke.
            CanvasDocument doc (900, "Garden.jpg", 0);
            auto effect = std::make_unique<AllaPrimaEffect>();
            effect->look.seed = 7.0f;
            auto* layer = selectInWindow (doc, std::move (effect));
            GenericAppDocument& view = doc.view();
            ok = shootWindow (doc, "window-alla-prima") && ok;
            if (auto* on = CanvasDocument::findTool (*layer, "brushOnTool"))
            {
                // Deselecting first makes the next call a real change of tool, even if this tool
                // was already the selected one.
                doc.component->selectTool (nullptr);
                doc.component->selectTool (on);
                const auto path = straightPath (at (view, 0.2f, 0.35f), at (view, 0.55f, 0.5f), 4.0f);
                dragOnCanvas (view, path);
                doc.settle();
                view.mouseEnter (canvasEvent (view, path.back(), path.back(), false));
                view.mouseMove (canvasEvent (view, path.back() + juce::Point<float> (20.0f, 30.0f), path.back(), false));
                ok = shootWindow (doc, "window-alla-prima-brush-on") && ok;
            }
            if (auto* ellipse = CanvasDocument::findTool (*layer, "ellipseTool"))
            {
                doc.component->selectTool (ellipse);
                pumpFor (50);
                if (auto* options = ellipse->getOptionsPanel())
                    for (auto* row : options->getChildren())
                        if (auto* add = dynamic_cast<juce::Button*> (row->findChildWithID ("addEllipseTool")))
                        {
                            // triggerClick only posts the click. The messages have to be pumped
                            // before the snapshot, or the button would not have acted yet.
                            add->triggerClick();
                            pumpFor (50);
                        }
                ok = shootWindow (doc, "window-alla-prima-ellipse") && ok;
            }
            if (auto* light = CanvasDocument::findTool (*layer, "lightTool"))
            {
                doc.component->selectTool (light);
                ok = shootWindow (doc, "window-alla-prima-light") && ok;
            }
        }
        {
            // Glaze: the compact mask bar with Mask: Fill Clear Invert.
            CanvasDocument doc (900, "Garden.jpg", 0);
            auto glaze = std::make_unique<GlazeEffect>();
            glaze->look.seed = 7.0f;
            auto* layer = selectInWindow (doc, std::move (glaze));
            if (auto* off = CanvasDocument::findTool (*layer, "brushOffTool"))
            {
                doc.component->selectTool (off);
                GenericAppDocument& view = doc.view();
                dragOnCanvas (view, straightPath (at (view, 0.2f, 0.6f), at (view, 0.7f, 0.55f), 4.0f));
                doc.settle();
            }
            ok = shootWindow (doc, "window-glaze-mask-bar") && ok;
        }
        {
            // Abrasion: the light tool's call-out opened from the edit handle.
            CanvasDocument doc (900, "Garden.jpg", 0);
            auto* layer = selectInWindow (doc, std::make_unique<AbrasionEffect>());
            auto* tool = dynamic_cast<SxLightTool*> (CanvasDocument::findTool (*layer, "lightTool"));
            if (tool != nullptr && layer->getShading() != nullptr && ! layer->getShading()->lights.empty())
            {
                doc.component->selectTool (tool);
                SxLight& light = *layer->getShading()->lights.front();
                light.selected = true;
                const PixelRect edit = tool->handleRect (tool->lightHandlePosition (light), SxLightTool::editHandle);
                // A path of one point is a press and release in the middle of the edit handle, in
                // other words a click.
                dragOnCanvas (doc.view(), { juce::Point<float> ((edit.left + edit.right) / 2.0f, (edit.top + edit.bottom) / 2.0f) });
                ok = shootWindow (doc, "window-abrasion-light-callout") && ok;
                // The box is closed and the messages pumped while the document still exists,
                // before the end of the block destroys it.
                if (tool->getCallout() != nullptr)
                    tool->getCallout()->dismissBox();
                pumpFor (50);
            }
            else
                ok = false;
        }
        return ok;
    }
}

int main (int argc, char** argv)
{
    // JUCE has to be started before any component or message is used. The object stays alive until
    // main returns, after the documents inside the shot functions are gone.
    juce::ScopedJuceInitialiser_GUI gui;
    // getChildFile also accepts an absolute path and then returns that path, so the argument need
    // not be relative to the working directory.
    folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                      : juce::File::getCurrentWorkingDirectory().getChildFile ("tool-shots");
    folder.createDirectory();
    bool ok = brushShots();
    // Every group runs even after a failed one, and a single failure is enough for exit code 1.
    ok = ellipseShot() && ok;
    ok = lightShots() && ok;
    ok = panShot() && ok;
    ok = windowShots() && ok;
    return ok ? 0 : 1;
}
