/*
 * Grows a network of cracks and turns it into a colour image and a lit relief. renderCrackImages
 * drives the work: it derives the parameters, seeds walkers on a jittered grid, grows them, lights
 * the carved height field and fades the result by the alpha below. Walkers move in crack space,
 * and positions are divided by the scale s only when a dab is placed or the paint is sampled.
 * Randomness comes from hashes of walker numbers, step counts and two seeds, so equal inputs grow
 * the same network; changing the numbering or the walking order changes the picture.
 */
#include "finishing/aged/CrackPattern.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"
#include "imaging/FractalNoise.h"
#include "imaging/SxImageAlphaFloat.h"
#include "shading/DabPainting.h"
#include "shading/HeightLighting.h"
#include "shading/SxCrackBrush.h"
#include "shading/SxMaterial.h"
#include "shading/SxShading.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    // Keeps a stored NaN or infinity from spreading through the derived lengths and into
    // float-to-int casts.
    float finite (float v) noexcept   { return std::isfinite (v) ? v : 0.0f; }

    /** A repeatable value in 0..1 for a counter and a seed. */
    float h (long long n, std::uint32_t seed) noexcept
    {
        return (float) hashNoise16 ((std::uint32_t) n, seed) / 65535.0f;
    }

    void setLength (float& x, float& y, float length) noexcept
    {
        // A zero vector has no direction and is left as it is, which avoids dividing by zero.
        const float n = std::sqrt (x * x + y * y);
        if (n > 0.0f)
        {
            x = x / n * length;
            y = y / n * length;
        }
    }

    float square (float v) noexcept   { return v * v; }

    /** Marks a crack-space cell when it lies inside the map. */
    void mark (SxImageAlphaByte& map, int x, int y) noexcept
    {
        if (x >= 0 && y >= 0 && x < map.width && y < map.height)
            map.pixels[(size_t) y * (size_t) map.width + (size_t) x] = 255;
    }

    bool occupied (const SxImageAlphaByte& map, int x, int y) noexcept
    {
        return x >= 0 && y >= 0 && x < map.width && y < map.height
            && map.pixels[(size_t) y * (size_t) map.width + (size_t) x] != 0;
    }

    /** Marks the cells of the segment from (x0, y0) to (x1, y1), one per column or row. */
    void markSegment (SxImageAlphaByte& map, int x0, int y0, int x1, int y1) noexcept
    {
        // Handled apart because both differences are zero here and the interpolation below would
        // divide by zero.
        if (x0 == x1 && y0 == y1)
        {
            mark (map, x1, y1);
            return;
        }
        const int ex = x1 - x0, ey = y1 - y0;
        const int minX = std::min (x0, x1), maxX = std::max (x0, x1);
        const int minY = std::min (y0, y1), maxY = std::max (y0, y1);
        const auto within = [&] (int x, int y) { return x >= minX && x <= maxX && y >= minY && y <= maxY; };
        // Stepping along the longer axis leaves no gaps. From (0, 0) to (4, 2) the columns 0 to 4
        // get the rows 0, 0, 1, 1, 2.
        if (std::abs (ex) >= std::abs (ey))
        {
            for (int X = minX; X <= maxX; ++X)
            {
                const int Y = y0 + (X - x0) * ey / ex;
                if (within (X, Y))
                    mark (map, X, Y);
            }
        }
        else
        {
            for (int Y = minY; Y <= maxY; ++Y)
            {
                const int X = x0 + (Y - y0) * ex / ey;
                if (within (X, Y))
                    mark (map, X, Y);
            }
        }
    }
}

//==============================================================================
float CrackSensitivity::atPixel (int x, int y) const noexcept
{
    if (image == nullptr)
        return 1.0f;
    const auto p = image->getPixel (x, y);
    const float sum = (float) (PackedArgb::getRed (p) + PackedArgb::getGreen (p) + PackedArgb::getBlue (p));
    // The divisor 765 is 3 x 255. At sensitivity 0.5, white gives 1, black 0.5 and a channel sum
    // of 255 about 0.67.
    return 1.0f - (1.0f - sum / 765.0f) * sensitivity;
}

CrackParameters computeCrackParameters (const AgedPaintSettings& settings, int W, int H)
{
    CrackParameters p;
    W = std::max (W, 1);
    H = std::max (H, 1);
    // A side of one pixel would make a divisor below zero-valued, so such images keep a scale of
    // 1.
    if (W - 1 == 0 || H - 1 == 0)
        p.s = 1.0f;
    else
    {
        const long long wm = W - 1, hm = H - 1;
        // Fits the longer side to 3000 units. For 1000 x 500, L stays 2999 and s is 3, giving 3000
        // x 1500; for 500 x 1000, L is 1497 and s is 2.996, giving about 1498 x 2996.
        const long long L = hm * 2999 / wm <= 2999 ? 2999 : wm * 2999 / hm;
        p.s = (float) (L + 1) / (float) W;
    }
    p.sw = (int) ((float) W * p.s);
    p.sh = (int) ((float) H * p.s);

    const float variation = finite (settings.variation);
    // The cast passes through int because converting a negative float straight to unsigned is
    // undefined. A variation of 0.5 gives the seeds 500 and 1500.
    p.seedA = (std::uint32_t) (int) (variation * 1000.0f);
    p.seedB = (std::uint32_t) (int) (variation * 1000.0f + 1000.0f);

    const float irregularity = finite (settings.irregularity);
    const float branching = finite (settings.branching);
    const float alignment = finite (settings.alignment);
    const float spacing = finite (settings.spacing);

    p.irr = irregularity * 0.25f + 0.25f;
    // Runs from 95 at branching 0 down to 60 at 1. A higher setting therefore means fewer branches
    // but longer cracks: at 0.5 the term is 77.5, branchProb about 0.0123 (one branch in some 81
    // steps) and maxLen 7.25 cells.
    const float lengthTerm = (100.0f - branching * 100.0f) * 0.35f + 60.0f;
    p.branchBase = lengthTerm * 0.006f + 0.15f;
    p.branchProb = p.branchBase * 0.02f;
    // With sw = 3000 and spacing 0.5 this is 0.6 x 600 x 1.15 = 414, which makes cellX about 124.
    p.stepX = std::max ((spacing * 0.8f + 0.2f) * ((float) p.sw * 0.2f) * 1.15f, 2.0f);
    p.stepY = std::max ((spacing * 0.8f + 0.2f) * ((float) p.sh * 0.2f) * 1.15f, 2.0f);
    p.offX = h (0, p.seedA) * p.stepX;
    p.offY = h (1, p.seedA) * p.stepY;
    // The floor of 8 also keeps the seeding loops advancing and bounds the number of seeds when
    // the spacing is tiny or negative.
    p.cellX = std::max (p.stepX * 0.3f, 8.0f);
    p.cellY = std::max (p.stepY * 0.3f, 8.0f);
    const float aligned = alignment * 0.5f + 0.5f;
    // Full alignment makes aligned 1 and the jitter 0. With alignment, irregularity and branching
    // all at 0.5 it is about 0.89 cells.
    p.jitter = square (p.branchBase) * ((1.0f - aligned) * 100.0f * 0.25f) * 0.5f * p.irr * 2.0f;
    p.maxLen = (1.5f - lengthTerm * 0.01f) * (p.cellX * 10.0f);
    p.depthScale = finite (settings.depth) * 1.75f + 0.25f;
    p.fadeFactor = 1.1f - p.branchBase;
    p.a0 = 1.0f - aligned;
    p.a1 = aligned;
    // Strengths from 0 to 1 give alphas from 0 to 55, so the crack colour stays translucent; 0.5
    // gives 27. The mask keeps values from outside that range within a byte.
    p.alpha0 = (int) (finite (settings.shadowColorStrength) * 55.0f) & 0xff;
    p.crackColour = PackedArgb::withAlpha (settings.shadowColor, (std::uint8_t) p.alpha0);
    p.linearStyle = settings.crackStyle == 0 ? 1 : 0;
    p.direction = finite (settings.direction);
    p.paintSensitivity = finite (settings.paintSensitivity);
    return p;
}

//==============================================================================
std::vector<CrackWalker> seedCrackWalkers (const CrackParameters& p, const CrackSensitivity& sensitivity, int& nextId)
{
    std::vector<CrackWalker> walkers;
    int i = 0;
    // The grid starts up to one step before the top and left edges, so some walkers begin outside
    // the map and may grow into it.
    for (float y = -p.offY; y < (float) p.sh; y += p.cellY)
    {
        for (float x = -p.offX; x < (float) p.sw; x += p.cellX)
        {
            // Only the paint lookup is clamped to the map; the walker itself keeps its unclamped
            // position.
            const int c = std::clamp ((int) x, 0, std::max (p.sw - 1, 0));
            const int r = std::clamp ((int) y, 0, std::max (p.sh - 1, 0));
            const float K = sensitivity.at ((float) c, (float) r);
            // A skipped grid point doesn't advance i, so the next point takes over its numbers.
            if (hashNoise16 ((std::uint32_t) (i + 7777 + c), p.seedA) == 0)
                continue;

            const float px = x + (h (i, p.seedA) - 0.5f) * p.cellX * p.jitter;
            const float py = y + (h (i, p.seedB) - 0.5f) * p.cellY * p.jitter;

            double theta = p.direction;
            if (p.linearStyle == 0)
            {
                // The angle is counted in turns. With alignment 0 both weights are 0.5, so q = 2.5
                // gives 1 + 1 = 2 turns, which points along +x.
                const float q = h (i + 999, p.seedA) * 4.0f;
                theta = twoPi * ((double) ((float) (int) q * p.a0) + (double) ((q - 0.5f) * p.a1));
            }
            const float dx = (float) (std::cos (theta) * 0.8), dy = (float) (std::sin (theta) * 0.8);

            // Lengths vary between 75 and 100 percent of half of maxLen: for maxLen 900, between
            // 337.5 and 450 steps.
            const float len = (1.0f - h (i + 555, p.seedB) * 0.25f) * p.maxLen * 0.5f;
            CrackWalker w;
            w.x = px;
            w.y = py;
            w.fadeLength = p.fadeFactor * len;
            w.lifeLength = std::min (1.1f * len, kMaxCrackLife);
            w.depth = K * -0.01f * p.depthScale;

            // The same walker is stored twice with opposite directions, so one crack runs both
            // ways from its seed. Each half has its own number and therefore its own hashes.
            w.dx = w.startX = dx;
            w.dy = w.startY = dy;
            w.id = i;
            walkers.push_back (w);
            w.dx = w.startX = -dx;
            w.dy = w.startY = -dy;
            w.id = i + 1;
            walkers.push_back (w);
            i += 2;
        }
    }
    nextId = i;
    return walkers;
}

CrackGrowthStats growCracks (const CrackParameters& p, const CrackSensitivity& sensitivity,
                             std::vector<CrackWalker> walkers, int nextId,
                             SxImageAlphaFloat& heightField, SxImageRgbaBytes& crackColour, SxCrackBrush& brush)
{
    CrackGrowthStats stats;
    stats.seeds = (int) walkers.size();
    // The map has one byte per crack-space cell, not per image pixel. Without it, growth ends here
    // and both images stay untouched.
    SxRef<SxImageAlphaByte> occupancy (SxImageAlphaByte::tryCreateBlank (std::max (p.sw, 1), std::max (p.sh, 1)));
    if (occupancy == nullptr)
        return stats;
    auto& map = *occupancy;
    const float jitterScale = std::sqrt (p.irr);

    // The walks read neither image, so their dabs are listed as they grow and laid
    // afterwards, in the same order, on row bands of the images at once: each pixel
    // meets its dabs in the order one pass would lay them.
    struct CrackStamp
    {
        StrokePoint at;
        float height;
        int alpha;
    };
    std::vector<CrackStamp> stamps;

    while (! walkers.empty())
    {
        // The count is fixed before the pass, so a new branch takes its first step in the next
        // pass. Each walker advances one step per pass, and cracks thus compete for space at an
        // equal pace.
        const size_t n = walkers.size();
        for (size_t k = 0; k < n; ++k)
        {
            // Branches are appended during the pass: index afresh every time.
            CrackWalker w = walkers[k];
            const int c = w.count;
            ++stats.steps;

            const float jx = (h ((long long) w.id + c, p.seedA) - 0.5f) * jitterScale;
            const float jy = (h ((long long) w.id + c, p.seedB) - 0.5f) * jitterScale;
            // The first step applies only jitter, so the first dab lands next to the seed.
            if (c > 0)
            {
                w.x += w.dx + jx;
                w.y += w.dy + jy;
            }
            else
            {
                w.x += jx;
                w.y += jy;
            }

            // Truncation toward zero: positions in (-1, 0) still fall in cell 0.
            const bool inside = w.x > -1.0f && w.y > -1.0f && w.x < (float) p.sw && w.y < (float) p.sh;
            const int cx = inside ? (int) w.x : -1, cy = inside ? (int) w.y : -1;
            // Outside the map a walker neither carves, marks, turns nor branches, but it still
            // moves and ages, and it may come back in.
            if (inside)
            {
                // The squared ratio keeps the groove deep at first: halfway along the fade, 75
                // percent of the depth is left. A fade length of 0 carves nothing.
                const float t = w.fadeLength > 0.0f ? square ((float) c / w.fadeLength) : 1.0f;
                // The factor 0.1 holds the noise value for about ten steps, so the depth changes
                // in stretches and doesn't flicker from step to step.
                const float v = h ((long long) ((float) c * 0.1f + (float) (w.id * 770)), p.seedB);
                // Past the fade length the product turns positive and is cut to 0. The walker then
                // goes on without stamping, yet still marks cells that can stop other cracks.
                const float d = std::min (0.0f, (1.0f - (v - 0.5f) * p.irr) * (1.0f - t) * w.depth);

                StrokePoint at;
                at.x = w.x / p.s;
                at.y = w.y / p.s;
                at.pressure = 1.0f;
                if (d < 0.0f)
                {
                    const double dd = d;
                    // Full alpha is reached at a depth of about -0.0095. With alpha0 = 11, d =
                    // -0.005 gives 5.
                    const int a = (int) ((float) p.alpha0 * std::min (std::max (d / -0.01f * 1.05f, 0.0f), 1.0f));
                    // The height grows with the square of the depth: -0.01 carves -0.015, while
                    // -0.005 carves only -0.00375, so the ends of cracks thin out softly.
                    stamps.push_back ({ at, (float) (dd / -0.01 * 1.5 * dd), a });
                    ++stats.stamps;
                }

                // Only entering another cell counts, or a walker would be stopped by its own last
                // mark. The first steps are exempt so that branches and the two halves of a seed
                // can get clear of each other. The test must precede the marking below.
                if ((cx != w.lastX || cy != w.lastY) && occupied (map, cx, cy) && c > 4)
                    w.stopped = true;

                if (c == 0)
                    mark (map, cx, cy);
                else
                    markSegment (map, w.lastX, w.lastY, cx, cy);
                w.lastX = cx;
                w.lastY = cy;

                const float u = h ((long long) w.id * 111 + c + 567, p.seedB);
                if (u < 0.5f)
                {
                    // Turns on about half the steps, by at most 1.5 x irr radians either way.
                    // Adding back part of the starting direction keeps the crack from curling away
                    // from its course.
                    const float angle = (u - 0.25f) * 6.0f * p.irr;
                    const float cs = std::cos (angle), sn = std::sin (angle);
                    const float rx = w.dx * cs - w.dy * sn, ry = w.dx * sn + w.dy * cs;
                    const float u2 = h ((long long) w.id * 111 + c + 157, p.seedB);
                    w.dx = rx + u2 * w.startX;
                    w.dy = ry + u2 * w.startY;
                    setLength (w.dx, w.dy, 0.8f);
                }

                if (! w.isBranch && p.branchProb > h ((long long) w.id * 777 + c + 123, p.seedB))
                {
                    const float K = sensitivity.atPixel ((int) (w.x / p.s), (int) (w.y / p.s));
                    const bool side = h ((long long) w.id * 777 + c + 456, p.seedA) < 0.5f;
                    // A quarter turn to either side: (0.8, 0) gives (0, -0.8) or (0, 0.8).
                    float bx = side ? w.dy : -w.dy, by = side ? -w.dx : w.dx;
                    setLength (bx, by, 0.8f);
                    // The hash leaves out the step count, so the branches of one walker share one
                    // length.
                    const float blen = h ((long long) w.id + 555, p.seedB) * p.maxLen;

                    CrackWalker b;
                    b.x = (float) cx;
                    b.y = (float) cy;
                    b.dx = b.startX = bx;
                    b.dy = b.startY = by;
                    b.isBranch = true;
                    b.fadeLength = 0.75f * blen;
                    b.lifeLength = std::min (blen, kMaxCrackLife);
                    // Taken from the parent's faded depth at this point, so a branch starts no
                    // deeper than its parent as long as K is within 0 to 1, and one sprouting
                    // after the fade carves nothing.
                    b.depth = K * d;
                    b.id = nextId++;
                    walkers.push_back (b);
                    ++stats.branches;

                    // The parent recoils from its branch: heading (0.8, 0) with a branch along (0,
                    // 0.8), it turns to about (0.62, -0.5).
                    w.dx -= 0.8f * bx;
                    w.dy -= 0.8f * by;
                    setLength (w.dx, w.dy, 0.8f);
                }
            }

            w.count += 1;
            // Written as a negated comparison so that a NaN life also stops the walker. With life
            // capped and branches unable to branch, the outer loop is bound to end.
            if (! ((float) w.count < 2.0f * w.lifeLength))
                w.stopped = true;
            // Works on a copy and writes it back, because push_back may reallocate the vector and
            // leave a reference dangling.
            walkers[k] = w;
        }
        // remove_if keeps the survivors in order, and that order decides which crack reaches a
        // cell first.
        walkers.erase (std::remove_if (walkers.begin(), walkers.end(), [] (const CrackWalker& w) { return w.stopped; }),
                       walkers.end());
    }

    if (stamps.empty())
        return stats;
    brush.getScaledImage (1.0f);   // the dab is built here, before the bands share the brush
    const int W = std::max (heightField.width, crackColour.width), H = std::max (heightField.height, crackColour.height);
    runRowBands (H, W, [&] (int firstRow, int endRow)
    {
        // The clip rect has inclusive edges, hence the - 1. Every band goes through the whole
        // stamp list and draws only its own rows, so no two bands write the same pixel.
        const PixelRect rows (0.0f, (float) firstRow, (float) (W - 1), (float) (endRow - 1));
        for (const auto& s : stamps)
        {
            addCrackBrushDab (heightField, nullptr, s.at, s.height, brush, &rows);
            if (s.alpha > 0)
                paintBrushDabRgba (crackColour, nullptr, s.at, PackedArgb::withAlpha (p.crackColour, (std::uint8_t) s.alpha),
                                   brush, 1.0f, &rows);
        }
    });
    return stats;
}

//==============================================================================
float crackBrushDiameter (float renderScale) noexcept
{
    // Three pixels per 1024 of the longer side, and never less than 2: the dab of a
    // diameter of 1 (a painting under 683 pixels) lies between pixels and stamps
    // nothing, so a small painting showed no crack at all, where a photo of an aged
    // painting of any size shows its craquelure. At 2 a crack is a one-pixel groove.
    const float scaled = (float) (int) (std::isfinite (renderScale) ? std::clamp (renderScale, 0.0f, 100.0f) * 3.0f : 3.0f);
    // A scale of 4 gives 12; a scale of 0.5 gives 1.5, truncated to 1 and raised to 2.
    return std::max (scaled, 2.0f);
}

CrackGrowthStats renderCrackImages (const AgedPaintSettings& settings, const SxImageRgbaBytes& below,
                                    const SxImageRgbaBytes* sensitivityImage, float renderScale, bool highResolution,
                                    SxImageRgbaBytes& crackColour, SxImageAlphaByte& crackShade)
{
    const int W = below.width, H = below.height;
    CrackGrowthStats stats;
    // A size mismatch returns zero counts and leaves the outputs unwritten; the pixel loops below
    // index all three images alike.
    if (W < 1 || H < 1 || crackColour.width != W || crackColour.height != H
         || crackShade.width != W || crackShade.height != H)
        return stats;

    const auto p = computeCrackParameters (settings, W, H);
    CrackSensitivity sensitivity { sensitivityImage, p.paintSensitivity, p.s };

    SxImageAlphaFloat heightField (W, H);
    // Cleared in row bands: on a fresh image this first touches its pages on every thread.
    runRowBands (H, W, [&crackColour, W] (int firstRow, int endRow)
    {
        std::fill (crackColour.pixels + (size_t) firstRow * (size_t) W, crackColour.pixels + (size_t) endRow * (size_t) W, 0u);
    });
    SxCrackBrush brush (crackBrushDiameter (renderScale), 1.0f, 1.0f);
    brush.buildImage();

    int nextId = 0;
    // Seeding has to finish first, as it sets nextId, from which growCracks numbers the branches.
    auto walkers = seedCrackWalkers (p, sensitivity, nextId);
    stats = growCracks (p, sensitivity, std::move (walkers), nextId, heightField, crackColour, brush);

    SxMaterial material;
    material.specular = 0.0f;
    material.textureStrength = 0.0f;
    material.bindHeightField (&heightField, highResolution);
    SxShading shading;
    // The lights are prepared from the grown crack colour, before its alpha is reduced by the
    // image below.
    shading.prepareLights (&crackColour, &material, true);
    crackShade.clear();
    renderBumpShading (shading, crackShade, &heightField, material, PixelRect::ofSize (W, H));

    crackColour.multiplyAlphaBy (below);
    const size_t n = (size_t) W * (size_t) H;
    for (size_t i = 0; i < n; ++i)
    {
        const int alphaBelow = PackedArgb::getAlpha (below.pixels[i]);
        // Fade the relief toward flat (127), not toward black: a half-transparent
        // stretch of paint keeps its colour instead of turning dark.
        const float relief = (float) crackShade.pixels[i] - 127.0f;
        // A shade of 27 over alpha 128 becomes 127 - 50 = 77, and over alpha 0 it becomes 127.
        // Scaling by at most 1 keeps the result within a byte.
        crackShade.pixels[i] = (std::uint8_t) (127 + (int) ((float) alphaBelow / 255.0f * relief));
    }
    return stats;
}
