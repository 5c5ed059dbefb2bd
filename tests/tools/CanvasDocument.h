#pragma once

// A main component with a painting on its canvas view, and synthetic pointer input
// for the canvas tools (view coordinates, the main mouse source).

#include "../layers/PaintingScene.h"
#include "app/shell/RenderCycle.h"

#include "app/shell/document/GenericAppDocument.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "finishing/FinishingRegistration.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/LayerTool.h"
#include "layers/effect/VelmoriaEffect.h"
#include "tools/CanvasToolFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

/** A pointer event on the view at a view point, pressed at downAt. */
inline juce::MouseEvent canvasEvent (GenericAppDocument& view, juce::Point<float> at, juce::Point<float> downAt,
                                     bool dragged, int clicks = 1, juce::ModifierKeys mods = {})
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &view, &view, now, downAt, now, clicks, dragged);
}

/** A press at the first point, drags through the others and a release at the last. */
inline void dragOnCanvas (GenericAppDocument& view, const std::vector<juce::Point<float>>& path, juce::ModifierKeys mods = {})
{
    view.mouseDown (canvasEvent (view, path.front(), path.front(), false, 1, mods));
    for (size_t i = 1; i < path.size(); ++i)
        view.mouseDrag (canvasEvent (view, path[i], path.front(), true, 1, mods));
    view.mouseUp (canvasEvent (view, path.back(), path.front(), path.size() > 1, 1, mods));
}

/** Points every step view pixels from a to b (both included). */
inline std::vector<juce::Point<float>> straightPath (juce::Point<float> a, juce::Point<float> b, float step)
{
    std::vector<juce::Point<float>> path;
    const float length = a.getDistanceFrom (b);
    const int n = juce::jmax (1, (int) (length / step));
    for (int i = 0; i <= n; ++i)
        path.push_back (a + (b - a) * ((float) i / (float) n));
    return path;
}

/** Runs the message loop for a while (animations, async calls). */
inline void pumpFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

/** A copy of the nature photo as loadNaturePhoto gives it, decoded and scaled once
    per process for each name and size: the documents of a test open the same photo,
    and each decoded the full-size file again. */
inline SxRef<SxImageRgbaBytes> naturePhotoCopy (const juce::String& name, int longSide)
{
    static std::map<std::pair<juce::String, int>, SxRef<SxImageRgbaBytes>> photos;
    auto& photo = photos[{ name, longSide }];
    if (photo == nullptr)
        photo = loadNaturePhoto (name, longSide);
    return photo != nullptr ? SxRef<SxImageRgbaBytes> (photo->clone()) : SxRef<SxImageRgbaBytes>();
}

/** The program's main component reading the content bundle the build draws (the
    component is the environment's delegate, and the test program has no bundle
    beside it). */
class BundledAppComponent : public VelmoriaAppComponent
{
public:
    /** canvasSide: the long side the photo is fitted to (0: the program's 1500). */
    explicit BundledAppComponent (int canvasSide = 0) : canvasSide (canvasSide) {}

    std::unique_ptr<juce::InputStream> openContentBundleStream() const override
    {
        return BuiltContentBundle().openContentBundleStream();
    }

    PixelRect getBrushReferenceBounds() const override
    {
        if (canvasSide <= 0)
            return VelmoriaAppComponent::getBrushReferenceBounds();
        return { 0.0f, 0.0f, (float) canvasSide, (float) canvasSide };
    }

    /** The alerts shown, "title: message" each (none reaches a window or stderr). */
    juce::StringArray alerts;
    void showAlert (const juce::String& title, const juce::String& message) override
    {
        alerts.add (title + ": " + message);
    }

private:
    int canvasSide;
};

/** The program's main component with a nature photo, the tool factory installed,
    and layers added by the caller; settings in a temporary folder. The canvas is
    the photo's own size (the program enlarges a small photo to 1500 pixels, which
    a test of what the tools do would pay for in every render); canvasSide gives
    another (0: the program's). */
class CanvasDocument
{
public:
    explicit CanvasDocument (int longSide = 640, const juce::String& photo = "Garden.jpg", int canvasSide = -1)
    {
        appData.createDirectory();
        setenv ("VELMORIA_APPDATA_DIR", appData.getFullPathName().toRawUTF8(), 1);
        storeMaxTextureSize();
        BuiltContentBundle::install();
        installCanvasToolFactory();
        component = std::make_unique<BundledAppComponent> (canvasSide < 0 ? longSide : canvasSide);
        component->initialiseSettingsAndHost();
        clearLayerPrototypes();   // no default stack: the caller adds its layers
        component->buildUserInterface();
        component->setSize (1200, 800);
        SxRef<SxImageRgbaBytes> picture = naturePhotoCopy (photo, longSide);
        if (picture != nullptr)
        {
            if (strokeAngleField == nullptr)
                rebuildStrokeFields (*picture);
            component->setPhoto (std::move (picture));
        }
    }

    /** Lets an undo re-create layers of the class by name (after the photo, so the
        opening adds no default layers). */
    template <typename L>
    static void registerClass()
    {
        registerLayerPrototype (std::make_unique<L>());
    }

    ~CanvasDocument()
    {
        component.reset();
        shutdownFinishingLayers();
        clearLayerPrototypes();
        setLayerToolFactory (nullptr);
        sharedManualBrush() = brushBefore;   // the tool strip's sliders and every load write it
        unsetenv ("VELMORIA_APPDATA_DIR");
        appData.deleteRecursively();
    }

    /** Adds the layer on top (owned by the stack) and records an undo state. */
    template <typename L>
    L* add (std::unique_ptr<L> layer)
    {
        L* raw = layer.release();
        raw->visitOwner (component.get());
        stack().addLayer (raw);
        return raw;
    }

    /** Renders the whole stack, fits the picture and records the undo state. */
    void renderAndFit()
    {
        settle();
        view().fitInWindow (false);
    }

    /** Lets the renders an edit started finish, then renders the whole stack at once. */
    void settle()
    {
        pumpFor (30);
        const auto end = juce::Time::getMillisecondCounter() + 120000u;
        while (component->getRenderCycle().isRendering() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        component->getRenderCycle().renderAll();
    }

    /** Selects the layer and lets it make its tools (as its tool strip does). */
    void showTools (Layer& layer)
    {
        stack().selectLayer (&layer, true);
        layer.createToolStrip();
    }

    /** The layer's tool of the name; null when it has none. */
    static LayerTool* findTool (Layer& layer, const juce::String& name)
    {
        for (LayerTool* tool : layer.getTools())
            if (tool->getToolName() == name)
                return tool;
        return nullptr;
    }

    LayerManager& stack()            { return *component->getLayerManager(); }
    GenericAppDocument& view()       { return *component->getDocument(); }
    Layer* layerAt (int index)       { return stack().getLayers()[(size_t) index]; }

    juce::File appData = juce::File::createTempFile ("canvastools");
    std::unique_ptr<VelmoriaAppComponent> component;

private:
    /** The process-wide manual-brush values as the document found them. */
    const ManualBrushSettings brushBefore = sharedManualBrush();
};
