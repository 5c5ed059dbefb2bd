#pragma once

#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "layers/mask/SelectMaskData.h"
#include "layers/mask/SelectMaskRecipe.h"
#include "presets/recipes/RecipeRandom.h"

#include <juce_graphics/juce_graphics.h>
#include <opencv2/core.hpp>

#include <memory>

/** The mask computation behind the selective-mask wizard: from the user's stored
    strokes and outline curves, from a random edge or detail mask of the photo, or
    from the subject model, optionally refined with GrabCut, and always traced back
    into outline curves. It also draws the two preview images the wizard shows.

    The wizard owns one, sets the photo and the working mask, raises the pending
    requests and calls rebuildMask() on its worker thread while the message thread
    waits; nothing here takes a lock (the subject model takes its own).

    GrabCut runs on a copy of the photo of half its size, but never more than
    kGrabCutMaxSide pixels on the longer side, and continues from the colour models
    of the previous refinement until the models are dropped (invalidateGrabCut). */
class SelectiveMaskBuilder
{
public:
    /** The longest side GrabCut works on. */
    static constexpr int kGrabCutMaxSide = 768;
    /** GrabCut iterations per refinement. */
    static constexpr int kGrabCutIterations = 3;

    /** A builder without a photo. random is the source of the random mask choices
        (empty: the program's process-wide generator). */
    explicit SelectiveMaskBuilder (RecipeRandom random = {});

    /** The photo the masks are built for (retained); drops the paint image, the
        GrabCut state and the previews when the size changes. */
    void setPhoto (SxImageRgbaBytes* photo);

    /** The working mask (strokes and curves) the next rebuild starts from. */
    SelectMaskData& getWorkingMask() noexcept { return workingMask; }
    /** How the current mask was generated. */
    SelectMaskRecipe& getRecipe() noexcept { return recipe; }

    /** Replays the stored strokes at the next rebuild. */
    void requestReplay() noexcept { replayPending = true; }
    /** Builds a random edge or detail mask at the next rebuild (drops the GrabCut
        state and the paint image first). */
    void requestRandomize() noexcept;
    /** Runs the subject model at the next rebuild (drops the GrabCut state and the
        paint image first). */
    void requestAutoSelect() noexcept;
    /** Refines the mask with GrabCut at the next rebuild (after a new stroke). */
    void requestRefinement() noexcept { refineWithGrabCut = true; }
    /** Stops refining with GrabCut, drops its models and clears the paint image
        (what Invert and Reset do before their rebuild). */
    void invalidateGrabCut() noexcept;

    /** Recomputes the mask image, the curves (when generated or refined), the recipe
        (when generated) and the tinted preview. Does nothing without a photo. */
    void rebuildMask();

    /** Repaints the stored strokes into the paint image and the stroke overlay. */
    void replayStoredStrokes();

    /** One dab of a stroke being painted: the hard brush of that diameter marks the
        paint image (255 keep, 128 remove) where its dab exceeds 24, and the soft
        brush paints the stroke overlay green or red. Gives the touched square, clipped
        to the photo (empty without a photo). The overlay's framework image is not
        refreshed: the caller shows the stroke overlay itself. */
    PixelRect paintStrokeDab (const StrokePoint& point, float diameter, bool shouldErase);

    /** Drops the strokes, the curves, the pending requests, the GrabCut state, the
        paint image, the stroke overlay and the mask; the recipe goes back to its
        defaults and the preview shows the photo untinted. */
    void clearMask();

    /** The stroke overlay's pixels (null until needed). */
    const SxImageRgbaBytes* getStrokeOverlay() const noexcept { return strokeOverlay.get(); }

    /** The mask of the photo's size (0 outside, 255 inside), or null before a rebuild. */
    const SxImageAlphaByte* getMaskImage() const noexcept { return maskImage.get(); }
    /** The user's guide: 0 undecided, 128 remove, 255 keep (null until needed). */
    const SxImageAlphaByte* getPaintImage() const noexcept { return paintImage.get(); }
    /** The photo tinted blue through the mask. */
    const juce::Image& getPreviewImage() const noexcept { return previewImage; }
    /** The keep (green) and remove (red) strokes. */
    const juce::Image& getStrokeOverlayImage() const noexcept { return strokeOverlayImage; }
    /** Whether the last rebuild ran the subject model and the model failed (its
        file missing or unusable): the mask then holds no subject. */
    bool subjectFailedInLastRebuild() const noexcept { return subjectFailed; }
    /** Whether the next rebuild refines with GrabCut. */
    bool isRefiningWithGrabCut() const noexcept { return refineWithGrabCut; }
    /** The size GrabCut works on (0 x 0 before the first refinement). */
    cv::Size getGrabCutSize() const noexcept { return cv::Size (labels.cols, labels.rows); }
    /** The size GrabCut works on for a photo of the given size. */
    static cv::Size grabCutSizeFor (int photoWidth, int photoHeight) noexcept;

    SelectiveMaskBuilder (const SelectiveMaskBuilder&) = delete;
    SelectiveMaskBuilder& operator= (const SelectiveMaskBuilder&) = delete;

private:
    void buildRandomMask();
    bool selectSubject();
    void refineWithGrabCutStep (bool subjectFoundNow);
    void traceMaskIntoCurves (const SxImageAlphaByte& image);
    void updatePreview();
    void ensurePaintImage();
    void ensureStrokeOverlay();
    void ensureBrushes (float diameter);

    RecipeRandom random;
    SxRef<SxImageRgbaBytes> photo;
    SelectMaskData workingMask;
    SelectMaskRecipe recipe;

    SxRef<SxImageAlphaByte> maskImage, paintImage;
    SxRef<SxImageRgbaBytes> strokeOverlay, tintedPreview;
    juce::Image previewImage, strokeOverlayImage;
    std::unique_ptr<SxBrush> softBrush, hardBrush;

    bool replayPending = false, randomizePending = false, autoSelectPending = false;
    bool refineWithGrabCut = false, grabCutReady = false;
    bool subjectFailed = false;

    cv::Mat photoMatrix, labels, backgroundModel, foregroundModel;
};
