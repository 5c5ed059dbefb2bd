/*
 * Measures where a photo holds its subject, faces, edges and fine detail, and turns those maps
 * into weights for each regional role. The photo and its mask are shrunk to one common small size,
 * and buildPhotoStructureGrids then works on plain row-by-row grids indexed y * w + x.
 * recipeDensityWeights reads the finished structure and fits the weights of one role to a budget.
 * The remaining functions combine face boxes from two sources, average a grid inside a box, sample
 * contrast around a point and reduce masks. No function here keeps state between calls.
 */
#include "presets/analysis/PhotoStructure.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A NaN passes through unchanged, because both comparisons with it are false. Callers that may
    // meet one test with isfinite themselves.
    float clamp01 (float v) noexcept
    {
        return std::min (std::max (v, 0.0f), 1.0f);
    }

    PhotoStructure clearedStructure()
    {
        return PhotoStructure();
    }

    // Divides by W and H, which must not be zero, and gives every box the same score. Boxes are
    // not clamped, so callers check them afterwards.
    std::vector<UnitBox> toUnitBoxes (const std::vector<PixelRect>& rects, float W, float H, float score)
    {
        std::vector<UnitBox> out;
        for (const auto& r : rects)
            out.push_back ({ r.left / W, r.top / H, r.right / W, r.bottom / H, score });
        return out;
    }
}

const char* regionalRoleName (int role) noexcept
{
    switch (role)
    {
        case regionalRoleFocalDetail:      return "Focal Detail";
        case regionalRoleSubjectForms:     return "Subject Forms";
        case regionalRoleSupportingDetail: return "Supporting Detail";
        case regionalRoleQuietAreas:       return "Quiet Areas";
        case regionalRoleSelectiveEdges:   return "Selective Edges";
        case regionalRoleFinish:           return "Finish";
        case regionalRoleLineAccents:      return "Line Accents";
        default:                           return "";
    }
}

//==============================================================================
PhotoStructure analysePhotoStructure (const SxImageRgbaBytes* source, const SxImageAlphaByte* subjectMask,
                                      const std::vector<PixelRect>& faces)
{
    if (source == nullptr || source->pixels == nullptr || source->width <= 0 || source->height <= 0)
        return clearedStructure();

    const int W = source->width, H = source->height;
    // At most 1, so a small photo keeps its size. Both sides use this one factor and are held to
    // at least one cell.
    const float b = std::min (1.0f, (float) kPhotoStructureMaxSide / (float) std::max (W, H));
    const int w = std::max (1, (int) ((float) W * b));
    const int h = std::max (1, (int) ((float) H * b));

    const auto copy = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
    copy->drawScaled (*source, PixelRect::ofSize (W, H), PixelRect::ofSize (w, h), 1);

    std::vector<float> luminance ((size_t) w * (size_t) h);
    for (size_t i = 0; i < luminance.size(); ++i)
    {
        const std::uint32_t p = copy->pixels[i];
        // Rec. 709 weights, which sum to 1, so white gives 1.0. sampleLocalContrast uses Rec. 601
        // weights, so brightness values of the two should not be mixed.
        luminance[i] = (0.2126f * PackedArgb::getRed (p) + 0.7152f * PackedArgb::getGreen (p)
                        + 0.0722f * PackedArgb::getBlue (p)) / 255.0f;
    }

    // Stays empty without a usable mask; buildPhotoStructureGrids recognises the absence of a
    // subject by that size.
    std::vector<float> subject;
    if (subjectMask != nullptr && subjectMask->pixels != nullptr && subjectMask->width > 0 && subjectMask->height > 0)
    {
        const auto small = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        // The mask is stretched over the whole grid whatever its own size, so its cells line up
        // with the luminance cells.
        small->drawScaled (*subjectMask, PixelRect::ofSize (subjectMask->width, subjectMask->height),
                           PixelRect::ofSize (w, h), 1);
        subject.resize ((size_t) w * (size_t) h);
        for (size_t i = 0; i < subject.size(); ++i)
            subject[i] = (float) small->pixels[i] / 255.0f;
    }

    std::vector<NormalisedFaceBox> boxes;
    // Divided by the size of the original photo, in whose pixels the faces are given, not by the
    // reduced size.
    for (const auto& r : faces)
        boxes.push_back ({ r.left / (float) W, r.top / (float) H, r.right / (float) W, r.bottom / (float) H });

    return buildPhotoStructureGrids (w, h, luminance, subject, boxes);
}

PhotoStructure buildPhotoStructureGrids (int w, int h, const std::vector<float>& L,
                                         const std::vector<float>& S, const std::vector<NormalisedFaceBox>& faces)
{
    PhotoStructure p;
    if (w < 1 || h < 1)
        return p;
    const size_t n = (size_t) w * (size_t) h;
    // A luminance grid of the wrong size gives back the default structure. A subject grid of the
    // wrong size only means that there is no subject.
    if (L.size() != n)
        return p;

    p.width = w;
    p.height = h;
    // All grids get their full size before anything can be skipped, so the loops below can index
    // them even without a subject or faces.
    p.subjectGrid.assign (n, 0.0f);
    p.faceGrid.assign (n, 0.0f);
    p.edgeGrid.assign (n, 0.0f);
    p.fineGrid.assign (n, 0.0f);
    p.focusGrid.assign (n, 0.0f);
    p.subjectEdgeGrid.assign (n, 0.0f);

    // Subject.
    if (S.size() == n)
    {
        p.subjectGrid = boxMeanGrid (S, w, h, 1);
        double sum = 0.0;
        for (float v : p.subjectGrid)
            sum += v;
        p.subjectCoverage = (float) (sum / (double) n);
        // A mask covering almost nothing or almost everything says little about where the subject
        // is. A mean of 0.003 or 0.99 is dropped, 0.3 is kept.
        if (p.subjectCoverage >= 0.005f && p.subjectCoverage <= 0.98f)
        {
            p.hasSubject = true;
        }
        else
        {
            // Zeroed because later formulas read this grid without asking hasSubject first.
            p.subjectGrid.assign (n, 0.0f);
            p.subjectCoverage = 0.0f;
        }
    }

    const auto B1 = boxMeanGrid (L, w, h, 1);
    const auto B3 = boxMeanGrid (L, w, h, 3);
    const auto B10 = boxMeanGrid (L, w, h, 10);
    // Must follow the subject step, since it smooths the grid that step may have cleared.
    const auto SB3 = boxMeanGrid (p.subjectGrid, w, h, 3);

    // Faces: soft ellipses, full inside the inner 65 %.
    float m = 1.0f;
    for (const auto& f : faces)
    {
        // Half axes of the ellipse. Half the box would be 0.5, so the ellipse reaches 20 % beyond
        // the box sideways and 30 % up and down.
        const float rx = 0.6f * (f[2] - f[0]);
        const float ry = 0.65f * (f[3] - f[1]);
        // Written as negated comparisons so that NaN is skipped along with empty and reversed
        // boxes.
        if (! (rx > 0.0f) || ! (ry > 0.0f))
            continue;
        p.hasFaces = true;
        // Keeps the smallest ellipse extent over all faces, so the smallest face sets the scale.
        m = std::min ({ m, 2.0f * rx, 2.0f * ry });
        const float cx = (f[0] + f[2]) * 0.5f, cy = (f[1] + f[3]) * 0.5f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float dx = (((float) x + 0.5f) / (float) w - cx) / rx;
                const float dy = (((float) y + 0.5f) / (float) h - cy) / ry;
                const float d = std::sqrt (dx * dx + dy * dy);
                // Distance 0.65 or less gives 1, and 1 or more gives 0. At 0.825, t is 0.5, and
                // the smoothstep below also gives 0.5.
                const float t = clamp01 ((1.0f - d) / 0.35f);
                float& cell = p.faceGrid[(size_t) y * (size_t) w + (size_t) x];
                // The maximum keeps overlapping faces from adding up beyond 1.
                cell = std::max (cell, t * t * (3.0f - 2.0f * t));
            }
    }

    // Faces take precedence over the subject. A face 0.1 wide and 0.2 high gives m = 0.12 and a
    // scale of sqrt (0.3), about 0.55; a subject covering 0.1 without faces gives 0.5.
    if (p.hasFaces)
        p.subjectScale = std::min (std::max (std::sqrt (m / 0.4f), 0.3f), 1.0f);
    else if (p.hasSubject)
        p.subjectScale = std::min (std::max (std::sqrt (p.subjectCoverage / 0.4f), 0.45f), 1.0f);
    else
        p.subjectScale = 1.0f;

    const bool weighted = p.hasSubject || p.hasFaces;
    double edgeSum = 0.0, weightSum = 0.0;
    auto at = [w] (const std::vector<float>& g, int x, int y) { return g[(size_t) y * (size_t) w + (size_t) x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t i = (size_t) y * (size_t) w + (size_t) x;
            const float sub = p.subjectGrid[i];
            // Adds the difference of two smoothing widths to the brightness steps across the cell,
            // both taken from smoothed grids so that fine texture counts for little. Neighbour
            // positions are clamped, so the steps are measured over a shorter distance at the
            // border.
            const float edge = clamp01 (4.0f * std::abs (B3[i] - B10[i])
                                        + 3.0f * (std::abs (at (B3, std::min (x + 2, w - 1), y) - at (B3, std::max (x - 2, 0), y))
                                                  + std::abs (at (B3, x, std::min (y + 2, h - 1)) - at (B3, x, std::max (y - 2, 0)))));
            const float fine = clamp01 (5.0f * std::abs (L[i] - B1[i]));
            const float ux = ((float) x + 0.5f) / (float) w - 0.5f, uy = ((float) y + 0.5f) / (float) h - 0.5f;
            const float centre = clamp01 (1.0f - (ux * ux + uy * uy));
            // With a subject, a cell inside it keeps at least 0.65 of its subject value even
            // without edges. Without one, edges near the centre stand in, reduced where the
            // texture is fine.
            float focus = p.hasSubject ? (0.35f * edge + 0.65f) * sub : centre * edge * (1.0f - 0.65f * fine);
            focus = std::max (focus, p.faceGrid[i]);

            p.edgeGrid[i] = edge;
            p.fineGrid[i] = fine;
            p.focusGrid[i] = focus;
            // Positive only where the subject value exceeds its surroundings, that is just inside
            // the outline. Deep inside the subject the difference is zero.
            p.subjectEdgeGrid[i] = sub * clamp01 (5.0f * (sub - SB3[i]));

            // The floor of 0.1 lets the background still count a little. Without subject or faces
            // each cell weighs the same.
            const float v = weighted ? 0.1f + 0.9f * focus : 1.0f;
            edgeSum += (double) (v * edge);
            weightSum += (double) v;
        }
    // Each weight is at least 0.1, so the lower bound of 1 matters only for grids of fewer than
    // about ten cells.
    p.weightedEdge = (float) (edgeSum / std::max (weightSum, 1.0));
    return p;
}

//==============================================================================
void addRectWithSuppression (std::vector<UnitBox>& boxes, const UnitBox& box)
{
    if (! isValidUnitBox (box))
        return;
    mergeUnitBox (boxes, box);
}

// The faces passed in come first with a fixed score of 0.8, then the detected ones are merged in.
// Without a usable source size the list is left untouched; otherwise it is rebuilt in pixels and
// loses its invalid boxes.
void mergeFaceBoxes (const PhotoAnalysis& analysis, const SxImageRgbaBytes* source, std::vector<PixelRect>& faces)
{
    if (source == nullptr || source->width <= 0 || source->height <= 0)
        return;
    const float W = (float) source->width, H = (float) source->height;

    std::vector<UnitBox> kept;
    for (const auto& box : toUnitBoxes (faces, W, H, 0.8f))
    {
        if (! isValidUnitBox (box))
            continue;
        bool overlapped = false;
        for (auto& k : kept)
        {
            // Of several given faces that overlap this much, the first one stays.
            if (unitBoxOverlap (k, box) >= kSameBoxOverlap)
            {
                if (k.score < 0.8f)
                    k = box;
                overlapped = true;
                break;
            }
        }
        if (! overlapped)
            kept.push_back (box);
    }

    // Detected faces must pass stricter limits than given ones. A box 0.031 wide and 0.03 high
    // passes the width limit, but its area of 0.00093 is too small.
    if (analysis.faceStatus == analysisStatusRan)
        for (const auto& box : analysis.faces)
            if (isValidUnitBox (box) && box.score >= 0.7f && box.width() >= 0.03f && box.area() >= 0.001f)
                addRectWithSuppression (kept, box);

    faces.clear();
    for (const auto& k : kept)
        faces.emplace_back (k.x0 * W, k.y0 * H, k.x1 * W, k.y1 * H);
}

float gridMeanInBox (const std::vector<float>& grid, int w, int h, const NormalisedFaceBox& box)
{
    if (w <= 0 || h <= 0 || grid.size() != (size_t) w * (size_t) h)
        return 0.0f;
    // Needed before the conversion to cell indices, since clamp01 lets NaN through and converting
    // NaN to int is undefined.
    for (float v : box)
        if (! std::isfinite (v))
            return 0.0f;
    const float x0 = clamp01 (box[0]), y0 = clamp01 (box[1]), x1 = clamp01 (box[2]), y1 = clamp01 (box[3]);
    // Rounds outwards, so a partly touched cell counts in full. With w = 10, a box from 0.25 to
    // 0.5 covers cells 2, 3 and 4.
    const int c0 = (int) (x0 * (float) w), c1 = std::min ((int) std::ceil (x1 * (float) w), w);
    const int r0 = (int) (y0 * (float) h), r1 = std::min ((int) std::ceil (y1 * (float) h), h);
    // Catches reversed boxes and those beyond the right or bottom border, which would otherwise
    // lead to a division by zero.
    if (c0 >= c1 || r0 >= r1)
        return 0.0f;
    double sum = 0.0;
    for (int y = r0; y < r1; ++y)
        for (int x = c0; x < c1; ++x)
            sum += grid[(size_t) y * (size_t) w + (size_t) x];
    return (float) (sum / ((double) (c1 - c0) * (double) (r1 - r0)));
}

// Works in two steps: a raw weight per cell from the formula of the role, then, if the sum exceeds
// the budget, a soft cut that keeps the cells with the highest focus. The focus grid sets the
// length of the result.
std::vector<float> recipeDensityWeights (const PhotoStructure& P, int role, float budget)
{
    const size_t n = P.focusGrid.size();
    std::vector<float> weights (n, 0.0f);
    // A shorter or empty grid reads as 0 instead of out of bounds.
    auto cell = [] (const std::vector<float>& g, size_t i) { return i < g.size() ? g[i] : 0.0f; };
    const bool plain = ! P.hasSubject && ! P.hasFaces;

    for (size_t i = 0; i < n; ++i)
    {
        const float face = cell (P.faceGrid, i), sub = cell (P.subjectGrid, i), edge = cell (P.edgeGrid, i);
        const float focus = P.focusGrid[i], fine = cell (P.fineGrid, i), sedge = cell (P.subjectEdgeGrid, i);
        // Near 1 in the background, near 0 on a face or the subject.
        const float f = 1.0f - std::max (face, sub);
        float g = 0.0f;
        switch (role)
        {
            case regionalRoleFocalDetail:
                g = P.hasSubject ? std::max ((0.5f * edge + 0.5f) * sub, face) : std::max (focus * edge, face);
                break;
            case regionalRoleSubjectForms:
            {
                const float s2 = P.hasSubject ? (0.35f * edge + 0.65f) * sub : 0.8f * edge;
                g = std::max (s2, 0.35f * face);
                break;
            }
            case regionalRoleSupportingDetail:
                // Without subject or faces f would be 1 everywhere, so the focus value has to
                // separate the main area from the rest.
                g = (1.0f - 0.5f * fine) * (plain ? 1.0f - 0.65f * focus : f) * edge;
                break;
            case regionalRoleQuietAreas:     g = (1.0f - edge) * f * (1.0f - 0.3f * fine); break;
            case regionalRoleSelectiveEdges: g = edge * sedge * (1.0f - face); break;
            // A quarter of the weight remains on the subject, but none where the face value is 1.
            case regionalRoleFinish:         g = (0.75f * f + 0.25f) * (1.0f - face) * (1.0f - 0.35f * focus); break;
            case regionalRoleLineAccents:    g = (1.0f - 0.6f * focus) * (1.0f - face) * edge * (1.0f - 0.5f * fine); break;
            default:                         g = 0.0f; break;
        }
        weights[i] = clamp01 (std::isfinite (g) ? g : 0.0f);
    }

    const float b = std::isfinite (budget) ? clamp01 (budget) : 0.0f;
    // The budget is the highest allowed mean weight: 0.2 over 1000 cells permits a sum of 200. A
    // budget that is not finite counts as 0 and empties the result.
    const double target = (double) b * (double) n;
    double total = 0.0;
    for (float g : weights)
        total += g;
    // Weights below the budget are returned as they are, never scaled up to reach it.
    if (total <= target)
        return weights;

    // A ramp instead of a hard cut. At t = 0.5, focus 0.375 gives 0 and 0.625 gives 1. At t = 0
    // every cell passes fully, at t = 1 none does.
    auto soft = [] (float v, float t) { return clamp01 ((0.8f * v + 0.2f - t) / 0.2f); };
    float lo = 0.0f, hi = 1.0f;
    // Bisection works because a higher threshold can only lower the sum. Eighteen halvings narrow
    // the interval to 1 / 262144.
    for (int k = 0; k < 18; ++k)
    {
        const float t = (lo + hi) * 0.5f;
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i)
            sum += (double) (soft (P.focusGrid[i], t) * weights[i]);
        if (sum > target)
            lo = t;
        else
            hi = t;
    }
    // Uses hi, the end of the interval whose sum stays within the target; lo could exceed it.
    for (size_t i = 0; i < n; ++i)
        weights[i] *= soft (P.focusGrid[i], hi);
    return weights;
}

//==============================================================================
float sampleLocalContrast (const SxImageRgbaBytes& image, float x, float y)
{
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
        return 0.0f;
    const int W = image.width, H = image.height;

    auto luma = [&] (float u, float v)
    {
        // Clamping repeats the border pixels, so points near or beyond the edge remain readable.
        const int col = std::min (std::max ((int) (u * (float) W), 0), W - 1);
        const int row = std::min (std::max ((int) (v * (float) H), 0), H - 1);
        const std::uint32_t p = image.pixels[(size_t) row * (size_t) W + (size_t) col];
        return (0.299f * PackedArgb::getRed (p) + 0.587f * PackedArgb::getGreen (p) + 0.114f * PackedArgb::getBlue (p)) / 255.0f;
    };

    // Compares local 3 x 3 means with their right and lower neighbours at spacing d. The spacing
    // is a fraction of width and height, so the sampled area has the photo's proportions.
    auto scaleValue = [&] (float d)
    {
        const float e = d * 0.5f;
        auto mean = [&] (float cx, float cy)
        {
            float sum = 0.0f;
            for (int b = -1; b <= 1; ++b)
                for (int a = -1; a <= 1; ++a)
                    sum += luma (cx + (float) a * e, cy + (float) b * e);
            return sum / 9.0f;
        };
        float sum = 0.0f;
        for (int j = -4; j <= 3; ++j)
            for (int i = -4; i <= 3; ++i)
            {
                const float cx = x + (float) i * d, cy = y + (float) j * d;
                const float m = mean (cx, cy);
                sum += std::abs (m - mean (cx + d, cy)) + std::abs (m - mean (cx, cy + d));
            }
        // There are 64 positions with two differences each, and 128 * 0.12 = 15.36, so an average
        // difference of 0.12 gives 1.
        return sum / 15.36f;
    };

    // The wider spacing makes up three quarters of the result. Each call reads 3456 pixel values,
    // which matters when many points are sampled.
    return clamp01 (0.25f * scaleValue (0.0075f) + 0.75f * scaleValue (0.015f));
}

// Returns the new image as a raw pointer without adopting it, so the caller has to take it over.
// An unusable mask gives null.
SxImageAlphaByte* binaryMaskThumbnail (const SxImageAlphaByte* mask)
{
    if (mask == nullptr || mask->pixels == nullptr || mask->width <= 0 || mask->height <= 0)
        return nullptr;
    // The longer side becomes at most 96: a 384 x 192 mask gives 0.25 and 96 x 48, and a smaller
    // mask keeps its size.
    const float b = std::min (1.0f, 96.0f / (float) std::max (mask->width, mask->height));
    const int w = std::max (1, (int) ((float) mask->width * b));
    const int h = std::max (1, (int) ((float) mask->height * b));
    SxImageAlphaByte* thumb = SxImageAlphaByte::createBlank (w, h);
    thumb->drawScaled (*mask, PixelRect::ofSize (mask->width, mask->height), PixelRect::ofSize (w, h), 1);
    // Scaling leaves intermediate values along outlines, and this makes them fully on or off
    // again. Exactly 128 becomes 0 here, but counts as covered in maskCoverage.
    for (size_t i = 0, n = thumb->getPixelCount(); i < n; ++i)
        thumb->pixels[i] = thumb->pixels[i] > 128 ? 255 : 0;
    return thumb;
}

float maskCoverage (const SxImageAlphaByte& mask) noexcept
{
    const size_t n = mask.getPixelCount();
    if (n == 0 || mask.pixels == nullptr)
        return 0.0f;
    size_t count = 0;
    // Counts pixels rather than averaging their values: 0, 127, 128 and 255 give a coverage of
    // 0.5.
    for (size_t i = 0; i < n; ++i)
        count += mask.pixels[i] >= 128 ? 1 : 0;
    return (float) ((double) count / (double) n);
}
