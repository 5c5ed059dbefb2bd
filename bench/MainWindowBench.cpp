#include "BenchSupport.h"
#include "app/shell/RenderCycle.h"

#include "app/shell/VelmoriaAppComponent.h"
#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileSaving.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

/* Opening a 12 MP photo to the first painted canvas, as a person meets it: the
   product's main component with its controls built, the shipped painting stack
   (build/shipped) as the stack a new photo starts with; each iteration opens the
   JPEG (decode, working image, stroke fields, stack set-up) and waits on the
   message loop until the first render is shown in the canvas view. Needs the
   built content bundle and shipped stack in the build root. */

namespace
{
    void openPhotoToFirstPaintedCanvas (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI gui;
        const juce::File buildRoot = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                         .getParentDirectory().getParentDirectory();
        if (juce::SystemStats::getEnvironmentVariable ("VELMORIA_PROGRAM_DIR", {}).isEmpty())
            setenv ("VELMORIA_PROGRAM_DIR", buildRoot.getFullPathName().toRawUTF8(), 1);
        const juce::File appData = juce::File::createTempFile ("windowbench");
        appData.createDirectory();
        setenv ("VELMORIA_APPDATA_DIR", appData.getFullPathName().toRawUTF8(), 1);
        const juce::File photo = appData.getChildFile ("photo12mp.jpg");
        SxRef<SxImageRgbaBytes> pixels = benchsupport::makePhoto();
        if (! saveImageFileAs (ImageFileKind::jpeg, *pixels, photo, ImageSaveOptions()) || ! GPUImageOpenGLESContext::isGpuAvailable()
            || ! buildRoot.getChildFile ("shipped").isDirectory())
        {
            state.SkipWithError ("no photo, no GL context or no shipped stack");
            appData.deleteRecursively();
            return;
        }
        storeMaxTextureSize();
        {
            VelmoriaAppComponent component;
            component.initialiseSettingsAndHost();
            component.buildUserInterface();
            component.setUpTooltipsAndLayout();
            component.setSize (1600, 1000);
            ContentBundle::loadBundleIndex();
            for (auto _ : state)
            {
                const int before = component.getRenderCycle().getCompletedRenderCount();
                if (! component.openImageFile (photo.getFullPathName(), false))
                {
                    state.SkipWithError ("the photo did not open");
                    break;
                }
                while (component.getRenderCycle().getCompletedRenderCount() == before || component.getRenderCycle().isBusy())
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
            }
            component.getLayerManager()->clearLayers (true, true);
        }
        appData.deleteRecursively();
    }
}

BENCHMARK (openPhotoToFirstPaintedCanvas)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
