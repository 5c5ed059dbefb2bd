#include "app/shell/VelmoriaAppComponent.h"
#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileLoading.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "imaging/fields/StrokeFields.h"
#include "layers/effect/VelmoriaEffect.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

/* One control change to a repainted canvas view, as the user meets it: the main
   component with a nature photo (working image 1501 px on its long side) and one
   painting effect; each iteration changes the effect's stroke density, asks for a
   render and waits on the message loop until the render thread has finished and
   the canvas view shows the new composite. Needs the built content bundle
   (VelmoriaStudio.bin in the build root) and Debian's mate-backgrounds. */

namespace
{
    void controlChangeToRepaint (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI gui;
        const juce::File buildRoot = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                         .getParentDirectory().getParentDirectory();
        if (juce::SystemStats::getEnvironmentVariable ("VELMORIA_PROGRAM_DIR", {}).isEmpty())
            setenv ("VELMORIA_PROGRAM_DIR", buildRoot.getFullPathName().toRawUTF8(), 1);
        const juce::File appData = juce::File::createTempFile ("shellbench");
        appData.createDirectory();
        setenv ("VELMORIA_APPDATA_DIR", appData.getFullPathName().toRawUTF8(), 1);

        SxRef<SxImageRgbaBytes> photo (loadImageFile (juce::File ("/usr/share/backgrounds/mate/nature/Garden.jpg")));
        if (photo == nullptr || ! GPUImageOpenGLESContext::isGpuAvailable())
        {
            state.SkipWithError ("no photo or no GL context");
            return;
        }
        storeMaxTextureSize();

        {
            VelmoriaAppComponent component;
            component.initialiseSettingsAndHost();
            component.setSize (1600, 1000);
            ContentBundle::loadBundleIndex();
            component.setPhoto (std::move (photo));
            rebuildStrokeFields (*component.getWorkingImage());

            auto* effect = new VelmoriaEffect();
            effect->visitOwner (&component);
            effect->seed = 42.0f;
            component.getLayerManager()->addLayer (effect);

            auto renderAndWait = [&]
            {
                const int before = component.getCompletedRenderCount();
                component.startBackgroundRender();
                while (component.getCompletedRenderCount() == before)
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
            };
            renderAndWait();

            float density = 0.5f;
            for (auto _ : state)
            {
                density = density > 0.6f ? 0.5f : density + 0.05f;
                effect->brushThickness = density;
                effect->markDirty();
                renderAndWait();
            }
            component.getLayerManager()->clearLayers (true, true);
        }
        appData.deleteRecursively();
    }
}

BENCHMARK (controlChangeToRepaint)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
