#pragma once

#include "core/geometry/PixelRect.h"
#include "core/system/SxSmartPtr.h"
#include "widgets/panels/ThreadedActivityWindow.h"

#include <functional>
#include <vector>

class ShellDocumentsHost;
class Layer;
class LayerManager;
class SxImageAlphaByte;
class SxImageRgbaBytes;
struct PhotoAnalysis;

/** The rebuilding of automatic layer masks for the current photo: every layer (and
    sub-layer) whose mask recipe was made on another photo gets its mask made again
    from this photo's edges, subject, faces or regional structure, and the photo's
    stamp. A layer regenerated once is not taken again until the photo changes. */

/** The subject mask of the source through the subject model, kept only when the
    model ran and its coverage lies in 0.005..0.98 (lenient) or 0.05..0.95; else
    null. */
SxRef<SxImageAlphaByte> computeSubjectMask (const SxImageRgbaBytes* source, bool lenient);

/** The layers to regenerate: every layer above the base and, breadth-first, their
    sub-layers whose recipe mode is not 0 and whose stamp is not the source's (a
    painting effect only in mask fill, stylized colour only in selective-mask
    fill). needsSubject tells whether one of them uses the subject (modes 2, 4, 5).
    False (an empty list) without a source. */
bool collectRecipeLayersToRegenerate (const LayerManager& stack, const SxImageRgbaBytes* source,
                                      std::vector<Layer*>& layers, bool& needsSubject);

/** The stack position of the lowest top-level layer that holds (itself or in its
    sub-layers) a layer collectRecipeLayersToRegenerate takes: the layers below it
    read no mask the regeneration makes. -1 when it takes none. */
int firstPositionToRegenerate (const LayerManager& stack, const SxImageRgbaBytes* source);

/** Where the regeneration's analyses come from; empty members use the models. */
struct RecipeRegenerationServices
{
    /** The subject mask of the source (lenient: the wider coverage range), or null. */
    std::function<SxRef<SxImageAlphaByte> (const SxImageRgbaBytes&, bool lenient)> subjectMask;
    /** The faces of the source in its pixels. */
    std::function<std::vector<PixelRect> (const SxImageRgbaBytes&)> faces;
};

/** Collects and rebuilds the masks (see collectRecipeLayersToRegenerate) on the
    source; each rebuilt layer takes the source's stamp and the stack is
    invalidated from it (no render is announced). analysis (may be null) adds the
    photo classification's faces to the regional structure. Returns how many layers
    were rebuilt. */
int regenerateRecipeLayers (LayerManager& stack, const SxImageRgbaBytes* source, const PhotoAnalysis* analysis,
                            const RecipeRegenerationServices& services = {});

/** "Rendering...": rebuilds the masks on its worker while the busy panel is up. */
class VelmoriaRecipeRegenWindow : public ThreadedActivityWindow
{
public:
    VelmoriaRecipeRegenWindow (LayerManager& stack, const SxImageRgbaBytes* source, const PhotoAnalysis* analysis);
    void run() override;

    /** How many layers the worker rebuilt. */
    int rebuilt = 0;

private:
    LayerManager& stack;
    const SxImageRgbaBytes* source;
    const PhotoAnalysis* analysis;
};

/** The main component's regeneration: nothing when no layer needs it; otherwise
    the masks are rebuilt behind a VelmoriaRecipeRegenWindow. Before that the
    render in progress ends and the activity indicator goes, unless the render cycle
    holds that render below the layers rebuilt (CompositeGate): then it renders the
    layers below them meanwhile, and its busy indicator comes back after the
    window. Message thread. */
int runRecipeRegeneration (ShellDocumentsHost& host, const PhotoAnalysis* analysis = nullptr);

/** The photo the main component's regeneration makes the masks from: the working
    image, else the original. */
const SxImageRgbaBytes* recipeRegenerationSource (ShellDocumentsHost& host);
