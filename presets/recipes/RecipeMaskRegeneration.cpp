/*
 * Gives automatic layer masks a new life on the current photo. One breadth-first walk picks the
 * layers whose recipe bears another photo's stamp, and both the rebuild and the position lookup
 * start from that same list. The rebuild runs the shared analyses (subject, faces, structure) at
 * most once, picks a mask builder by recipe mode, then writes the photo's stamp, which keeps the
 * layer out of the next walk. The host entry point first settles matters with the render cycle,
 * then lets a window's worker thread do the rebuild.
 */
#include "presets/recipes/RecipeMaskRegeneration.h"

#include "app/shell/ShellDocumentsHost.h"
#include "app/shell/RenderCycle.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "finishing/stylize/StylizedColorEffect.h"
#include "layers/LayerManager.h"
#include "layers/effect/VelmoriaEffect.h"
#include "layers/mask/ImageStamp.h"
#include "presets/analysis/FaceDetection.h"
#include "presets/analysis/PhotoAnalysis.h"
#include "presets/analysis/PhotoStructure.h"
#include "presets/analysis/SubjectModel.h"
#include "presets/recipes/RecipeMaskBuilders.h"

#include <array>
#include <deque>

namespace
{
    constexpr const char* kSubjectModelName = "u2netp";
    constexpr const char* kFaceModelName = "face_detection_yunet_2023mar";
    /** Sub-layers nest; a walk never visits more than this many (a guard, never reached by a real stack). */
    constexpr size_t kMaxWalkedLayers = 100000;

    // The recipe is read only after the layer is known to carry one. The two effect classes also
    // have a fill setting, so their recipe counts only while that setting selects the mask fill (2
    // for one, 1 for the other); any other carrier is judged by mode and stamp alone.
    bool taken (const Layer& layer, std::int32_t stamp)
    {
        if (! carriesSelectMaskRecipe (layer))
            return false;
        const SelectMaskRecipe recipe = getLayerSelectMaskRecipe (layer);
        if (recipe.mode == 0 || recipe.sourceStamp == stamp)
            return false;
        if (auto* effect = dynamic_cast<const VelmoriaEffect*> (&layer))
            return effect->look.strokeFillStyle == 2;
        if (auto* stylized = dynamic_cast<const StylizedColorEffect*> (&layer))
            return stylized->settings.fillStyle == 1;
        return true;
    }

    // Mode 2 needs the subject alone, mode 3 the faces alone, and modes 4 and 5 both. Any other
    // mode asks for neither, so no model runs on its account.
    bool usesSubject (int mode) noexcept { return mode == 2 || mode == 4 || mode == 5; }
    bool usesFaces (int mode) noexcept   { return mode == 3 || mode == 4 || mode == 5; }

    std::vector<PixelRect> detectRecipeFaces (const SxImageRgbaBytes& source)
    {
        std::vector<PixelRect> faces;
        detectFaces (&source, faces, kRecipeFaceScoreThreshold, kRecipeFaceMinimumWidth, kFaceModelName);
        return faces;
    }
}

//==============================================================================
SxRef<SxImageAlphaByte> computeSubjectMask (const SxImageRgbaBytes* source, bool lenient)
{
    if (source == nullptr || source->pixels == nullptr || source->width <= 0 || source->height <= 0)
        return {};
    auto mask = sxAdopt (SxImageAlphaByte::tryCreateBlank (source->width, source->height));
    // The null test must stay in front of the model call, which writes into this mask.
    if (mask == nullptr || ! runSalientObjectModel (source, mask.get(), kSubjectModelName))
        return {};
    // Coverage is the mean mask value, so half-covered pixels count by half. With 10000 pixels,
    // 300 of them at 255 and the rest 0, the sum is 76500 and the coverage 0.03: kept when
    // lenient, refused when strict.
    double sum = 0.0;
    const size_t n = mask->getPixelCount();
    for (size_t i = 0; i < n; ++i)
        sum += mask->pixels[i];
    const double coverage = n > 0 ? sum / ((double) n * 255.0) : 0.0;
    // A mask that is nearly empty or nearly full separates nothing, so it is reported as null just
    // like a failed model, and callers have one case to handle.
    const double low = lenient ? 0.005 : 0.05, high = lenient ? 0.98 : 0.95;
    if (coverage < low || coverage > high)
        return {};
    return mask;
}

bool collectRecipeLayersToRegenerate (const LayerManager& stack, const SxImageRgbaBytes* source,
                                      std::vector<Layer*>& layers, bool& needsSubject)
{
    // Both outputs are reset before the source is tested, so an early return cannot leave the
    // caller with results of a previous call.
    layers.clear();
    needsSubject = false;
    if (source == nullptr)
        return false;
    const std::int32_t stamp = computeImageStamp (source);

    const auto all = stack.getLayers();
    // The first entry is the base layer and is skipped. The size test keeps begin() + 1 from being
    // formed on an empty list.
    std::deque<Layer*> queue (all.size() > 1 ? all.begin() + 1 : all.end(), all.end());
    size_t walked = 0;
    while (! queue.empty() && walked++ < kMaxWalkedLayers)
    {
        Layer* layer = queue.front();
        queue.pop_front();
        if (layer == nullptr)
            continue;
        if (taken (*layer, stamp))
        {
            layers.push_back (layer);
            needsSubject = needsSubject || usesSubject (getLayerSelectMaskRecipe (*layer).mode);
        }
        // Sub-layers are queued whether or not their parent was taken, because an up-to-date
        // parent can hold a sub-layer with an old stamp.
        for (auto* sub : layer->getSubLayers())
            queue.push_back (sub);
    }
    return ! layers.empty();
}

int firstPositionToRegenerate (const LayerManager& stack, const SxImageRgbaBytes* source)
{
    std::vector<Layer*> layers;
    bool needsSubject = false;
    if (! collectRecipeLayersToRegenerate (stack, source, layers, needsSubject))
        return -1;
    int first = -1;
    for (const Layer* layer : layers)
    {
        // A taken sub-layer counts as its top-level ancestor, since the result is a position in
        // the stack itself. If the layer at position 5 and a sub-layer of the one at 3 are taken,
        // the result is 3.
        while (layer->getParent() != nullptr)
            layer = layer->getParent();
        const int position = stack.findLayer (layer);
        if (position >= 0 && (first < 0 || position < first))
            first = position;
    }
    return first;
}

int regenerateRecipeLayers (LayerManager& stack, const SxImageRgbaBytes* source, const PhotoAnalysis* analysis,
                            const RecipeRegenerationServices& services)
{
    std::vector<Layer*> layers;
    bool needsSubject = false;
    // A null source also ends here, because the collection returns false for it; the dereferences
    // of source further down rely on that.
    if (! collectRecipeLayersToRegenerate (stack, source, layers, needsSubject))
        return 0;
    const std::int32_t stamp = computeImageStamp (source);

    bool anyRegional = false, anyFaces = false;
    for (auto* layer : layers)
    {
        const int mode = getLayerSelectMaskRecipe (*layer).mode;
        // One mode 5 layer is enough to request the lenient coverage range, and the resulting
        // subject mask then serves the mode 2 and 4 layers as well.
        anyRegional = anyRegional || mode == 5;
        anyFaces = anyFaces || usesFaces (mode);
    }

    SxRef<SxImageAlphaByte> subject;
    if (needsSubject)
        subject = services.subjectMask ? services.subjectMask (*source, anyRegional) : computeSubjectMask (source, anyRegional);
    // The subject must match the source pixel for pixel, so a mask of another size is dropped and
    // the layers are treated as if no subject had been found.
    if (subject != nullptr && (subject->width != source->width || subject->height != source->height))
        subject.reset();

    std::vector<PixelRect> faces;
    if (anyFaces)
        faces = services.faces ? services.faces (*source) : detectRecipeFaces (*source);

    PhotoStructure structure;
    if (anyRegional)
    {
        // The merge has to come before the structure analysis, which reads the face list. Without
        // a classification an empty PhotoAnalysis takes its place.
        mergeFaceBoxes (analysis != nullptr ? *analysis : PhotoAnalysis(), source, faces);
        structure = analysePhotoStructure (source, subject.get(), faces);
    }

    int rebuilt = 0;
    for (auto* layer : layers)
    {
        SelectMaskRecipe recipe = getLayerSelectMaskRecipe (*layer);
        // The order of these tests matters: mode 5 is tested before the layer's class, so an
        // OriginalLayer in that mode also gets regional bands instead of face boxes.
        if (recipe.mode == 5)
            applyRegionalDensityBands (*layer, structure, source, recipe);
        else if (auto* soft = dynamic_cast<OriginalLayer*> (layer))
        {
            // An OriginalLayer in a mode other than 3 or 5 gets no new mask here, but it still
            // takes the stamp below and so is not collected again.
            if (recipe.mode == 3)
            {
                std::vector<std::array<float, 4>> boxes;
                for (const auto& f : faces)
                    boxes.push_back ({ f.left, f.top, f.right, f.bottom });
                soft->maskFaces (boxes);
            }
        }
        else if (recipe.mode == 4)
            applyFaceDensityBands (*layer, source, faces, subject.get());
        else if (recipe.mode == 2 && (subject != nullptr || recipe.intersect == 3))
        {
            // Without a subject this branch is reached only when intersect is 3; other mode 2
            // layers then fall through to the edge detail mask, as does mode 3 on a layer that is
            // not an OriginalLayer.
            SubjectBandOptions options;
            options.invert = recipe.invert;
            options.baseThreshold = recipe.baseThreshold;
            options.bandCount = recipe.bandCount;
            options.bandSpread = recipe.bandSpread;
            options.intersect = recipe.intersect;
            if (subject != nullptr)
                applySubjectDensityBands (*layer, source, *subject, options);
            else
            {
                // The band builder takes the subject by reference, so a blank mask of the source's
                // size stands in for the absent one.
                auto empty = sxAdopt (SxImageAlphaByte::createBlank (source->width, source->height));
                applySubjectDensityBands (*layer, source, *empty, options);
            }
        }
        else
            applyEdgeDetailMask (*layer, source, recipe.useCanny, recipe.invert);

        // The stamp is set only after the mask was built. Written earlier, it would mark the layer
        // as done while its mask still belonged to the other photo.
        recipe.sourceStamp = stamp;
        setLayerSelectMaskRecipe (*layer, recipe);
        stack.invalidateFrom (layer, false);
        ++rebuilt;
    }
    return rebuilt;
}

//==============================================================================
VelmoriaRecipeRegenWindow::VelmoriaRecipeRegenWindow (LayerManager& s, const SxImageRgbaBytes* src, const PhotoAnalysis* a)
    : ThreadedActivityWindow ("Rendering...", 10000), stack (s), source (src), analysis (a)
{
}

void VelmoriaRecipeRegenWindow::run()
{
    // Runs on the worker thread; the count is left in a member because run() returns nothing.
    rebuilt = regenerateRecipeLayers (stack, source, analysis);
}

const SxImageRgbaBytes* recipeRegenerationSource (ShellDocumentsHost& host)
{
    return host.getWorkingImage() != nullptr ? host.getWorkingImage() : host.getOriginalImage();
}

int runRecipeRegeneration (ShellDocumentsHost& host, const PhotoAnalysis* analysis)
{
    LayerManager* stack = host.getLayerManager();
    const SxImageRgbaBytes* source = recipeRegenerationSource (host);
    std::vector<Layer*> layers;
    bool needsSubject = false;
    // This collection only decides whether the window is needed; its list is discarded and the
    // worker collects again.
    if (stack == nullptr || ! collectRecipeLayersToRegenerate (*stack, source, layers, needsSubject))
        return 0;

    // A render held below these layers reads none of them until the hold ends.
    const bool besideRender = host.getRenderCycle().getCompositeGate().isHolding();
    // Without a hold, the running render could read the very masks the worker is about to replace,
    // so it has to finish first.
    if (! besideRender)
    {
        host.getRenderCycle().finishRunningRender();
        host.getRenderCycle().removeActivityIndicator();
    }
    int rebuilt = 0;
    {
        // The inner block destroys the window before the busy indicator is restored, so the count
        // is copied out while the window still exists.
        VelmoriaRecipeRegenWindow window (*stack, source, analysis);
        window.runThread (5);
        rebuilt = window.rebuilt;
    }
    // The window took the render's busy indicator away; the render goes on.
    if (besideRender)
        host.getRenderCycle().restoreBusyIndicator();
    return rebuilt;
}
