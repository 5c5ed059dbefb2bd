/*
 * Turns raised requests, stored strokes and outline curves into a mask image of the photo's size,
 * a tinted preview and, for generated or refined masks, new curves. Requests only set flags; a
 * rebuild works them off in a fixed order (replay, random mask, subject model) and ends with
 * either a GrabCut refinement or a plain fill of the curves. The paint image is the guide between
 * the steps: strokes and the subject model leave their marks in it, and the refinement reads them.
 * Curves flow both ways, since a refinement takes the old ones as a hint and then replaces them.
 */
#include "presets/analysis/SelectiveMaskBuilder.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/JuceImageBridge.h"
#include "layers/mask/ImageStamp.h"
#include "presets/analysis/ModelFiles.h"
#include "presets/analysis/SelectiveMaskOperations.h"
#include "presets/analysis/SubjectModel.h"
#include "shading/DabPainting.h"
#include "shading/OutlineTracer.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <iostream>

namespace
{
    // Tracing of every mask image into curves: foreground 25 and above, no speckle
    // suppression, corner threshold 0.4.
    constexpr int kTraceLow = 25, kTraceHigh = 256, kTraceTurdSize = 0;
    constexpr float kTraceAlphaMax = 0.4f;

    // Partly opaque (alpha 165 of 255), so the photo stays visible under the tint.
    constexpr std::uint32_t kPreviewTint = PackedArgb::fromArgb (165, 0, 0, 255);
    constexpr std::uint32_t kKeepColour = PackedArgb::fromArgb (127, 0, 255, 0);
    constexpr std::uint32_t kRemoveColour = PackedArgb::fromArgb (127, 255, 0, 0);

    // Stretches the whole source over w x h pixels without keeping its proportions; the caller
    // picks a size that does.
    SxRef<SxImageAlphaByte> scaledAlpha (const SxImageAlphaByte& source, int w, int h, int mode)
    {
        auto out = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        out->drawScaled (source, PixelRect::ofSize (source.width, source.height), PixelRect::ofSize (w, h), mode);
        return out;
    }
}

SelectiveMaskBuilder::SelectiveMaskBuilder (RecipeRandom r) : random (std::move (r)) {}

// Halves both sides, then shrinks them by one common factor if the longer half still exceeds the
// limit. A 4096 x 3072 photo gives 2048 x 1536, the factor 768 / 2048 = 0.375 and so 768 x 576. A
// side of one pixel halves to 0 when no shrinking follows, which callers have to expect.
cv::Size SelectiveMaskBuilder::grabCutSizeFor (int width, int height) noexcept
{
    int w = (int) (width * 0.5), h = (int) (height * 0.5);
    const int longer = std::max (w, h);
    if (longer > kGrabCutMaxSide)
    {
        const double s = (double) kGrabCutMaxSide / (double) longer;
        // At least 1, because a very narrow photo would otherwise lose its short side to the
        // truncation.
        w = std::max (1, (int) (w * s));
        h = std::max (1, (int) (h * s));
    }
    return { std::max (w, 0), std::max (h, 0) };
}

void SelectiveMaskBuilder::setPhoto (SxImageRgbaBytes* newPhoto)
{
    // Compared before the new photo replaces the old one. A photo of equal size keeps the paint
    // image, the mask and the GrabCut state; the working mask's strokes and curves stay in either
    // case.
    const bool sizeChanged = newPhoto == nullptr || photo == nullptr
                          || newPhoto->width != photo->width || newPhoto->height != photo->height;
    photo = sxRetain (newPhoto);
    if (sizeChanged)
    {
        paintImage.reset();
        maskImage.reset();
        strokeOverlay.reset();
        tintedPreview.reset();
        previewImage = {};
        strokeOverlayImage = {};
        grabCutReady = false;
        labels.release();
    }
}

void SelectiveMaskBuilder::requestRandomize() noexcept
{
    invalidateGrabCut();
    randomizePending = true;
}

void SelectiveMaskBuilder::requestAutoSelect() noexcept
{
    invalidateGrabCut();
    autoSelectPending = true;
}

// Leaves the label matrix allocated; the lowered ready flag is what makes the next refinement
// start with zeroed models. Strokes and curves are not touched, so a rebuild without new requests
// fills the mask from the curves.
void SelectiveMaskBuilder::invalidateGrabCut() noexcept
{
    refineWithGrabCut = false;
    grabCutReady = false;
    if (paintImage != nullptr)
        paintImage->clear();
}

// Needs a photo. A new image starts at 0, which means undecided everywhere; one of the right size
// keeps its marks.
void SelectiveMaskBuilder::ensurePaintImage()
{
    if (paintImage == nullptr || paintImage->width != photo->width || paintImage->height != photo->height)
        paintImage = sxAdopt (SxImageAlphaByte::createBlank (photo->width, photo->height));
}

// Takes its size from the paint image, so ensurePaintImage() has to run first.
void SelectiveMaskBuilder::ensureStrokeOverlay()
{
    if (strokeOverlay == nullptr || strokeOverlay->width != paintImage->width || strokeOverlay->height != paintImage->height)
        strokeOverlay = sxAdopt (SxImageRgbaBytes::createBlank (paintImage->width, paintImage->height));
}

// Keeps both brushes while the diameter is exactly the same, so the dabs of one stroke share them.
void SelectiveMaskBuilder::ensureBrushes (float diameter)
{
    if (softBrush == nullptr || softBrush->getSize() != diameter)
        softBrush = std::make_unique<SxBrush> (diameter, 0.65f, 1.0f);
    if (hardBrush == nullptr || hardBrush->getSize() != diameter)
        hardBrush = std::make_unique<SxBrush> (diameter, 0.05f, 1.0f);
}

// Marks the guide and the overlay only: the dab is not added to the stored strokes and does not
// request a refinement.
PixelRect SelectiveMaskBuilder::paintStrokeDab (const StrokePoint& point, float diameter, bool shouldErase)
{
    if (photo == nullptr || photo->width <= 0 || photo->height <= 0)
        return {};
    ensurePaintImage();
    ensureStrokeOverlay();
    ensureBrushes (diameter);
    // The guide needs exact values, since only 255 and 128 become sure GrabCut labels; the soft
    // brush is therefore kept to the overlay.
    stampBrushValue (*paintImage, point, shouldErase ? 128 : 255, *hardBrush);
    paintBrushDabRgba (*strokeOverlay, nullptr, point, shouldErase ? kRemoveColour : kKeepColour, *softBrush, 1.0f);

    const float half = diameter * 0.5f;
    PixelRect area { point.x - half, point.y - half, point.x + half, point.y + half };
    area.clipTo (PixelRect::ofSize (photo->width, photo->height));
    return area;
}

void SelectiveMaskBuilder::clearMask()
{
    workingMask.strokes.clear();
    workingMask.curves.clear();
    resetSelectMaskRecipe (recipe);
    replayPending = randomizePending = autoSelectPending = false;
    invalidateGrabCut();
    if (strokeOverlay != nullptr)
    {
        clearImage (*strokeOverlay);
        strokeOverlayImage = toJuceImage (*strokeOverlay);
    }
    if (maskImage != nullptr)
        maskImage->clear();
    // updatePreview() reads the photo and the mask without checking them, and both can be null
    // here.
    if (photo != nullptr && tintedPreview != nullptr && maskImage != nullptr)
        updatePreview();
}

// Replaces the curves rather than adding to them, so they describe this image alone.
void SelectiveMaskBuilder::traceMaskIntoCurves (const SxImageAlphaByte& image)
{
    workingMask.curves.clear();
    traceAlphaToBezierCurves (workingMask.curves, image, kTraceTurdSize, kTraceLow, kTraceHigh, kTraceAlphaMax);
}

//==============================================================================
void SelectiveMaskBuilder::rebuildMask()
{
    // Cleared before the early return, so a failure from an earlier rebuild is not reported again.
    // Without a photo the pending requests stay raised for a later rebuild.
    subjectFailed = false;
    if (photo == nullptr || photo->pixels == nullptr || photo->width <= 0 || photo->height <= 0)
        return;

    // A fresh zeroed mask for each rebuild, so nothing of the previous shape remains under the
    // newly filled curves.
    maskImage = sxAdopt (SxImageAlphaByte::createBlank (photo->width, photo->height));

    // The replay comes first because it resets the refinement flag; run after the subject model,
    // it would cancel the refinement that the model asks for.
    if (replayPending)
        replayStoredStrokes();

    if (randomizePending)
        buildRandomMask();

    bool subjectFoundNow = false;
    if (autoSelectPending)
    {
        subjectFoundNow = selectSubject();
        subjectFailed = ! subjectFoundNow;
    }

    // Read only now, since the replay and the subject model above can both change the flag.
    if (refineWithGrabCut)
        refineWithGrabCutStep (subjectFoundNow);
    else
        fillMaskCurves (workingMask.curves, *maskImage);

    updatePreview();
}

// Leaves its result in the curves, not in the mask image; rebuildMask() fills the mask from them
// afterwards.
void SelectiveMaskBuilder::buildRandomMask()
{
    auto work = sxAdopt (SxImageAlphaByte::createBlank (photo->width, photo->height));
    // The edge or detail choice is drawn before the inversion. Swapping the two draws would give
    // other masks for the same random sequence.
    const bool useCanny = drawRecipeRandom (random) > 0.5f;
    if (useCanny)
        buildCannyEdgeMask (photo.get(), work.get());
    else
        buildDetailMask (photo.get(), work.get());
    const bool invert = drawRecipeRandom (random) > 0.5f;
    if (invert)
        work->invert();

    resetSelectMaskRecipe (recipe);
    recipe.mode = 1;
    recipe.useCanny = useCanny;
    recipe.invert = invert;
    recipe.sourceStamp = computeImageStamp (photo.get());

    traceMaskIntoCurves (*work);
    randomizePending = false;
}

// On success the model's result becomes the guide in the paint image and a refinement is switched
// on, so the mask itself comes from GrabCut. On failure the curves and the recipe stay as they
// were. The request is used up either way.
bool SelectiveMaskBuilder::selectSubject()
{
    ensurePaintImage();
    auto probability = sxAdopt (SxImageAlphaByte::createBlank (photo->width, photo->height));
    const bool found = runSalientObjectModel (photo.get(), probability.get(), ModelFiles::kSubjectModelName);
    if (found)
    {
        thresholdToTrimap (probability.get(), paintImage.get(), kTrimapHigh, kTrimapLow);
        refineWithGrabCut = true;
        grabCutReady = false;

        resetSelectMaskRecipe (recipe);
        recipe.mode = 2;
        recipe.invert = false;
        recipe.useCanny = drawRecipeRandom (random) > 0.5f;
        recipe.bandCount = 1;
        recipe.sourceStamp = computeImageStamp (photo.get());
    }
    autoSelectPending = false;
    return found;
}

// Scales the photo and the guide down, lets GrabCut label each cell, then scales the result up
// into the mask and traces it. The refinement flag stays set, so later rebuilds refine again until
// it is reset.
void SelectiveMaskBuilder::refineWithGrabCutStep (bool subjectFoundNow)
{
    ensurePaintImage();
    const cv::Size size = grabCutSizeFor (photo->width, photo->height);
    // A photo one pixel wide or high can give an empty working size; the mask then comes from the
    // curves alone.
    if (size.width < 1 || size.height < 1)
    {
        fillMaskCurves (workingMask.curves, *maskImage);
        return;
    }

    // Working copies of the photo and of the guide.
    auto smallPhoto = sxAdopt (SxImageRgbaBytes::createBlank (size.width, size.height));
    smallPhoto->drawScaled (*photo, PixelRect::ofSize (photo->width, photo->height),
                            PixelRect::ofSize (size.width, size.height), 3);
    auto guide = scaledAlpha (*paintImage, size.width, size.height, 3);

    // Starts over after an invalidation, a new subject or a change of size. OpenCV expects each
    // colour model as one row of 65 doubles.
    if (! grabCutReady || labels.size() != size)
    {
        labels = cv::Mat::zeros (size, CV_8UC1);
        photoMatrix = cv::Mat::zeros (size, CV_8UC3);
        backgroundModel = cv::Mat::zeros (1, 65, CV_64F);
        foregroundModel = cv::Mat::zeros (1, 65, CV_64F);
    }
    rgbaToBgrMat (*smallPhoto, photoMatrix);

    SxRef<SxImageAlphaByte> hint;
    // The previous outline, drawn at full size and then reduced, tells undecided cells apart:
    // those inside it start as probable foreground instead of probable background.
    if (! workingMask.curves.empty())
    {
        auto full = sxAdopt (SxImageAlphaByte::createBlank (photo->width, photo->height));
        fillMaskCurves (workingMask.curves, *full);
        hint = scaledAlpha (*full, size.width, size.height, 3);
    }
    trimapToGrabCutLabelsWithHint (*guide, hint.get(), labels);

    // GrabCut throws if the labels hold no foreground or no background at all, as with a blank
    // guide and no curves. The labels set above then serve as the result, in that example an empty
    // mask.
    try
    {
        // In mask mode the starting labels come from the matrix and the rectangle is not used.
        cv::grabCut (photoMatrix, labels, cv::Rect (1, 1, size.width - 2, size.height - 2), backgroundModel,
                     foregroundModel, kGrabCutIterations, cv::GC_INIT_WITH_MASK);
    }
    catch (const std::exception& e)
    {
        std::cout << "exception caught: " << e.what() << std::endl;
    }

    auto small = sxAdopt (SxImageAlphaByte::createBlank (size.width, size.height));
    grabCutLabelsToAlpha (labels, *small);
    maskImage->drawScaled (*small, PixelRect::ofSize (size.width, size.height),
                           PixelRect::ofSize (maskImage->width, maskImage->height), 1);

    // The model's three levels guide only the first refinement.
    if (subjectFoundNow)
        paintImage->clear();

    grabCutReady = true;
    // These curves are also the hint for the next refinement.
    traceMaskIntoCurves (*maskImage);
}

// Needs a photo and a mask image; callers check both.
void SelectiveMaskBuilder::updatePreview()
{
    if (tintedPreview == nullptr || tintedPreview->width != maskImage->width || tintedPreview->height != maskImage->height)
        tintedPreview = sxAdopt (SxImageRgbaBytes::createBlank (maskImage->width, maskImage->height));
    clearImage (*tintedPreview);
    tintedPreview->drawScaled (*photo, PixelRect::ofSize (photo->width, photo->height),
                               PixelRect::ofSize (tintedPreview->width, tintedPreview->height), 1);
    fillColourThroughMask (*tintedPreview, kPreviewTint, *maskImage);
    previewImage = toJuceImage (*tintedPreview);
}

//==============================================================================
void SelectiveMaskBuilder::replayStoredStrokes()
{
    // Starts from no refinement; the strokes below switch it on again where they call for it.
    refineWithGrabCut = false;
    if (photo == nullptr || photo->width <= 0 || photo->height <= 0)
        return;

    ensurePaintImage();
    ensureStrokeOverlay();

    // Without strokes the outline itself becomes the guide.
    if (workingMask.strokes.empty())
        fillMaskCurves (workingMask.curves, *paintImage);

    for (const auto& stroke : workingMask.strokes)
    {
        // Diameters of -2 to -5 stand for generated masks: -2 edges, -3 inverted edges, -4 detail,
        // -5 inverted detail. Such an entry overwrites the whole guide, so it covers marks from
        // earlier strokes, while later strokes paint over it.
        const int d = (int) stroke.diameter();
        if (d == -2 || d == -3)
        {
            buildCannyEdgeMask (photo.get(), paintImage.get());
            if (d == -3)
                paintImage->invert();
            refineWithGrabCut = true;
        }
        else if (d == -4 || d == -5)
        {
            buildDetailMask (photo.get(), paintImage.get());
            if (d == -5)
                paintImage->invert();
            refineWithGrabCut = true;
        }
        else
        {
            ensureBrushes (stroke.diameter());
            const bool keep = stroke.strokeStyle == 0;
            // Remove strokes alone request no refinement, and the mask is then filled from the
            // curves.
            if (keep)
                refineWithGrabCut = true;
            for (const auto& point : stroke.points)
            {
                stampBrushValue (*paintImage, point, keep ? 255 : 128, *hardBrush);
                paintBrushDabRgba (*strokeOverlay, nullptr, point, keep ? kKeepColour : kRemoveColour, *softBrush, 1.0f);
            }
        }
    }

    strokeOverlayImage = toJuceImage (*strokeOverlay);
    replayPending = false;
}
