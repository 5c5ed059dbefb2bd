#pragma once

#include "core/geometry/PixelRect.h"
#include "layers/BoxMeanGrid.h"
#include "presets/analysis/PhotoAnalysis.h"
#include "presets/analysis/UnitBox.h"

#include <array>
#include <cstdint>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/** The recipe engine's grid analysis of a photo: at most 256 cells on the longer
    side, each grid width x height values 0..1 in rows from the top. */
struct PhotoStructure
{
    std::int32_t width = 0;       /**< Grid width in cells; 0 without an analysis. */
    std::int32_t height = 0;      /**< Grid height in cells; 0 without an analysis. */
    bool hasSubject = false;      /**< A subject mask was given and its mean lies in 0.005..0.98. */
    bool hasFaces = false;        /**< At least one face box of positive size was given. */
    float subjectCoverage = 0.0f; /**< Mean of subjectGrid; 0 without a subject. */
    float subjectScale = 1.0f;    /**< Size of the subject or of the smallest face, 0.3..1. */
    float weightedEdge = 0.0f;    /**< Mean of edgeGrid weighted towards the focus. */

    std::vector<float> subjectGrid;      /**< Smoothed subject mask. */
    std::vector<float> faceGrid;         /**< Soft face ellipses. */
    std::vector<float> edgeGrid;         /**< Edge strength. */
    std::vector<float> fineGrid;         /**< Fine texture. */
    std::vector<float> focusGrid;        /**< What deserves attention. */
    std::vector<float> subjectEdgeGrid;  /**< The subject's rim. */

    /** At least one cell each way and a focus grid. */
    bool isValid() const noexcept { return width >= 1 && height >= 1 && ! focusGrid.empty(); }
};

/** The longest grid side of the analysis. */
inline constexpr int kPhotoStructureMaxSide = 256;

/** The regional roles of recipe layers. */
enum RecipeRegionalRole : std::int32_t
{
    regionalRoleNone = 0,
    regionalRoleFocalDetail = 1,
    regionalRoleSubjectForms = 2,
    regionalRoleSupportingDetail = 3,
    regionalRoleQuietAreas = 4,
    regionalRoleSelectiveEdges = 5,
    regionalRoleFinish = 6,
    regionalRoleLineAccents = 7
};

/** "" for 0 and unknown roles, else "Focal Detail", "Subject Forms", "Supporting
    Detail", "Quiet Areas", "Selective Edges", "Finish", "Line Accents". */
const char* regionalRoleName (int role) noexcept;

/** Face boxes as four normalised floats x0, y0, x1, y1. */
using NormalisedFaceBox = std::array<float, 4>;

/** The grid analysis of a photo, its subject mask (optional) and its face
    rectangles in photo pixels; a cleared record without a photo. */
PhotoStructure analysePhotoStructure (const SxImageRgbaBytes* source, const SxImageAlphaByte* subjectMask,
                                      const std::vector<PixelRect>& faces);

/** The grids of a width x height luminance grid, subject values (empty or one per
    cell) and normalised face boxes. */
PhotoStructure buildPhotoStructureGrids (int width, int height, const std::vector<float>& luminance,
                                         const std::vector<float>& subject, const std::vector<NormalisedFaceBox>& faces);

/** Merges the detected face rectangles (score 0.8) with the photo analysis's
    accepted face boxes and replaces the rectangles with the kept boxes in photo
    pixels; nothing happens without a photo. */
void mergeFaceBoxes (const PhotoAnalysis& analysis, const SxImageRgbaBytes* source, std::vector<PixelRect>& faces);

/** Adds a valid box: the first entry overlapping it by 0.3 or more takes it when
    its score is higher; with none it is appended. */
void addRectWithSuppression (std::vector<UnitBox>& boxes, const UnitBox& box);

/** The mean of the grid cells a normalised box covers; 0 for a bad grid or box. */
float gridMeanInBox (const std::vector<float>& grid, int width, int height, const NormalisedFaceBox& box);

/** One weight per cell for a regional role, fitted to the coverage budget. */
std::vector<float> recipeDensityWeights (const PhotoStructure& structure, int role, float budget);

/** Local contrast 0..1 around a normalised point of the image (0 for an empty image). */
float sampleLocalContrast (const SxImageRgbaBytes& image, float x, float y);

/** A binary thumbnail of at most 96 pixels on the longer side (255 above 128,
    else 0), owned by the caller; null for a missing or empty mask. */
SxImageAlphaByte* binaryMaskThumbnail (const SxImageAlphaByte* mask);

/** The share of pixels with value 128 or more; 0 for an empty image. */
float maskCoverage (const SxImageAlphaByte& mask) noexcept;
