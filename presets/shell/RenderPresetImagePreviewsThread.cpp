/*
 * Renders preset thumbnails on a worker thread and passes them to the preset bar on the message
 * thread. The two sides meet in a shared Results object: run() appends each image under its lock
 * and posts a message, and messageCallback() moves the images out and gives them to the bar. Each
 * message holds its own reference to Results, so one still queued after the thread object is gone
 * finds valid memory and the cancelled flag.
 */
#include "presets/shell/RenderPresetImagePreviewsThread.h"

#include "app/shell/document/StaticImageLayer.h"
#include "core/raster/JuceImageBridge.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "presets/browser/PresetContainer.h"
#include "presets/browser/PresetManager.h"
#include "presets/browser/PresetRenderingLayerCallback.h"

RenderPresetImagePreviewsThread::RenderPresetImagePreviewsThread (Job jobToDo)
    : juce::Thread ({}), job (std::move (jobToDo)), results (std::make_shared<Results>())
{
    results->bar = job.bar;
}

RenderPresetImagePreviewsThread::~RenderPresetImagePreviewsThread()
{
    // The wait comes first: once run() has returned, nothing reads job or appends to the results,
    // so the clearing below is final.
    stopThread (-1);
    const juce::ScopedLock sl (results->lock);
    results->cancelled = true;
    results->rendered.clear();
}

bool RenderPresetImagePreviewsThread::rendersPreset (const juce::File& file, const juce::StringArray& cachedPaths)
{
    // The extension matches in any case (".PREL" counts), while the folder name must match
    // exactly.
    if (file.getFileExtension().equalsIgnoreCase (".prel") || file.getParentDirectory().getFileName() == "Layer_Presets")
        return false;
    for (const juce::String& cached : cachedPaths)
        if (cached.equalsIgnoreCase (file.getFullPathName()))
            return false;
    return true;
}

void RenderPresetImagePreviewsThread::run()
{
    if (job.photo == nullptr || job.photo->width < 1 || job.photo->height < 1)
        return;

    // The base: the photo cut to fill the square.
    SxRef<SxImageRgbaBytes> base = sxAdopt (job.photo->clone());
    base->resizeToFill ({ 0.0f, 0.0f, (float) (kThumbnailSize - 1), (float) (kThumbnailSize - 1) }, 1);

    // Declared before the stack, so it is destroyed after the stack that points to it.
    PresetRenderingLayerCallback owner (base.get());
    LayerManager stack;
    stack.setCallback (&owner);

    for (const juce::File& file : job.presetFiles)
    {
        if (threadShouldExit())
            break;
        if (! rendersPreset (file, job.cachedPaths))
            continue;

        // Clearing after a preset may leave the photo layer in place, so it is built only when the
        // front layer isn't one.
        if (stack.getNumLayers() == 0 || dynamic_cast<StaticImageLayer*> (stack.getLayers().front()) == nullptr)
        {
            auto layer = std::make_unique<StaticImageLayer>();
            layer->image = base.get();
            layer->visitOwner (&owner);
            stack.addLayer (layer.release());
        }

        // A preset that can't be read still shows something: a randomized layer of
        // the document's kind.
        if (job.effectLayer != nullptr)
        {
            std::unique_ptr<Layer> fresh = job.effectLayer->createInstance();
            if (fresh != nullptr)
            {
                fresh->randomize();
                fresh->visitOwner (&owner);
                Layer* added = fresh.release();
                stack.addLayer (added);
                stack.selectLayer (added, true);
                added->setNeedsRender (true);
            }
        }
        auto contents = PresetContainer::readFile (file, PresetContainer::Reader::preset);
        // With no settings read, loading is skipped and the composite shows the layers already on
        // the stack.
        if (contents.settings.getAllProperties().size() > 0)
            stack.loadLayers (contents.settings, &owner, nullptr, false);

        stack.invalidateAll();
        SxRef<SxImageRgbaBytes> image = sxAdopt (stack.renderComposite (nullptr, false, true));
        stack.clearLayers (false, true);
        if (image == nullptr)
            continue;

        {
            const juce::ScopedLock sl (results->lock);
            results->rendered.emplace_back (file, std::move (image));
        }
        ++renderedCount;
        // A stop during rendering leaves this image undelivered, and the destructor drops it.
        if (threadShouldExit())
            break;
        (new RenderPresetImagePreviewsCallbackMessage (results))->post();
    }
    stack.clearLayers (true, true);
}

//==============================================================================
RenderPresetImagePreviewsCallbackMessage::RenderPresetImagePreviewsCallbackMessage (
    std::shared_ptr<RenderPresetImagePreviewsThread::Results> r)
    : results (std::move (r))
{
}

void RenderPresetImagePreviewsCallbackMessage::messageCallback()
{
    // Filled under the lock but used after it, so the worker needn't wait while images are
    // converted.
    std::vector<std::pair<juce::File, SxRef<SxImageRgbaBytes>>> delivered;
    juce::Component::SafePointer<PresetManager> bar;
    {
        const juce::ScopedLock sl (results->lock);
        if (results->cancelled)
            return;
        bar = results->bar;
        // Delivered entries stay in the list as null. If two presets finish before the first
        // message runs, that message delivers both and the second skips both.
        for (auto& entry : results->rendered)
            if (entry.second != nullptr)
                delivered.emplace_back (entry.first, std::move (entry.second));
    }
    if (bar == nullptr)
        return;
    for (const auto& entry : delivered)
        bar->addRenderedPreview (entry.first.getFullPathName(), toJuceImage (*entry.second));
    bar->repaint();
}
