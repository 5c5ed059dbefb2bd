/*
 * Decides what a photo shows by weighing classifier scores against detected faces. Class scores
 * are first summed into categories, then decidePhotoCategory applies thresholds and margins, lets
 * a good face overrule the classifier and says whether a second pass is worthwhile.
 * mergePhotoAnalysis joins the evidence of two passes and runs the same decision again. The
 * decision is always derived afresh from the evidence, never patched.
 */
#include "presets/analysis/PhotoAnalysis.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int kPortraitClasses[] = { 399, 400, 411, 445, 451, 452, 457, 459, 474, 501, 515, 552, 568, 578,
                                         584, 610, 614, 617, 629, 638, 639, 652, 655, 667, 679, 689, 697, 735,
                                         808, 824, 834, 836, 837, 841, 842, 869, 887, 903, 906, 981, 982, 983 };
    constexpr int kLandscapeClasses[] = { 449, 460, 472, 536, 649, 718, 912, 958, 970, 972, 984 };
    constexpr int kStillLifeClasses[] = { 440, 441, 470, 505, 572, 588, 659, 725, 738, 809, 849, 868, 883, 899, 901, 907 };

    template <size_t n>
    bool listed (const int (&list)[n], int value) noexcept
    {
        return std::find (std::begin (list), std::end (list), value) != std::end (list);
    }

    // NaN and both infinities count as no evidence, so positive infinity gives 0 and not 1.
    // Without the test, a NaN would upset the comparisons in decidePhotoCategory.
    float clamp01 (float v) noexcept
    {
        if (! std::isfinite (v))
            return 0.0f;
        return std::min (std::max (v, 0.0f), 1.0f);
    }

    // A face box counts when it is valid, scores at least 0.7, is at least 0.03 wide
    // and covers at least 0.001 of the photo.
    bool isAcceptedFace (const UnitBox& b) noexcept
    {
        return isValidUnitBox (b) && b.score >= 0.7f && b.width() >= 0.03f && b.area() >= 0.001f;
    }
}

const char* photoCategoryName (int category) noexcept
{
    switch (category)
    {
        case photoCategoryPortrait:  return "Portrait";
        case photoCategoryPet:       return "Pet";
        case photoCategoryAnimal:    return "Animal";
        case photoCategoryLandscape: return "Landscape";
        case photoCategoryStillLife: return "Still Life";
        default:                     return "";
    }
}

int imageNetClassCategory (int c) noexcept
{
    if (c < 0 || c > 999)
        return photoCategoryNone;
    if ((c >= 151 && c <= 268) || (c >= 281 && c <= 285))
        return photoCategoryPet;
    // Together with the pet ranges this covers 0 to 397 without a gap, so the lists below matter
    // only from 398 on.
    if (c <= 150 || (c >= 269 && c <= 280) || (c >= 286 && c <= 397))
        return photoCategoryAnimal;
    if (listed (kPortraitClasses, c))
        return photoCategoryPortrait;
    if (listed (kLandscapeClasses, c) || (c >= 974 && c <= 980))
        return photoCategoryLandscape;
    if (listed (kStillLifeClasses, c) || (c >= 923 && c <= 957) || (c >= 959 && c <= 969) || (c >= 985 && c <= 988))
        return photoCategoryStillLife;
    return photoCategoryNone;
}

void accumulateCategoryScores (const std::vector<float>& classScores, std::array<float, kPhotoCategoryCount>& scores)
{
    // The sums belong to this call alone and are merged by maximum at the end. Repeated calls thus
    // keep the best result per category and don't add up: 0.7 followed by 0.5 stays 0.7.
    std::array<float, kPhotoCategoryCount> sums {};
    // A shorter list is used as far as it goes, and scores past the thousandth are ignored.
    const int count = std::min ((int) classScores.size(), 1000);
    for (int i = 0; i < count; ++i)
    {
        const float v = classScores[(size_t) i];
        // One NaN would spoil the whole sum of its category.
        if (! std::isfinite (v))
            continue;
        if (const int category = imageNetClassCategory (i); category != photoCategoryNone)
            sums[(size_t) category] += v;
    }
    // Index 0 is left as the caller had it. The cap at 1 catches sums that run over.
    for (int c = 1; c < kPhotoCategoryCount; ++c)
        scores[(size_t) c] = std::max (scores[(size_t) c], std::min (sums[(size_t) c], 1.0f));
}

void decidePhotoCategory (PhotoAnalysis& result, const PhotoAnalysisPass& passIn, bool merged)
{
    const PhotoAnalysisPass pass = passIn;  // the caller may pass the result's own evidence
    result = PhotoAnalysis();
    // Copies the evidence part only; the decision fields keep the defaults just set, so nothing of
    // an earlier decision remains.
    static_cast<PhotoAnalysisPass&> (result) = pass;
    result.merged = merged;

    // Working scores.
    float s[kPhotoCategoryCount] {};
    if (pass.classifierStatus == analysisStatusRan)
        for (int c = 1; c < kPhotoCategoryCount; ++c)
            s[c] = clamp01 (pass.scores[(size_t) c]);
    // Taken before the score may be zeroed below, because the face rules and the refinement test
    // also need weak portrait scores.
    const float portraitRaw = s[photoCategoryPortrait];

    // Pet and animal would compete for the same subject: with pet 0.4 and animal 0.5, animal drops
    // to 0 and pet leads clearly.
    if (s[photoCategoryPet] >= 0.35f)
        s[photoCategoryAnimal] = 0.0f;
    // A weak portrait score can't win and mustn't narrow another's lead either: beside landscape
    // 0.65, a portrait score of 0.6 would leave a margin of only 0.05.
    if (s[photoCategoryPortrait] < 0.65f)
        s[photoCategoryPortrait] = 0.0f;

    int top = photoCategoryPortrait;
    // Only a greater score replaces the leader, so a tie keeps the lower category.
    for (int c = 2; c < kPhotoCategoryCount; ++c)
        if (s[c] > s[top])
            top = c;
    float second = 0.0f;
    for (int c = 1; c < kPhotoCategoryCount; ++c)
        if (c != top)
            second = std::max (second, s[c]);

    const float threshold = top == photoCategoryPortrait ? 0.65f
                          : (top == photoCategoryPet || top == photoCategoryAnimal) ? 0.35f
                          : 0.5f;
    const bool confident = s[top] >= threshold;
    // Passing the threshold isn't enough. Landscape 0.55 against still life 0.5 is confident but
    // not decisive, and is marked as conflicting below.
    const bool decisive = confident && s[top] - second >= 0.1f;

    // Faces.
    std::vector<UnitBox> kept;
    if (pass.faceStatus == analysisStatusRan)
        for (const auto& box : pass.faces)
            if (isAcceptedFace (box))
                mergeUnitBox (kept, box);

    // Zero stands for no usable face. A box counting alone must be larger than one merely kept:
    // 0.04 x 0.055 covers 0.0022, which is enough only with a portrait score of at least 0.35.
    float bestFace = 0.0f;
    for (const auto& box : kept)
        if (box.width() >= 0.035f && (box.area() >= 0.0025f || (box.area() >= 0.002f && portraitRaw >= 0.35f)))
            bestFace = std::max (bestFace, box.score);

    bool faceGroup = false;
    // Several faces can count together where none does alone: two separate boxes of 0.034 x 0.1
    // are each too narrow, but cover 0.0068 in all. The portrait score must support them.
    if (kept.size() >= 2 && boxUnionArea (kept) >= 0.006f && portraitRaw >= 0.35f)
    {
        faceGroup = true;
        for (const auto& box : kept)
            bestFace = std::max (bestFace, box.score);
    }

    // This can be true without any face box, on a decisive portrait score alone.
    result.hasFace = bestFace > 0.0f || (decisive && top == photoCategoryPortrait);
    // Stricter than the category: a lone pet score of 0.5 makes the photo a pet photo but leaves
    // this false.
    result.hasPet = decisive && top == photoCategoryPet && s[photoCategoryPet] >= 0.65f;
    result.conflicting = (confident && s[top] - second < 0.1f)
                      || (bestFace > 0.0f && decisive && top != photoCategoryPortrait);

    // A usable face comes first even against a decisive classifier; that disagreement remains
    // visible in conflicting.
    if (bestFace > 0.0f)
    {
        result.category = photoCategoryPortrait;
        result.confidence = bestFace;
        result.evidence = faceGroup ? PhotoEvidence::faceGroup : PhotoEvidence::detectedFace;
    }
    else if (decisive)
    {
        result.category = top;
        result.confidence = s[top];
        result.evidence = PhotoEvidence::semantic;
    }
    else if (pass.classifierStatus == analysisStatusRan || pass.faceStatus == analysisStatusRan)
    {
        result.evidence = result.conflicting ? PhotoEvidence::conflicting : PhotoEvidence::weak;
    }

    const bool noModels = pass.faceStatus == analysisStatusNoModels && pass.classifierStatus == analysisStatusNoModels;
    // A merged result never asks again, which limits refinement to one extra pass, and without
    // models another pass could add nothing. Even a sure face of 0.9 asks for one when the
    // portrait score is below 0.8.
    result.needsRefinement = ! merged && ! noModels
        && (result.category == photoCategoryNone
            || result.confidence < 0.85f
            || result.conflicting
            || (bestFace > 0.0f && portraitRaw < 0.8f)
            || (s[photoCategoryPet] >= 0.1f && pass.petStatus == 0)
            || pass.faceStatus == analysisStatusFailed
            || pass.classifierStatus == analysisStatusFailed);
}

void mergePhotoAnalysis (PhotoAnalysis& result, const PhotoAnalysis& first, const PhotoAnalysisPass& second)
{
    // Everything needed from first is read before result is written, so both may be the same
    // object.
    PhotoAnalysisPass pass = static_cast<const PhotoAnalysisPass&> (first);

    if (second.classifierStatus == analysisStatusRan)
    {
        // Two classifier runs are averaged, so 0.6 and 0.8 give 0.7. If only the second ran, its
        // scores stand alone and aren't halved.
        for (int c = 0; c < kPhotoCategoryCount; ++c)
            pass.scores[(size_t) c] = first.classifierStatus == analysisStatusRan
                                        ? (first.scores[(size_t) c] + second.scores[(size_t) c]) * 0.5f
                                        : second.scores[(size_t) c];
        pass.classifierStatus = analysisStatusRan;
    }
    // A second pass without a face result leaves the first pass's faces and status in force.
    if (second.faceStatus == analysisStatusRan)
    {
        // Only invalid boxes are dropped here; decidePhotoCategory applies the size and score
        // limits to the joined list.
        for (const auto& box : second.faces)
            if (isValidUnitBox (box))
                mergeUnitBox (pass.faces, box);
        pass.faceStatus = analysisStatusRan;
    }
    pass.petStatus = second.petStatus;
    pass.analysedSize = std::max (first.analysedSize, second.analysedSize);

    decidePhotoCategory (result, pass, true);
    // Set last, because decidePhotoCategory resets the whole result.
    result.refinementFailed = second.faceStatus == analysisStatusFailed || second.classifierStatus == analysisStatusFailed;
}
