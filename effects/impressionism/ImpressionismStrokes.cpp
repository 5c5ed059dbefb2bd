#include "effects/impressionism/Impressionism.h"
#include "layers/effect/pipeline/StrokeScale.h"
#include "effects/impressionism/SharedDetailLineMask.h"

#include "layers/effect/StrokeSampling.h"
#include "layers/effect/pipeline/GridCellRuns.h"
#include "layers/effect/kit/RenderFingerprints.h"
#include "layers/LayerCallback.h"

#include "core/geometry/PlaneGeometry.h"
#include "core/raster/ImageCompositing.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"
#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"
#include "imaging/fields/StrokeFields.h"
#include "imaging/SketchTone.h"
#include "shading/OutlineTracer.h"
#include "shading/SxBezierCurve.h"

#include <cmath>

namespace impressionism_grid
{
/** The frame a grid run lays out in, and how it maps to the canvas. */
struct WorkFrame
{
    int W = 0, H = 0;          // canvas (stroke image)
    float Wf = 0, Hf = 0;      // work frame W', H'
    float sx = 1, sy = 1;      // work frame to canvas
    float scale = 1;           // render scale of the frame
    int workW = 0, workH = 0;  // the owner's working image, 0 when none
};
}

namespace
{
    using impressionism_grid::WorkFrame;
    constexpr double kPi = 3.141592653589793;
    constexpr double kHalfPi = 1.5707963267948966;

    // Hash constants of the grid walk: per-row and per-column keys of a cell, the
    // golden-ratio offset of the colour key, and the linear congruential steps that
    // advance a cell's draws (numerical-recipes and mixing multipliers).
    constexpr std::uint32_t kRowHashPrimeA = 73856093u;
    constexpr std::uint32_t kRowHashPrimeB = 83492791u;
    constexpr std::uint32_t kColumnHashPrime = 19349663u;
    constexpr std::uint32_t kColourColumnPrime = 297121507u;
    constexpr std::uint32_t kGoldenRatioKey = 2654435769u;
    constexpr std::uint32_t kLcgMultiplier = 1664525u;
    constexpr std::uint32_t kLcgIncrement = 1013904223u;
    constexpr std::uint32_t kMixMultiplier = 389569705u;
    constexpr std::uint32_t kMixIncrement = 1196435762u;
    constexpr std::uint32_t kSeedMultiplier = 2940799637u;
    constexpr std::uint32_t kSeedIncrement = 3519870697u;
    /** Scale of a pixel of a 1024-pixel reference side. */
    constexpr float kPerReferencePixel = 0.0009765625f;
    constexpr int kMaxChain = 12;

    /** u(s): the top 24 bits of a hash as a value in [0, 1). */
    inline float unitOf (std::uint32_t s) noexcept      { return (float) (s >> 8) * (1.0f / 16777216.0f); }

    /** A grid count that is always a usable loop bound: at least 1 and at most one cell
        per pixel of the frame (a count that is no number, from a broken density or frame
        extent, becomes 1). */
    inline int boundedGridCount (double count, int limit) noexcept
    {
        if (! std::isfinite (count) || count < 1.0)
            return 1;
        return std::max (1, (int) std::min (count, (double) std::max (1, limit)));
    }

    /** A dab position as an integer; positions from out-of-range sizes stay defined. */
    inline float wholePixel (float v) noexcept
    {
        return std::isfinite (v) ? (float) (int) std::min (std::max (v, -1.0e9f), 1.0e9f) : 0.0f;
    }

    /** The image kept in `kept`, cleared to zero, when it has the size asked and no one
        else holds it; else a new blank image of that size in its place (null when memory
        runs out). Working images kept this way are made once, not on every render. */
    template <typename Image>
    Image* keptBlankImage (SxRef<Image>& kept, int w, int h)
    {
        if (kept != nullptr && kept->width == w && kept->height == h && kept->pixels != nullptr
             && kept->getReferenceCount() == 1)
        {
            kept->fill (0);
            return kept.get();
        }
        kept.reset (Image::tryCreateBlank (w, h));
        return kept.get();
    }

    inline float clampf (float v, float lo, float hi) noexcept
    {
        return std::isfinite (v) ? std::min (std::max (v, lo), hi) : lo;
    }

    /** A field cell for a frame position: scaled into the field and clamped to it. */
    inline float fieldAt (const FloatField& f, float x, float y, float fx, float fy) noexcept
    {
        const int col = (int) clampf (x * fx, 0.0f, (float) (f.width - 1));
        const int row = (int) clampf (y * fy, 0.0f, (float) (f.height - 1));
        return f.data[(size_t) row * (size_t) f.width + (size_t) col];
    }

    inline bool usableField (const FloatField* f) noexcept
    {
        return f != nullptr && f->data != nullptr && f->width > 0 && f->height > 0;
    }

    /** The colour source's pixel at a frame position, scaled per axis and clamped. */
    inline std::uint32_t sourcePixel (const SxImageRgbaBytes& image, float x, float y, float rx, float ry) noexcept
    {
        const int col = (int) clampf (x * rx, 0.0f, (float) (image.width - 1));
        const int row = (int) clampf (y * ry, 0.0f, (float) (image.height - 1));
        return image.pixels[(size_t) row * (size_t) image.width + (size_t) col];
    }

    /** Byte-wise blend of two colour words: (int) (a + (b - a) t) per byte. */
    inline std::uint32_t blendWords (std::uint32_t a, std::uint32_t b, float t) noexcept
    {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            const int ca = (int) ((a >> shift) & 0xffu), cb = (int) ((b >> shift) & 0xffu);
            out |= ((std::uint32_t) (int) ((float) ca + (float) (cb - ca) * t) & 0xffu) << shift;
        }
        return out;
    }


    /** The work frame of a grid pass over the canvas. A high-resolution render with a
        working image lays its grid in the working image's frame (mapped onto the
        canvas), except a pass in the canvas frame; `mapped` tells whether the render
        maps at all. */
    WorkFrame makeWorkFrame (const SxImageRgbaBytes& canvas, const SxImageRgbaBytes* working,
                             const RenderRequest& request, bool canvasFrame, bool& mapped)
    {
        WorkFrame wf;
        wf.W = canvas.width;
        wf.H = canvas.height;
        wf.Wf = (float) wf.W;
        wf.Hf = (float) wf.H;
        wf.scale = request.scale;
        if (working != nullptr)
        {
            wf.workW = working->width;
            wf.workH = working->height;
        }
        mapped = request.highResolution != 0 && wf.workW >= 1 && wf.workH >= 1;
        if (mapped && ! canvasFrame)
        {
            wf.Wf = (float) wf.workW;
            wf.Hf = (float) wf.workH;
            wf.sx = (float) wf.W / wf.Wf;
            wf.sy = (float) wf.H / wf.Hf;
            wf.scale = (float) std::max (wf.workW, wf.workH) * kPerReferencePixel;
        }
        return wf;
    }

    /** Columns and rows of a dab grid with cells of extent m at the density: in the
        canvas frame of a mapped render the working image's cells are counted at the
        canvas's pixel ratio; otherwise the work frame's. */
    void countGridCells (const WorkFrame& wf, bool mapped, bool canvasFrame, float m, float densityFactor,
                         int& cols, int& rows)
    {
        if (canvasFrame && mapped && wf.W / wf.workW > 0 && wf.H / wf.workH > 0)
        {
            const double rx = (double) wf.W / wf.workW, ry = (double) wf.H / wf.workH;
            cols = boundedGridCount (wf.workW / (m / rx) * densityFactor, wf.W);
            rows = boundedGridCount (wf.workH / (m / ry) * densityFactor, wf.H);
        }
        else
        {
            cols = boundedGridCount ((double) wf.Wf / m * densityFactor, (int) wf.Wf);
            rows = boundedGridCount ((double) wf.Hf / m * densityFactor, (int) wf.Hf);
        }
    }
}

//==============================================================================
std::array<std::uint32_t, 3> sampleDabColors (const SxImageRgbaBytes& image, float x, float y, float len, float theta,
                                              float rx, float ry) noexcept
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return { 0, 0, 0 };
    StrokePoint centre, a, b;
    centre.x = a.x = b.x = x;
    centre.y = y;
    a.y = y - len;
    b.y = y + len;
    rotatePointAround (a, theta, centre);
    rotatePointAround (b, theta, centre);
    return { sourcePixel (image, a.x, a.y, rx, ry), sourcePixel (image, b.x, b.y, rx, ry), sourcePixel (image, x, y, rx, ry) };
}

void shuffleStrokeChains (SpriteList& list, const std::vector<std::pair<int, int>>& ranges, int first)
{
    if (ranges.empty())
        return;
    auto order = ranges;
    const int n = (int) order.size();
    for (int i = 0; i < n; ++i)
        std::swap (order[(size_t) i], order[(size_t) std::min ((int) (sharedRandomFloat() * (float) n), n - 1)]);

    auto& dabs = list.sprites;
    std::vector<std::unique_ptr<Sprite>> shuffled;
    shuffled.reserve (dabs.size());
    const int keep = juce::jlimit (0, (int) dabs.size(), first);
    for (int i = 0; i < keep; ++i)
        shuffled.push_back (std::move (dabs[(size_t) i]));
    for (const auto& [start, count] : order)
        for (int i = start; i < start + count; ++i)
            if (juce::isPositiveAndBelow (i, (int) dabs.size()) && dabs[(size_t) i] != nullptr)
                shuffled.push_back (std::move (dabs[(size_t) i]));
    if (shuffled.size() == dabs.size())
    {
        dabs = std::move (shuffled);
        return;
    }
    // A broken range list: put back what was moved, in the old places.
    size_t k = 0;
    for (auto& slot : dabs)
        if (slot == nullptr && k < shuffled.size())
            slot = std::move (shuffled[k++]);
}

//==============================================================================
void Impressionism::generateStrokes (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                                     float sizeFactor, float densityFactor, float bristleFactor,
                                     const RenderRequest& request)
{
    layDabGrid (GridPass::main, list, colourSource, sheet, sizeFactor, densityFactor, bristleFactor, request);
}

void Impressionism::paintBasePass (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                                   float sizeFactor, float densityFactor, float bristleFactor, const RenderRequest& request)
{
    layDabGrid (GridPass::base, list, colourSource, sheet, sizeFactor, densityFactor, bristleFactor, request);
}

void Impressionism::paintExtraDetailPass (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                                          float sizeFactor, float densityFactor, float bristleFactor,
                                          const RenderRequest& request)
{
    layDabGrid (GridPass::extraDetail, list, colourSource, sheet, sizeFactor, densityFactor, bristleFactor, request);
}

void Impressionism::paintDepthStrokePass (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                                          float sizeFactor, float densityFactor, float bristleFactor,
                                          const RenderRequest& request)
{
    layDabGrid (GridPass::depth, list, colourSource, sheet, sizeFactor, densityFactor, bristleFactor, request);
}

//==============================================================================
//==============================================================================
/** One run of the dab grid: what every cell reads, fixed before the cells are made side by
    side on the workers (nothing here reads the effect's settings), and the two kinds of
    cell: one dab, or a chain of dabs grown along the field. */
struct Impressionism::DabGridRun
{
    /** The dabs of one row of cells in order, and the runs the chains of its cells made
        (the rows are made side by side: see makeGridCellsSideBySide). */
    struct RowDabs
    {
        std::vector<Sprite3Color> dabs;
        std::vector<std::pair<int, int>> chains;
    };

    GridPass pass;
    const SpriteSheet& sheet;
    const SxImageRgbaBytes& colourSource;
    const Impressionism& effect;              ///< its mask opacity rule (a pure function of the mask byte)
    impressionism_grid::WorkFrame wf;
    const SxImageAlphaByte* mask;
    const FloatField* field;
    bool hasField;
    float v, S, w0, h0, c;
    bool chains;
    StrokeChainParameters P;
    StrokeDirection angleRule;
    int F;
    float stepX, stepY, px, py, fx, fy, Wm1, Hm1;
    bool remap;
    const FloatField* coherence;
    const FloatField* edges;
    const SxImageAlphaByte* detailLineMask;
    float bristleFactor;

    /** The shared draws each cell takes, whatever it makes. */
    int drawsPerCell() const noexcept                     { return pass == GridPass::depth ? 8 : 7; }
    float maskOpacity (std::uint8_t maskByte) const        { return effect.maskOpacity (maskByte); }

    float angleAt (float X, float Y) const
    {
        return hasField ? fieldAt (*field, clampf (X, 0.0f, Wm1), clampf (Y, 0.0f, Hm1), fx, fy) : 0.0f;
    }

    std::uint8_t maskAt (float X, float Y) const
    {
        const int mx = (int) clampf (X * wf.sx, 0.0f, (float) (wf.W - 1));
        const int my = (int) clampf (Y * wf.sy, 0.0f, (float) (wf.H - 1));
        return mask->pixels[(size_t) my * (size_t) wf.W + (size_t) mx];
    }

    /** Keeps a dab that shows (mapped onto the canvas) in the row's list. */
    bool keep (Sprite3Color& dab, RowDabs& out) const
    {
        if (! (dab.opacity > 0.01f && dab.size.x >= 1.0f && dab.size.y >= 1.0f))
            return false;
        if (remap)
        {
            dab.setPosition (dab.position.x * wf.sx, dab.position.y * wf.sy);
            dab.setSize (dab.size.x * wf.sx, dab.size.y * wf.sy);
        }
        out.dabs.push_back (dab);
        return true;
    }

    /** Cell (i, j) of the grid from its shared draws (drawsPerCell of them, the same
        number whatever the cell makes), its dabs appended to the row's. */
    void makeCell (int i, int j, const float* cellDraws, RowDabs& out) const;
    /** The points of a chain of N dabs grown from (x, y) along the field both ways, each
        with its stroke angle: from `first` to `last`, the cell's own at `centre`. */
    struct ChainPath
    {
        std::array<float, kMaxChain> x {}, y {}, angle {};
        int first = 0, last = 0, centre = 0;
        float a0 = 0.0f;   ///< the stroke angle at the cell
    };
    /** Walks the chain's path from (x, y) in steps of `step`, stopping at the frame's
        edge, at a photo edge across the walk or where it turns too far. */
    ChainPath traceChain (float x, float y, int N, float step, float edgeLimit, float efx, float efy) const;
    /** The chain of cell (i, j) at (x, y), dab size D, from the cell's last four draws. */
    void layChain (int i, int j, float x, float y, float D, std::array<float, 4> draws, RowDabs& out) const;
};

void Impressionism::DabGridRun::makeCell (int i, int j, const float* cellDraws, RowDabs& out) const
{
    int used = 0;
    const auto draw = [&]
    {
        jassert (used < drawsPerCell());
        return cellDraws[used++];
    };
    const float yBase = (float) (int) ((float) i * stepY);
    const float D = ((draw() * 1.25f + 0.25f) * v + (1.0f - v)) * S;
    const float x = wholePixel (draw() * D - D / 2.0f + (float) (int) ((float) j * stepX));
    const float y = wholePixel (draw() * D - D / 2.0f + yBase);
    const float strength = pass == GridPass::depth ? draw() * 0.25f + 0.25f : 0.0f;

    if (! chains)
    {
        // One dab for the cell.
        Sprite3Color cellDab;
        auto* dab = &cellDab;
        dab->setFadeFrame1 ((int) (draw() * 16.0f));
        dab->setFadeFrame2 ((int) (draw() * 16.0f));
        dab->setCanvasStrength (bristleFactor);
        const int frame = std::min ((int) (draw() * (float) F), F - 1);
        const auto size = sheet.dabSizeForFrame (frame, { D, D });
        dab->setSheetFrame (sheet, frame);
        if (pass == GridPass::depth)
            dab->setSize (size.x, size.y);
        else if (pass == GridPass::base)
            dab->setSize (size.x * w0, size.y * h0);
        else
            dab->setSize (size.x * w0 * 0.99f, size.y * h0);
        dab->setPosition (x - dab->size.x / 2.0f, y - dab->size.y / 2.0f);

        const float a = angleAt (x, y);
        const float theta = (float) ((double) (pass == GridPass::depth ? a : angleRule.apply (a)) + kHalfPi);
        dab->setRotation (theta);

        float o2 = 1.0f;
        switch (pass)
        {
            case GridPass::main:
                dab->setOpacity (maskOpacity (maskAt (x, y)));
                break;
            case GridPass::base:
                dab->setOpacity (maskAt (x, y) >= 200 ? 1.0f : 0.0f);
                break;
            case GridPass::extraDetail:
            {
                const int mx = (int) clampf (x * wf.sx, 0.0f, (float) (wf.W - 1));
                const int my = (int) clampf (y * wf.sy, 0.0f, (float) (wf.H - 1));
                const int detail = (detailLineMask != nullptr && detailLineMask->width == wf.W
                                    && detailLineMask->height == wf.H)
                                       ? detailLineMask->pixels[(size_t) my * (size_t) wf.W + (size_t) mx] : 0;
                const int p = detail * (int) mask->pixels[(size_t) my * (size_t) wf.W + (size_t) mx] + 128;
                dab->setOpacity (((p + (p >> 8)) >> 8) >= 200 ? 1.0f : 0.0f);
                break;
            }
            case GridPass::depth:
                dab->setOpacity ((draw() * 0.3f + 0.3f) * strength);
                break;
        }
        if (pass != GridPass::depth)
            o2 = draw() * 0.8f + 0.2f;
        dab->setOptions (perceivedBrightness (sourcePixel (colourSource, x, y, px, py)), o2, 0.0f);
        const auto colours = sampleDabColors (colourSource, x, y, dab->size.y * 0.25f, theta, px, py);
        dab->colour1 = colours[0];
        dab->colour2 = colours[1];
        dab->colour3 = colours[2];
        keep (*dab, out);
        return;
    }

    // A chain of dabs grown from the cell along the field, both ways.
    const float r1 = draw(), r2 = draw();
    const float r3 = draw(), r4 = draw();
    layChain (i, j, x, y, D, { r1, r2, r3, r4 }, out);
}

Impressionism::DabGridRun::ChainPath Impressionism::DabGridRun::traceChain (float x, float y, int N, float step, float edgeLimit,
                                                                          float efx, float efy) const
{
    ChainPath chain;
    auto& ptX = chain.x;
    auto& ptY = chain.y;
    auto& ang = chain.angle;
    const int k0 = chain.centre = (N - 1) / 2;
    const float a0 = chain.a0 = angleRule.apply (angleAt (x, y));
    ptX[(size_t) k0] = x;
    ptY[(size_t) k0] = y;
    ang[(size_t) k0] = a0;
    int& firstK = chain.first;
    int& lastK = chain.last;
    firstK = lastK = k0;

    const auto walk = [&] (int direction, int count)
    {
        float X = x, Y = y, dx = std::cos (a0) * (float) direction, dy = std::sin (a0) * (float) direction;
        double turn = 0.0;
        for (int n = 1; n <= count; ++n)
        {
            X += dx * step;
            if (X < 0.0f)
                return;
            Y += dy * step;
            if (Y < 0.0f || X > Wm1 || Y > Hm1)
                return;
            const float f = hasField ? fieldAt (*field, X, Y, fx, fy) : 0.0f;
            if (edges != nullptr && fieldAt (*edges, X, Y, efx, efy) > edgeLimit
                 && std::abs (std::sin (std::atan2 (dy, dx) - f)) > 0.7f)
                return;
            float a = angleRule.apply (f);
            float ndx = std::cos (a), ndy = std::sin (a);
            if (ndx * dx + ndy * dy < 0.0f)
            {
                ndx = -ndx;
                ndy = -ndy;
                a = (float) ((double) a + kPi);
            }
            const double delta = std::atan2 (ndy, ndx) - std::atan2 (dy, dx);
            turn += std::abs (std::atan2 (std::sin (delta), std::cos (delta)));
            if (turn > 1.2)
                return;
            const int k = k0 + n * direction;
            ptX[(size_t) k] = X;
            ptY[(size_t) k] = Y;
            ang[(size_t) k] = a;
            (direction > 0 ? lastK : firstK) = k;
            dx = ndx;
            dy = ndy;
        }
    };
    walk (1, N - 1 - k0);
    walk (-1, k0);
    return chain;
}

void Impressionism::DabGridRun::layChain (int i, int j, float x, float y, float D, std::array<float, 4> draws,
                                         RowDabs& out) const
{
    const std::uint32_t rowHashA = (std::uint32_t) i * kRowHashPrimeA;
    const std::uint32_t rowHashB = (std::uint32_t) i * kRowHashPrimeB;
    const float r1 = draws[0], r2 = draws[1], r3 = draws[2], r4 = draws[3];
    const auto cellKey = (std::uint32_t) (int) wholePixel (v * 1000.0f + 0.5f);
    const std::uint32_t h = cellKey ^ ((std::uint32_t) j * kColumnHashPrime) ^ rowHashA;
    const float coh = coherence != nullptr ? clampf (fieldAt (*coherence, x, y, (float) coherence->width / wf.Wf,
                                                              (float) coherence->height / wf.Hf), 0.0f, 1.0f)
                                           : 0.5f;
    float edge = 0.0f, e = 1.0f;
    const float efx = edges != nullptr ? (float) edges->width / wf.Wf : 0.0f;
    const float efy = edges != nullptr ? (float) edges->height / wf.Hf : 0.0f;
    if (edges != nullptr)
    {
        edge = fieldAt (*edges, x, y, efx, efy);
        e = clampf (edge / std::max (P.fullEdge, 0.01f), 0.0f, 1.0f);
    }
    const float eF = (e - 1.0f) * P.shapeWeight + 1.0f;
    const float q = ((coh - 1.0f) * P.shapeWeight + 1.0f) * eF;
    const float u1 = unitOf (h * kMixMultiplier + kMixIncrement);
    const float len = (q * 6.0f + 2.0f) * (eF * c) * P.lengthGain + (u1 - 0.5f) * 1.5f * c * eF;
    const int N = juce::jlimit (1, kMaxChain, (std::isfinite (len) ? (int) std::round (len) : 0) + 1);
    const float wF = q * c * P.widthGain + 1.0f;
    const float span = ((float) (N - 1) * 0.5f + 1.0f) * wF;
    float T = 1.0f;
    if (P.thinningRelief > 0.0f && c > 0.0f && P.thinningFullAmount > 0.0f)
        T = (span - 1.0f) * std::min (c / P.thinningFullAmount, 1.0f) * std::min (P.thinningRelief, 1.0f) + 1.0f;
    std::uint32_t s = h * kSeedMultiplier + kSeedIncrement;
    if (unitOf (s) * span > T)
        return;

    const int fade1 = (int) (r1 * 16.0f), fade2 = (int) (r2 * 16.0f);
    int frame = std::min ((int) (r3 * (float) F), F - 1);
    const float o2base = r4 * 0.8f + 0.2f;
    std::uint32_t colourKey = cellKey ^ ((std::uint32_t) j * kColourColumnPrime) ^ rowHashB ^ kGoldenRatioKey;

    const auto centreSize = sheet.dabSizeForFrame (frame, { D, D });
    const float lF = q * c * P.dabLengthGain + 1.0f;
    const float nF = (1.0f - q) * 0.15f + 1.0f;
    const float Wc = nF * wF * centreSize.x * w0;
    const float Hc = centreSize.y * h0 * nF * lF;

    const float step = std::max (P.stepFraction * Hc, 1.0f);
    const float edgeLimit = std::max (0.35f, edge * 2.5f);
    const auto path = traceChain (x, y, N, step, edgeLimit, efx, efy);
    const auto& ptX = path.x;
    const auto& ptY = path.y;
    const auto& ang = path.angle;
    const int k0 = path.centre, firstK = path.first, lastK = path.last;
    const float a0 = path.a0;

    const float theta0 = (float) ((double) a0 + kHalfPi);
    auto base = sampleDabColors (colourSource, x, y, Hc * 0.25f, theta0, px, py);
    if (P.crossBlend > 0.01f)
    {
        const float ext = std::max (Wc * wF, 1.0f);
        const auto plus = sampleDabColors (colourSource, x + std::cos (theta0) * ext, y + std::sin (theta0) * ext,
                                           Hc * 0.25f, theta0, px, py);
        const auto minus = sampleDabColors (colourSource, x - std::cos (theta0) * ext, y - std::sin (theta0) * ext,
                                            Hc * 0.25f, theta0, px, py);
        const float beta = clampf (P.crossBlend, 0.0f, 1.0f) * 0.5f;
        for (size_t n = 0; n < 3; ++n)
        {
            std::uint32_t mixed = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                const int pc = (int) ((plus[n] >> shift) & 0xffu), mc = (int) ((minus[n] >> shift) & 0xffu);
                const int mid = ((int) ((float) (mc - pc) * 0.5f + (float) pc)) & 0xff;
                const int cc = (int) ((base[n] >> shift) & 0xffu);
                mixed |= ((std::uint32_t) (int) ((float) cc + (float) (mid - cc) * beta) & 0xffu) << shift;
            }
            base[n] = mixed;
        }
    }

    const int halfLen = std::max ({ lastK - k0, k0 - firstK, 1 });
    const int listStart = (int) out.dabs.size();
    const float overlap = (lastK > firstK && P.overlap >= 0.0f) ? std::min (0.85f, P.overlap) : 0.0f;
    for (int k = firstK; k <= lastK; ++k)
    {
        float X = ptX[(size_t) k], Y = ptY[(size_t) k];
        const float a = ang[(size_t) k];
        const float t = (float) std::abs (k - k0) / (float) halfLen;
        if (k != k0)
        {
            s = s * kLcgMultiplier + kLcgIncrement;
            const double off = ((double) unitOf (s) - 0.5) * Wc * 0.25;
            X = (float) ((double) X + std::cos ((double) a + kHalfPi) * off);
            Y = (float) ((double) Y + std::sin ((double) a + kHalfPi) * off);
        }
        if (k != firstK)
        {
            const std::uint32_t s2 = s * kLcgMultiplier + kLcgIncrement;
            if (P.frameSwitchChance > unitOf (s2))
            {
                s = s * kMixMultiplier + kMixIncrement;
                frame = std::min ((int) ((float) F * unitOf (s)), F - 1);
            }
            else
            {
                s = s2;
            }
        }
        const auto size = sheet.dabSizeForFrame (frame, { D, D });
        const float dw = size.x * w0 * wF * nF, dh = size.y * lF * h0 * nF;
        const float fall = 1.0f - t * 0.18f;

        Sprite3Color cellDab;
        auto* dab = &cellDab;
        dab->setFadeFrame1 (fade1);
        dab->setFadeFrame2 (fade2);
        dab->setCanvasStrength (bristleFactor);
        dab->setSheetFrame (sheet, frame);
        dab->setSize (dw * 0.99f * fall, dh * fall);
        dab->setPosition (X - dab->size.x / 2.0f, Y - dab->size.y / 2.0f);
        const float theta = (float) ((double) a + kHalfPi);
        dab->setRotation (theta);
        dab->setOpacity (maskOpacity (maskAt (X, Y)));

        float o2 = o2base;
        if (P.option2Variation > 0.01f)
        {
            colourKey = colourKey * kLcgMultiplier + kLcgIncrement;
            o2 = (1.0f - t * 0.12f) * ((unitOf (colourKey) * 0.8f + 0.2f - o2base) * P.option2Variation + o2base);
        }
        const float o3 = k == firstK ? 0.0004f : std::max (overlap, 0.001f);
        dab->setOptions (perceivedBrightness (sourcePixel (colourSource, X, Y, px, py)), o2, o3);
        const auto own = sampleDabColors (colourSource, X, Y, Hc * 0.25f, theta, px, py);
        dab->colour1 = blendWords (base[0], own[0], t * 0.15f);
        dab->colour2 = blendWords (base[1], own[1], t * 0.15f);
        dab->colour3 = blendWords (base[2], own[2], t * 0.15f);
        keep (*dab, out);
    }
    if ((int) out.dabs.size() > listStart)
        out.chains.emplace_back (listStart, (int) out.dabs.size() - listStart);
}

//==============================================================================
void Impressionism::layDabGrid (GridPass pass, SpriteList& list, const SxImageRgbaBytes& colourSource,
                                const SpriteSheet& sheet, float sizeFactor, float densityFactor, float bristleFactor, const RenderRequest& request)
{
    const auto* canvas = strokeImage != nullptr ? strokeImage.get() : request.belowImage;
    const int F = sheet.getNumFrames();
    if (canvas == nullptr || canvas->width < 1 || canvas->height < 1 || F < 1
         || colourSource.pixels == nullptr || colourSource.width < 1 || colourSource.height < 1)
        return;

    // Work frame: the working image's frame for full-size renders, mapped to the canvas.
    const bool canvasFrame = pass == GridPass::base;
    bool mapped = false;
    const auto wf = makeWorkFrame (*canvas, owner != nullptr ? owner->getWorkingImage() : nullptr, request,
                                   canvasFrame, mapped);

    SxRef<SxImageAlphaByte> mask (buildStrokeMask (request));
    if (mask == nullptr || mask->width != wf.W || mask->height != wf.H)
        return;

    const FloatField* field = nullptr;
    if (pass == GridPass::main)
        field = getOrientationField (mask.get(), request);
    if (! usableField (field))
        field = strokeAngleField.get();
    const bool hasField = usableField (field);

    const float b = heldLook.look().mBrushSize, v = heldLook.look().mVariation;
    const float shrink = 1.25f - 0.25f * b;
    float S = 0.0f;
    switch (pass)
    {
        case GridPass::main:        S = (18.0f * b + 10.0f) * shrink; break;
        case GridPass::base:        S = (36.0f * b + 40.0f) * shrink; break;
        case GridPass::extraDetail: S = 6.5f; break;
        case GridPass::depth:       S = (35.0f * b + 45.0f) * shrink; break;
    }
    // Beyond the working image's size the strokes grow by the square root of the extra
    // size (strokeScale): a mapped frame's strokes shrink by the same ratio, so a 12 MP
    // painting gets more, smaller strokes instead of the working image's magnified.
    const float grown = paintingStrokeScale (request.scale);
    const float growth = request.scale > 0.0f ? grown / request.scale : 1.0f;
    S *= (canvasFrame ? grown : wf.scale * growth) * sizeFactor;
    if (! std::isfinite (S) || S <= 0.0f)
        return;

    const float m = sheet.smallestFrameExtent ({ S, S });
    const auto dabScale = getDabScale();
    const float w0 = dabScale[0], h0 = dabScale[1];
    const float c = pass == GridPass::main ? getChainAmount() : 0.0f;
    const bool chains = c > 0.01f;
    const auto P = getStrokeChainParameters();
    // Taken here, on the render's thread: the cells are made on workers.
    const auto angleRule = strokeDirection();

    seedSharedRandom (pass == GridPass::main ? strokeSeed() : (int) wholePixel (std::round (v * 1000.0f)));
    const int first = (int) list.sprites.size();

    int cols = 0, rows = 0;
    countGridCells (wf, mapped, canvasFrame, m, densityFactor, cols, rows);
    const float stepX = wf.Wf / (float) cols, stepY = wf.Hf / (float) rows;
    list.sprites.reserve (list.sprites.size() + (size_t) (rows + 2) * (size_t) (cols + 2));

    const float Pw = (float) colourSource.width, Ph = (float) colourSource.height;
    float px = Pw / wf.Wf, py = Ph / wf.Hf;
    if (canvasFrame)
        px = py = Pw / (float) (request.belowImage != nullptr ? std::max (1, request.belowImage->width) : wf.W);
    const float fx = hasField ? (float) field->width / wf.Wf : 0.0f;
    const float fy = hasField ? (float) field->height / wf.Hf : 0.0f;
    const float Wm1 = wf.Wf - 1.0f, Hm1 = wf.Hf - 1.0f;
    // The run's fixed values, shared by the cells the workers make.
    const DabGridRun run { pass, sheet, colourSource, *this, wf, mask.get(), field, hasField, v, S, w0, h0, c, chains, P,
                           angleRule, F, stepX, stepY, px, py, fx, fy, Wm1, Hm1,
                           wf.sx != 1.0f || wf.sy != 1.0f,
                           usableField (strokeCoherenceField.get()) ? strokeCoherenceField.get() : nullptr,
                           usableField (strokeEdgeField.get()) ? strokeEdgeField.get() : nullptr,
                           detailLineMask.get(), bristleFactor };
    std::vector<std::pair<int, int>> chainRanges;
    using RowDabs = DabGridRun::RowDabs;
    const auto makeCell = [&run] (int i, int j, const float* cellDraws, RowDabs& out) { run.makeCell (i, j, cellDraws, out); };

    makeGridCellsSideBySide<RowDabs> (rows + 2, cols + 2, run.drawsPerCell(), [&] (RowDabs& row)
    {
        row.dabs.clear();
        row.dabs.reserve ((size_t) (cols + 2) * (chains ? 3u : 1u));
        row.chains.clear();
    }, makeCell, [&] (RowDabs& row)
    {
        const int start = (int) list.sprites.size();
        for (const auto& [firstDab, count] : row.chains)
            chainRanges.emplace_back (start + firstDab, count);
        for (const auto& dab : row.dabs)
            list.sprites.push_back (std::make_unique<Sprite3Color> (dab));
    });

    // Finish: shuffle, then the colour variation of the new dabs.
    if (chains)
        shuffleStrokeChains (list, chainRanges, first);
    else
        shuffleSpriteList (list);

    if (pass != GridPass::depth)
    {
        // The shared draws of the changes are taken here in the dabs' order, a run of
        // dabs at a time; the run's colours are changed by the bands (each change reads
        // nothing but its own colour).
        const int n = (int) list.sprites.size();
        constexpr int kRun = 32768;
        std::vector<std::array<StrokeColourJitter, 3>> jitters ((size_t) std::min (kRun, std::max (n - first, 0)));
        for (int start = first; start < n; start += kRun)
        {
            const int end = std::min (n, start + kRun);
            for (int k = start; k < end; ++k)
            {
                const float t = (float) (k - first) / (float) std::max (n - first, 1);
                auto& drawn = jitters[(size_t) (k - start)];
                for (auto& colour : drawn)
                    colour = drawStrokeColourJitter (0, t);
            }
            runRowBands (end - start, 1, [&] (int from, int to)
            {
                for (int k = start + from; k < start + to; ++k)
                {
                    auto& dab = *list.sprites[(size_t) k];
                    const auto& drawn = jitters[(size_t) (k - start)];
                    applyStrokeColourJitter (dab.colour1, drawn[0]);
                    applyStrokeColourJitter (dab.colour2, drawn[1]);
                    applyStrokeColourJitter (dab.colour3, drawn[2]);
                }
            }, 2048);
        }
    }
}

//==============================================================================
void Impressionism::buildDetailLineMask (const RenderRequest& request)
{
    const auto* output = outputImage != nullptr ? outputImage.get() : request.belowImage;
    const auto* base = request.baseImage != nullptr ? request.baseImage : request.belowImage;
    if (output == nullptr || base == nullptr || base->width < 1 || base->height < 1)
    {
        detailLineMask.reset();
        keptLineMask = nullptr;
        return;
    }

    // The lines are traced from the photo (the owner's original, else the base), fitted
    // by the base's size, at the output's size with a threshold from extraPaintDetail:
    // the mask of the last render is kept while all of these are the same.
    const auto* original = owner != nullptr ? owner->getOriginalImage() : nullptr;
    const auto* drawn = original != nullptr && original->width > 0 && original->height > 0 ? original : base;
    const float smoothing = (1.0f - juce::jlimit (0.0f, 1.0f, std::isfinite (impressionismLook().extraPaintDetail) ? impressionismLook().extraPaintDetail : 0.0f)) * 0.5f;
    const int sizes[] = { output->width, output->height, base->width, base->height };
    std::uint64_t key = mixFingerprint (kFingerprintStart, sizes, sizeof (sizes));
    key = mixFingerprint (key, &smoothing, sizeof (smoothing));
    const std::uint64_t photoKey = imageFingerprint (*drawn);
    key = mixFingerprint (key, &photoKey, sizeof (photoKey));
    if (detailLineMask != nullptr && detailLineMask.get() == keptLineMask && keptLineMaskKey == key
         && detailLineMask->width == output->width && detailLineMask->height == output->height)
        return;
    keptLineMask = nullptr;

    // Another effect (the one a preset or an undo replaced) may have traced the same lines.
    if (auto shared = SharedDetailLineMask::find (key);
        shared != nullptr && shared->width == output->width && shared->height == output->height)
    {
        detailLineMask = std::move (shared);
        keptLineMask = detailLineMask.get();
        keptLineMaskKey = key;
        return;
    }

    if (keptBlankImage (detailLineMask, output->width, output->height) == nullptr)
        return;

    // The photo at most 1500 pixels on its long side, flattened onto white. The three
    // working images are kept between renders (see freeCachedImages).
    auto fitted = PixelRect::ofSize (base->width, base->height);
    fitted.fitCenteredInside (PixelRect::ofSize (1500, 1500));
    const int fw = std::max (1, (int) (fitted.right - fitted.left + 1.0f));
    const int fh = std::max (1, (int) (fitted.bottom - fitted.top + 1.0f));
    auto* photo = keptBlankImage (detailPhoto, fw, fh);
    auto* flat = keptBlankImage (detailFlatPhoto, fw, fh);
    auto* grey = keptBlankImage (detailTone, fw, fh);
    if (photo == nullptr || flat == nullptr || grey == nullptr)
        return;
    photo->drawScaled (*drawn, drawn->getPixelRect(), photo->getPixelRect(), 1);
    flat->fill (0xffffffffu);
    compositeOver (*flat, *photo, flat->getPixelRect());

    // Dark lines of the photo: a sketch tone sends clearly darker detail to black.
    const float m = (float) std::max (fw, fh) / 1024.0f;
    sketchToneAlpha (*flat, *grey, 4.675f * m, 1.0f - smoothing, 0.5f);

    // Trace the dark lines and fill their outlines at the output size.
    std::vector<SxBezierCurve> curves;
    traceAlphaToBezierCurves (curves, *grey, (int) (smoothing * 500.0f), 0, 74, 1.0f);

    StrokePoint from, to;
    from.x = (float) fw;
    from.y = (float) fh;
    to.x = (float) output->width;
    to.y = (float) output->height;
    std::vector<StrokePoint> points;
    for (auto& curve : curves)
    {
        auto& anchors = curve.anchors;
        for (auto& a : anchors)
        {
            scaleBetweenSizes (a.anchor, to, from, 1);
            scaleBetweenSizes (a.handle1, to, from, 1);
            scaleBetweenSizes (a.handle2, to, from, 1);
        }
        for (size_t i = 1; i + 1 < anchors.size(); ++i)
        {
            auto& p = anchors[i].anchor;
            p.x = 0.8f * p.x + 0.2f * (anchors[i - 1].anchor.x + anchors[i + 1].anchor.x) * 0.5f;
            p.y = 0.8f * p.y + 0.2f * (anchors[i - 1].anchor.y + anchors[i + 1].anchor.y) * 0.5f;
        }
        curve.smoothHandles (0.2f);
        points.clear();
        curve.flattenToPoints (points, 100.0f);
        if (points.size() >= 3)
            fillPolygon (points, *detailLineMask, curve.positivePath ? 255 : 0);
    }
    keptLineMask = detailLineMask.get();
    keptLineMaskKey = key;
    SharedDetailLineMask::keep (key, *detailLineMask);
    ++lineMasksTraced;
}
