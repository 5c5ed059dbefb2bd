#include "app/shell/window/ProgramStart.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileLoading.h"
#include "core/system/PhaseTimes.h"
#include "core/system/SharedRandom.h"
#include "app/shell/ShellDocuments.h"
#include "presets/shell/PresetShell.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "imaging/fields/StrokeFields.h"
#include "effects/allaprima/AllaPrimaEffect.h"
#include "layers/effect/VelmoriaEffect.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

/* One control change to a repainted canvas view, as the user meets it: the main
   component with a nature photo (working image 1501 px on its long side) and one
   painting effect; each iteration changes the effect's stroke density, marks the
   stack dirty from that layer on as the layer's controls do (the layers above that
   paint from the picture below render again too), asks for a render and waits on
   the message loop until the render thread has finished and the canvas view shows
   the new composite. The second benchmark does the same as the window bench's
   slider clicks: a 12 MP photo (4240 x 2832), the shipped stack (build/shipped) and
   the program's allocator set-up, changing the stroke size of its first painting layer.
   Needs the built content bundle (VelmoriaStudio.bin in the build root) and
   Debian's mate-backgrounds. VELMORIA_PHASE_TIMES=1 adds the phase split of the
   timed renders. */

namespace
{
    /** The folders the main component runs in: the build root as the program folder (unless
        VELMORIA_PROGRAM_DIR names one) and a fresh application-data folder, removed again
        when this goes.
    */
    struct ShellFolders
    {
        explicit ShellFolders (const char* prefix)
            : buildRoot (juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                             .getParentDirectory().getParentDirectory()),
              appData (juce::File::createTempFile (prefix))
        {
            if (juce::SystemStats::getEnvironmentVariable ("VELMORIA_PROGRAM_DIR", {}).isEmpty())
                setenv ("VELMORIA_PROGRAM_DIR", buildRoot.getFullPathName().toRawUTF8(), 1);
            appData.createDirectory();
            setenv ("VELMORIA_APPDATA_DIR", appData.getFullPathName().toRawUTF8(), 1);
        }

        ~ShellFolders() { appData.deleteRecursively(); }

        const juce::File buildRoot, appData;
    };

    /** False, with the benchmark marked as skipped, without a photo or a GL context;
        otherwise stores the GL context's texture limit for the renders.
    */
    bool photoAndGpuReady (benchmark::State& state, const SxRef<SxImageRgbaBytes>& photo)
    {
        if (photo == nullptr || ! GPUImageOpenGLESContext::isGpuAvailable())
        {
            state.SkipWithError ("no photo or no GL context");
            return false;
        }
        storeMaxTextureSize();
        return true;
    }

    /** The photo scaled to the size of a 12 MP camera picture (4240 x 2832), as the
        window bench opens one: a 1500-px working image. */
    SxRef<SxImageRgbaBytes> twelveMegapixels (const SxImageRgbaBytes& source)
    {
        SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (4240, 2832));
        photo->drawScaled (source, source.getPixelRect(), photo->getPixelRect(), 1);
        return photo;
    }

    /** A hash of the picture's pixels (FNV-1a over their bytes). */
    std::uint64_t pictureHash (const SxImageRgbaBytes& picture)
    {
        std::uint64_t h = 1469598103934665603ull;
        const auto* bytes = reinterpret_cast<const std::uint8_t*> (picture.pixels);
        for (size_t i = 0, n = (size_t) picture.width * (size_t) picture.height * 4; i < n; ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
        return h;
    }

    /** Sets the main component up at its benchmark size with the photo and its stroke fields. */
    void openPhoto (VelmoriaAppComponent& component, SxRef<SxImageRgbaBytes> photo)
    {
        component.initialiseSettingsAndHost();
        component.setSize (1600, 1000);
        ContentBundle::loadBundleIndex();
        component.setPhoto (std::move (photo));
        rebuildStrokeFields (*component.getWorkingImage());
    }

    /** Reports the median of the timed iterations beside the mean the library reports, and
        the phase split of the timed renders when VELMORIA_PHASE_TIMES is set.
    */
    void reportTimedRuns (benchmark::State& state, std::vector<double> seconds)
    {
        std::sort (seconds.begin(), seconds.end());
        if (! seconds.empty())
            state.counters["median_ms"] = 1000.0 * seconds[seconds.size() / 2];
        if (PhaseTimes::isEnabled())
            std::cerr << PhaseTimes::report();
    }

    void controlChangeToRepaint (benchmark::State& state, bool shippedStack)
    {
        // The allocator as the program sets it up at its start (before any thread: run
        // this benchmark alone for the window's figure).
        if (shippedStack)
            ProgramStart::keepFreedMemory();
        juce::ScopedJuceInitialiser_GUI gui;
        const ShellFolders folders ("shellbench");
        if (shippedStack)
        {
            const juce::String name ("Quor Velmoria Studio_DefaultLayerSettings.plist");
            const juce::File stack = folders.buildRoot.getChildFile ("shipped").getChildFile (name);
            const juce::File folder = folders.appData.getChildFile ("Quor Velmoria Studio");
            folder.createDirectory();
            if (! stack.copyFileTo (folder.getChildFile (name)))
            {
                state.SkipWithError ("no shipped stack in the build folder");
                return;
            }
        }

        SxRef<SxImageRgbaBytes> photo (loadImageFile (juce::File (shippedStack ? "/usr/share/backgrounds/mate/nature/GreenMeadow.jpg"
                                                                               : "/usr/share/backgrounds/mate/nature/Garden.jpg")));
        if (! photoAndGpuReady (state, photo))
            return;
        if (shippedStack)
            photo = twelveMegapixels (*photo);

        {
            VelmoriaAppComponent component;
            openPhoto (component, std::move (photo));

            VelmoriaEffect* effect = nullptr;
            if (shippedStack)
            {
                for (auto* layer : component.getLayerManager()->getLayers())
                    if (auto* painting = dynamic_cast<VelmoriaEffect*> (layer); painting != nullptr && effect == nullptr)
                        effect = painting;
            }
            else
            {
                effect = new AllaPrimaEffect();
                effect->visitOwner (&component);
                effect->look.seed = 42.0f;
                component.getLayerManager()->addLayer (effect);
            }
            if (effect == nullptr)
            {
                state.SkipWithError ("the shipped stack has no painting layer");
                component.getLayerManager()->clearLayers (true, true);
                return;
            }

            auto renderAndWait = [&]
            {
                const int before = component.getRenderCycle().getCompletedRenderCount();
                component.getRenderCycle().startBackgroundRender();
                while (component.getRenderCycle().getCompletedRenderCount() == before)
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
            };
            renderAndWait();

            // With VELMORIA_PHASE_TIMES set, the phases of the timed renders only are reported.
            PhaseTimes::reset();
            float density = 0.5f;
            int click = 0;
            std::vector<double> seconds;
            for (auto _ : state)
            {
                const auto start = std::chrono::steady_clock::now();
                if (shippedStack)
                {
                    // The layer page's first slider, the stroke size, set at a third and at
                    // two thirds in turn as the window bench clicks it.
                    effect->look.mBrushSize = (++click % 2) != 0 ? 1.0f / 3.0f : 2.0f / 3.0f;
                }
                else
                {
                    density = density > 0.6f ? 0.5f : density + 0.05f;
                    effect->look.brushThickness = density;
                }
                component.getLayerManager()->invalidateFrom (effect, false);
                renderAndWait();
                seconds.push_back (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
            }
            reportTimedRuns (state, std::move (seconds));
            component.getLayerManager()->clearLayers (true, true);
        }
    }
}

namespace
{
    /* Saving a painting of a 12 MP photo (4240 x 2832, working image 1501 px) with the
       program's default stack, up to where the file chooser would open: each
       iteration times renderFullResolution. What follows it (the working-size render
       once no chooser is up) finishes before the next iteration, untimed. */
    void saveRenderBeforeTheChooser (benchmark::State& state)
    {
        // The allocator as the program sets it up at its start (before any thread: run
        // this benchmark alone, --benchmark_filter=saveRenderBeforeTheChooser, for the
        // program's figure).
        ProgramStart::keepFreedMemory();
        juce::ScopedJuceInitialiser_GUI gui;
        const ShellFolders folders ("savebench");

        SxRef<SxImageRgbaBytes> source (loadImageFile (juce::File ("/usr/share/backgrounds/mate/nature/GreenMeadow.jpg")));
        if (! photoAndGpuReady (state, source))
            return;
        SxRef<SxImageRgbaBytes> photo = twelveMegapixels (*source);

        {
            VelmoriaAppComponent component;
            openPhoto (component, std::move (photo));
            const auto settle = [&]
            {
                const auto end = juce::Time::getMillisecondCounter() + 1000;
                while (component.getRenderCycle().isRendering() || juce::Time::getMillisecondCounter() < end)
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            };
            component.getRenderCycle().startBackgroundRender();
            settle();

            PhaseTimes::reset();
            std::vector<double> seconds;
            for (auto _ : state)
            {
                const auto start = std::chrono::steady_clock::now();
                component.getRenderCycle().renderFullResolution (false);
                seconds.push_back (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
                state.PauseTiming();
                settle();
                state.ResumeTiming();
            }
            reportTimedRuns (state, std::move (seconds));
            component.getLayerManager()->clearLayers (true, true);
        }
    }
}

namespace
{
    /* Saving after Randomize Painting: the 12 MP photo of saveRenderBeforeTheChooser,
       painted by Randomize with the process-wide generator seeded by the benchmark's
       argument (each seed a stack of its own), then timed as there from the full-size
       render's start to its result. The stack's layers are listed once per seed. */
    void saveRenderAfterRandomize (benchmark::State& state)
    {
        ProgramStart::keepFreedMemory();
        juce::ScopedJuceInitialiser_GUI gui;
        const ShellFolders folders ("randombench");

        SxRef<SxImageRgbaBytes> source (loadImageFile (juce::File ("/usr/share/backgrounds/mate/nature/GreenMeadow.jpg")));
        if (! photoAndGpuReady (state, source))
            return;
        SxRef<SxImageRgbaBytes> photo = twelveMegapixels (*source);
        // Randomize paints through the preset shell, as in the program.
        ShellDocuments::setFactory ([] (ShellDocumentsHost& c) -> std::unique_ptr<ShellDocuments>
                                    { return std::make_unique<PresetShell> (c); });

        {
            VelmoriaAppComponent component;
            openPhoto (component, std::move (photo));
            const auto settle = [&]
            {
                const auto end = juce::Time::getMillisecondCounter() + 1000;
                while (component.getRenderCycle().isRendering() || juce::Time::getMillisecondCounter() < end)
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            };
            component.getRenderCycle().startBackgroundRender();
            settle();
            seedSystemRandom ((int64_t) state.range (0));
            component.autoPaintFromPhoto();
            settle();
            std::string layers;
            for (auto* layer : component.getLayerManager()->getLayers())
                layers += " " + layer->getDisplayName().toStdString();
            state.SetLabel (layers);

            PhaseTimes::reset();
            std::vector<double> seconds;
            std::uint64_t hash = 0;
            for (auto _ : state)
            {
                const auto start = std::chrono::steady_clock::now();
                const auto* picture = component.getRenderCycle().renderFullResolution (false);
                seconds.push_back (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
                state.PauseTiming();
                hash = picture != nullptr ? pictureHash (*picture) : 0;
                settle();
                state.ResumeTiming();
            }
            reportTimedRuns (state, std::move (seconds));
            // The picture's bytes, to compare a change that must keep them.
            std::cerr << "full-size picture of seed " << state.range (0) << ": hash 0x" << std::hex << hash << std::dec << "\n";
            component.getLayerManager()->clearLayers (true, true);
        }
        ShellDocuments::setFactory ({});
    }
}

BENCHMARK (saveRenderAfterRandomize)->DenseRange (1, 6)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
BENCHMARK (saveRenderBeforeTheChooser)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK_CAPTURE (controlChangeToRepaint, oneEffect, false)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK_CAPTURE (controlChangeToRepaint, shippedStack, true)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (40);
