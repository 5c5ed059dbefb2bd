/*
 * Gives some automatic paintings an extra layer of separately placed dabs. addScatteredHighlights
 * decides whether the photo qualifies, converts the faces to the source's pixels, gets a dab size
 * and a list of points, and only then creates the layer and hands it the dabs. Positions are
 * fractions of width and height, while dab sizes and cluster radii are in pixels. The random
 * choices share one source in a fixed order, so moving, adding or dropping a draw changes what a
 * seeded run paints.
 */
#include "presets/recipes/ScatteredHighlights.h"

#include "effects/impressionism/Impressionism.h"
#include "effects/macchia/Macchia.h"
#include "effects/macchia/PointillismD.h"
#include "layers/LayerManager.h"
#include "layers/effect/SelectiveMaskState.h"
#include "layers/effect/VelmoriaEffect.h"
#include "presets/analysis/PhotoStructure.h"
#include "presets/recipes/EffectKind.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    constexpr float kChance = 0.05f;               // share of eligible paintings that get highlights
    constexpr float kFaceMargin = 0.06f;           // faces kept clear by this much of the image
    constexpr int kMaxAttempts = 8000;
    constexpr int kMinPoints = 40, kMaxPoints = 4000;
    constexpr int kMaxGrid = 512;
    constexpr int kContrastCells = 32;
    constexpr float kClusterChance = 0.2f;

    /** Size factor of a dab over a spot of local contrast contrast, in a photo of mean
        contrast mean: large (0.9) where calm, small (0.35) where busy. */
    float calmSize (float mean, float contrast)
    {
        // A spot calmer than the mean is pulled towards it, a busier one keeps its own contrast.
        // With mean 0.2 and contrast 0.1, a is 0.07 + 0.065 = 0.135 and the size about 0.75. The
        // slope of 1.1 reaches 0.35 at a = 0.5, so the two branches meet without a jump.
        const float a = std::max (0.35f * mean + 0.65f * contrast, contrast);
        return a < 0.5f ? 0.9f - 2.0f * a * 0.54999995f : 0.35f;
    }

    /** The size factor relative to the smallest, as used with a dab size. */
    float relativeSize (float s)
    {
        // 0.35 maps to 1.0, and 0.4375 or more to the cap of 1.25.
        return juce::jlimit (0.75f, 1.25f, s / 0.35f);
    }

    // A face rectangle with its margin, in fractions of the image; the edges count as inside.
    struct Zone
    {
        float x0, y0, x1, y1;
        bool contains (float x, float y) const noexcept { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };

    bool pointillismAboveCanvas (const LayerManager& stack)
    {
        const auto layers = stack.getLayers();
        // Starts at index 2, so a PointillismD at index 0 or 1 does not count.
        for (size_t i = 2; i < layers.size(); ++i)
            if (dynamic_cast<const PointillismD*> (layers[i]) != nullptr)
                return true;
        return false;
    }
}

float scatterDabSize (int width, int height, float baseStrokeSize)
{
    // Each side is converted before multiplying, so the product cannot overflow an int; negative
    // sides count as 0.
    const float side = std::sqrt ((float) std::max (width, 0) * (float) std::max (height, 0));
    // A 1000 x 1000 image gives 40 px. A base stroke of 40 px gives 57.5 and wins; at that image
    // size the base stroke takes over from about 28 px.
    return std::max (0.04f * side, 2.5f * 0.575f * std::max (baseStrokeSize, 0.0f));
}

std::vector<ScatterPoint> scatterHighlightPoints (const SxImageRgbaBytes& source, const std::vector<PixelRect>& faces,
                                                  float dabSize, const RecipeRandom& random)
{
    std::vector<ScatterPoint> points;
    if (source.pixels == nullptr || source.width < 1 || source.height < 1)
        return points;
    const auto draw = [&random] { return drawRecipeRandom (random); };
    const float width = (float) source.width, height = (float) source.height;
    const float side = std::sqrt (width * height);

    // The photo's contrast over a 5 x 5 lattice.
    std::array<float, 25> samples {};
    float mean = 0.0f;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
        {
            const float c = sampleLocalContrast (source, ((float) i + 0.5f) / 5.0f, ((float) j + 0.5f) / 5.0f);
            samples[(size_t) (j * 5 + i)] = c;
            mean += c;
        }
    mean /= 25.0f;

    std::vector<Zone> zones;
    // Rectangles whose edges are reversed are skipped; the rest become fractions, because
    // candidates are tested as fractions.
    for (const auto& face : faces)
        if (face.right >= face.left && face.bottom >= face.top)
            zones.push_back ({ face.left / width - kFaceMargin, face.top / height - kFaceMargin,
                               face.right / width + kFaceMargin, face.bottom / height + kFaceMargin });

    // How many: a drawn budget thinned by how large the dabs are against the photo.
    const float budget = 300.0f + std::floor (701.0f * draw());
    // The budget runs from 300 to 1000. Without a dab size the density stays 1 and the whole
    // budget stands.
    float density = 1.0f;
    if (dabSize > 0.0f)
    {
        double squares = 0.0;
        for (float c : samples)
        {
            const float t = relativeSize (juce::jlimit (0.35f, 0.9f, calmSize (mean, c)));
            squares += (double) t * (double) t;
        }
        // A root mean square, because the area a dab covers grows with the square of its size.
        const float rms = (float) std::sqrt (squares / 25.0);
        // The count falls with the cube of the relative dab size. A 40 px dab on a side of 1000
        // with rms 1 gives (0.02 / 0.04)^3 = 0.125, so a budget of 800 becomes 100. The 0.0001
        // floor keeps the divisor above zero.
        density = std::pow (0.02f / std::max (rms * dabSize / side, 0.0001f), 3.0f);
    }
    const int target = (int) juce::jlimit ((long) kMinPoints, (long) kMaxPoints, std::lround (budget * density));

    // 100 points give a spacing of 0.0336. The 0.045 cap takes over below about 56 points.
    const float spacing = std::min (0.336f / std::sqrt ((float) target), 0.045f);
    // Cells are no wider than the spacing, so a neighbour search visits few of them: spacing
    // 0.0336 gives 30 cells a side.
    const int grid = juce::jlimit (1, kMaxGrid, (int) std::ceil (1.0f / std::max (spacing, 0.0001f)));
    const float clusterRadius = (dabSize > 0.0f ? dabSize : 0.025f * std::min (width, height)) * 0.35f;
    std::vector<std::vector<ScatterPoint>> seeds ((size_t) (grid * grid));
    std::array<float, kContrastCells * kContrastCells> contrast;
    // -1 marks a cell not yet sampled. Contrast is measured only for cells that receive a point,
    // and once per cell.
    contrast.fill (-1.0f);

    const auto cellOf = [] (float v, int cells) { return juce::jlimit (0, cells - 1, (int) (v * (float) cells)); };
    // Compares against seeds only, since cluster points are never stored in the grid. Distances
    // are in fractions, so on a wide photo the same gap spans more pixels across than down.
    const auto tooClose = [&] (float x, float y, float distance)
    {
        // Rounded up so that no seed within the distance is missed: 0.0336 on 30 cells is 1.008,
        // hence a reach of 2.
        const int reach = (int) std::ceil (distance * (float) grid);
        const int cx = cellOf (x, grid), cy = cellOf (y, grid);
        for (int gy = std::max (0, cy - reach); gy <= std::min (grid - 1, cy + reach); ++gy)
            for (int gx = std::max (0, cx - reach); gx <= std::min (grid - 1, cx + reach); ++gx)
                for (const auto& seed : seeds[(size_t) (gy * grid + gx)])
                    if (std::hypot (seed.x - x, seed.y - y) < distance)
                        return true;
        return false;
    };

    int clusterLeft = 0;
    ScatterPoint lastSeed;
    // The attempt limit ends the loop even when faces cover the whole image, so fewer points than
    // the target, or none, may come back.
    for (int attempt = 0; attempt < kMaxAttempts && (int) points.size() < target; ++attempt)
    {
        const bool inCluster = clusterLeft > 0;
        float x, y;
        if (inCluster)
        {
            // Counted down before the tests below, so a rejected cluster point is not replaced and
            // a cluster cannot hold up the loop.
            --clusterLeft;
            const float angle = juce::MathConstants<float>::twoPi * draw();
            // The square root spreads points evenly over the disc; a plain draw would crowd them
            // at the centre. The radius is in pixels, hence the division by width and height
            // below.
            const float distance = std::sqrt (draw()) * clusterRadius;
            x = lastSeed.x + std::cos (angle) * distance / width;
            y = lastSeed.y + std::sin (angle) * distance / height;
            if (x < 0.0f || x >= 1.0f || y < 0.0f || y >= 1.0f)
                continue;
        }
        else
        {
            x = 0.02f + 0.96f * draw();
            y = 0.02f + 0.96f * draw();
        }
        if (std::any_of (zones.begin(), zones.end(), [x, y] (const Zone& z) { return z.contains (x, y); }))
            continue;
        // The needed gap varies from 0.3 to 1.0 of the spacing, which avoids a regular pattern.
        // Cluster points skip both the test and its draw, as they are meant to lie close to their
        // seed.
        if (! inCluster && tooClose (x, y, (0.3f + 0.7f * draw()) * spacing))
            continue;

        const int cell = cellOf (y, kContrastCells) * kContrastCells + cellOf (x, kContrastCells);
        if (contrast[(size_t) cell] < 0.0f)
            contrast[(size_t) cell] = sampleLocalContrast (source, ((float) (cell % kContrastCells) + 0.5f) / kContrastCells,
                                                           ((float) (cell / kContrastCells) + 0.5f) / kContrastCells);
        // Varies the size by up to 10 % either way; the clamp below brings it back into range.
        float size = calmSize (mean, contrast[(size_t) cell]) * (1.0f + 0.1f * (2.0f * draw() - 1.0f));
        size = juce::jlimit (0.35f, 0.9f, size);
        if (dabSize > 0.0f)
            size = relativeSize (size);
        points.push_back ({ x, y, size });

        if (! inCluster)
        {
            // Only a seed becomes lastSeed, so the whole cluster stays centred on it instead of
            // wandering off.
            lastSeed = points.back();
            seeds[(size_t) (cellOf (y, grid) * grid + cellOf (x, grid))].push_back (lastSeed);
            // One seed in five starts a group of 2 to 4, the seed included, which leaves 1 to 3
            // still to place. The min holds that limit even if a source returns exactly 1.
            if (draw() < kClusterChance)
                clusterLeft = std::min (2 + (int) std::floor (3.0f * draw()), 4) - 1;
        }
    }
    return points;
}

Layer* addScatteredHighlights (const RecipeLayerTarget& target, const AutoPaintInputs& inputs,
                               const SxImageRgbaBytes* source, Layer* baseLayer, const RecipeRandom& random)
{
    if (target.stack == nullptr || source == nullptr || source->pixels == nullptr || source->width < 1
        || source->height < 1 || inputs.paintingStyle == 6)
        return nullptr;
    const auto draw = [&random] { return drawRecipeRandom (random); };
    // Drawn before the eligibility tests, so a seeded source moves on by one whether or not the
    // photo qualifies.
    const float chance = draw();
    const int category = inputs.photoCategory;
    if (pointillismAboveCanvas (*target.stack) || inputs.analysis.hasFace || inputs.analysis.hasPet
        || ! (category == 0 || category == 4 || category == 5) || ! (chance < kChance))
        return nullptr;

    // The faces are kept in photo pixels; the source may be the smaller working image.
    std::vector<PixelRect> faces = inputs.faces;
    if (inputs.sourceWidth > 0 && inputs.sourceHeight > 0
        && (inputs.sourceWidth != source->width || inputs.sourceHeight != source->height))
    {
        // A face edge at 800 in a photo 4000 wide moves to 200 in a working image 1000 wide.
        const float kx = (float) source->width / (float) inputs.sourceWidth;
        const float ky = (float) source->height / (float) inputs.sourceHeight;
        for (auto& face : faces)
            face = { face.left * kx, face.top * ky, face.right * kx, face.bottom * ky };
    }

    float baseStroke = 0.0f;
    // The cast gives null for a missing or different base layer, and the stroke size then stays 0.
    if (auto* base = dynamic_cast<VelmoriaEffect*> (baseLayer))
        baseStroke = base->estimateStrokeSize();
    const float dabSize = scatterDabSize (source->width, source->height, baseStroke);
    const auto points = scatterHighlightPoints (*source, faces, dabSize, random);
    // Checked before a layer exists, so there is nothing to take back.
    if (points.empty())
        return nullptr;

    Layer* layer = createRecipeLayer (target, effectKindBokehImpasto);
    auto* effect = dynamic_cast<VelmoriaEffect*> (layer);
    // A layer of another type cannot take the dabs, so it leaves the stack again.
    if (effect == nullptr)
    {
        if (layer != nullptr)
            target.stack->deleteLayer (layer);
        return nullptr;
    }
    // Only the placed dabs paint: no automatic strokes, no mask.
    effect->look.strokeFillStyle = 1;
    auto& selective = effect->getSelectiveMask();
    selective.clearSelection();
    effect->look.bristleDepth = 0.75f + 0.2f * draw();
    effect->look.bristleStrength = 0.1f + 0.15f * draw();
    if (auto* strokes = dynamic_cast<Impressionism*> (effect))
    {
        strokes->impressionism.paintDetail = 0.0f;
        strokes->impressionism.extraPaintDetail = 0.0f;
    }
    effect->look.saturation = 0.0f;
    effect->look.strokeColorShift = 0.0f;
    effect->look.overlayStrength = 0.0f;
    if (auto* chains = dynamic_cast<Macchia*> (effect))
        chains->macchia.followContours = 0.0f;
    effect->opacity = 1.0f;

    std::vector<EffectManualEdits::RecipeDabPoint> dabs;
    dabs.reserve (points.size());
    for (const auto& p : points)
        dabs.push_back ({ p.x, p.y, p.size, 0.0f });
    // Without its dabs the layer has no purpose, so a refusal removes it and the stack is as
    // before.
    if (! effect->manualEdits.addRecipeDabs (dabs, dabSize))
    {
        target.stack->deleteLayer (layer);
        return nullptr;
    }
    return layer;
}
