#pragma once

#include "presets/analysis/UnitBox.h"

#include <array>
#include <cstdint>
#include <vector>

/** Photo category codes; the index of every score array of the classification. */
enum PhotoCategory : std::int32_t
{
    photoCategoryNone = 0,
    photoCategoryPortrait = 1,
    photoCategoryPet = 2,
    photoCategoryAnimal = 3,
    photoCategoryLandscape = 4,
    photoCategoryStillLife = 5
};

/** Number of category codes (0..5). */
inline constexpr int kPhotoCategoryCount = 6;

/** "" for 0 and any unknown code, else "Portrait", "Pet", "Animal", "Landscape", "Still Life". */
const char* photoCategoryName (int category) noexcept;

/** Status values of the face and classifier evidence of a pass. */
enum AnalysisStatus : std::int32_t
{
    analysisStatusNotRun = 0,     /**< Pet list after a first pass. */
    analysisStatusRan = 1,        /**< The model ran. */
    analysisStatusFailed = 2,     /**< The model is missing or failed. */
    analysisStatusNoModels = 3    /**< Neither model is loaded (pet list: after a refinement pass). */
};

/** The evidence of one classification pass. */
struct PhotoAnalysisPass
{
    std::int32_t faceStatus = analysisStatusFailed;        /**< 1 ran, 2 missing or failed, 3 no model loaded. */
    std::int32_t classifierStatus = analysisStatusFailed;  /**< 1 ran, 2 missing or failed, 3 no model loaded. */
    std::int32_t petStatus = 0;                             /**< 0 after a first pass, 3 after a refinement pass. */
    std::array<float, kPhotoCategoryCount> scores {};       /**< Per category code; index 0 stays 0. */
    std::vector<UnitBox> faces;                             /**< Face boxes, normalised. */
    std::vector<UnitBox> pets;                              /**< Never filled; kept for the record's shape. */
    std::int32_t analysedSize = 0;                          /**< Longer side of the image the pass analysed. */
};

/** The evidence labels of a decision. */
namespace PhotoEvidence
{
    inline constexpr const char* detectedFace = "detected-face";
    inline constexpr const char* faceGroup = "face-group";
    inline constexpr const char* semantic = "semantic";
    inline constexpr const char* weak = "weak-evidence";
    inline constexpr const char* conflicting = "conflicting-evidence";
    inline constexpr const char* unavailable = "unavailable";
}

/** The classification of a photo: the pass evidence it was decided on, then the decision. */
struct PhotoAnalysis : PhotoAnalysisPass
{
    std::int32_t category = photoCategoryNone;  /**< Category code. */
    float confidence = 0.0f;                    /**< Score of the deciding evidence; 0 for none. */
    bool hasFace = false;
    bool hasPet = false;
    bool conflicting = false;
    bool needsRefinement = false;
    bool merged = false;
    bool refinementFailed = false;
    const char* evidence = PhotoEvidence::unavailable;  /**< One of the PhotoEvidence labels. */
};

/** The category an ImageNet class index (0..999) belongs to; 0 for none. */
int imageNetClassCategory (int classIndex) noexcept;

/** Adds the finite class scores into the sum of their category and raises each
    pass score of categories 1..5 to at least min(sum, 1). Needs 1000 scores;
    fewer are read as far as they go. */
void accumulateCategoryScores (const std::vector<float>& classScores, std::array<float, kPhotoCategoryCount>& scores);

/** Decides the category of a pass (see the classification rules in the .cpp). */
void decidePhotoCategory (PhotoAnalysis& result, const PhotoAnalysisPass& pass, bool merged);

/** Merges a refinement pass into the first decision and decides again (merged). */
void mergePhotoAnalysis (PhotoAnalysis& result, const PhotoAnalysis& first, const PhotoAnalysisPass& second);
