#pragma once

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

class Layer;
class PresetManager;

/** Renders what each preset of the preset bar's folder would make of the open
    photo: every whole-stack preset is loaded onto a private stack over a
    300 x 300 copy of the working image (cut to fill the square), composited, and
    handed to the bar as its rendered thumbnail. Layer presets, and presets the bar
    already keeps a rendered thumbnail of, are skipped. Each thumbnail is delivered
    as soon as it is rendered, through a RenderPresetImagePreviewsCallbackMessage
    that the message thread runs. The thread runs once over the folder and ends; its
    owner stops it (waiting without limit) before anything it reads changes. */
class RenderPresetImagePreviewsThread : public juce::Thread
{
public:
    /** What the thread works on, gathered on the message thread before it starts. */
    struct Job
    {
        SxRef<SxImageRgbaBytes> photo;          ///< a copy of the working image
        juce::Array<juce::File> presetFiles;    ///< the bar's folder, in its order
        juce::StringArray cachedPaths;          ///< presets whose rendered thumbnail the bar has
        std::unique_ptr<Layer> effectLayer;     ///< a new layer of the document's first effect layer's class, or null
        juce::Component::SafePointer<PresetManager> bar;   ///< where the thumbnails go
    };

    explicit RenderPresetImagePreviewsThread (Job job);

    /** Stops the thread (waiting without limit); thumbnails not delivered yet are dropped. */
    ~RenderPresetImagePreviewsThread() override;

    void run() override;

    /** The side of the square thumbnail base. */
    static constexpr int kThumbnailSize = 300;

    /** Whether a preset of the list gets a rendered thumbnail: not a layer preset
        (".prel", or a file in a "Layer_Presets" folder) and not cached already. */
    static bool rendersPreset (const juce::File& file, const juce::StringArray& cachedPaths);

    /** How many thumbnails the thread has rendered so far (any thread). */
    int getRenderedCount() const noexcept                     { return renderedCount.load(); }

    /** The rendered thumbnails the worker appends and the message thread drains; a
        message arriving after its thread was deleted finds them cancelled. */
    struct Results
    {
        juce::CriticalSection lock;
        std::vector<std::pair<juce::File, SxRef<SxImageRgbaBytes>>> rendered;   ///< null once delivered
        bool cancelled = false;
        juce::Component::SafePointer<PresetManager> bar;
    };

private:
    Job job;
    std::shared_ptr<Results> results;
    std::atomic<int> renderedCount { 0 };

    JUCE_DECLARE_NON_COPYABLE (RenderPresetImagePreviewsThread)
};

/** Posted by the thumbnail thread after each rendered preset: on the message thread
    it hands every thumbnail delivered so far to the preset bar (which keeps its own
    copy) and repaints the bar. Nothing once its thread was stopped. */
class RenderPresetImagePreviewsCallbackMessage : public juce::CallbackMessage
{
public:
    explicit RenderPresetImagePreviewsCallbackMessage (std::shared_ptr<RenderPresetImagePreviewsThread::Results> results);
    void messageCallback() override;

private:
    std::shared_ptr<RenderPresetImagePreviewsThread::Results> results;
};
