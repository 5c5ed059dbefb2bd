#pragma once

#include "finishing/aged/AgedPaintSettings.h"

#include <cstdint>
#include <vector>

class SxCrackBrush;
class SxImageAlphaByte;
class SxImageAlphaFloat;
class SxImageRgbaBytes;

/** The values a crack pattern is grown with, derived from the settings and the
    output size. Cracks are laid out in crack space: the image fitted into a frame
    of 3000 units on its longer side, so previews and full-size renders draw the
    same network. */
struct CrackParameters
{
    float s = 1.0f;                 ///< crack-space units per image pixel
    int sw = 0, sh = 0;             ///< crack-space size
    std::uint32_t seedA = 0, seedB = 0;
    float irr = 0.0f;               ///< irregularity x 0.25 + 0.25
    float branchBase = 0.0f;
    float branchProb = 0.0f;        ///< chance per step that a main crack sprouts a branch
    float stepX = 0.0f, stepY = 0.0f;
    float offX = 0.0f, offY = 0.0f; ///< grid offset
    float cellX = 0.0f, cellY = 0.0f; ///< seed grid spacing
    float jitter = 0.0f;            ///< seed displacement, in cells
    float maxLen = 0.0f;            ///< crack length scale, in steps
    float depthScale = 0.0f;
    float fadeFactor = 0.0f;
    float a0 = 0.0f, a1 = 0.0f;     ///< angled-style weights
    int alpha0 = 0;                 ///< crack colour alpha
    std::uint32_t crackColour = 0;  ///< the colour word with alpha0 as its alpha
    int linearStyle = 1;            ///< 1: every crack follows the direction
    float direction = 0.0f;
    float paintSensitivity = 0.0f;
};

/** Longest life a crack may have, in steps (a walker stops after twice its life).
    Settings of the slider range never come near it; it bounds the walk for stored
    values far outside that range. */
constexpr float kMaxCrackLife = 2000.0f;

/** The parameters for an output of width x height. Settings that are no finite
    numbers count as 0. */
CrackParameters computeCrackParameters (const AgedPaintSettings& settings, int width, int height);

/** One growing crack. */
struct CrackWalker
{
    float x = 0.0f, y = 0.0f;          ///< position in crack space
    float dx = 0.0f, dy = 0.0f;        ///< step direction, length 0.8
    float startX = 0.0f, startY = 0.0f; ///< direction at creation
    float fadeLength = 0.0f;           ///< steps over which the depth fades to 0
    float lifeLength = 0.0f;           ///< the walker stops after 2 x lifeLength steps
    bool isBranch = false;             ///< branches don't branch again
    float depth = 0.0f;                ///< carving depth at the start (<= 0)
    bool stopped = false;
    int count = 0;                     ///< steps taken
    int lastX = -1, lastY = -1;        ///< crack-space cell of the previous in-bounds step
    int id = 0;                        ///< input of every hash of the walker
};

/** Reads the crack-depth factor of the paint: 1 - (1 - (r + g + b) / 765) x
    sensitivity at a crack-space position; 1 everywhere without an image. */
struct CrackSensitivity
{
    const SxImageRgbaBytes* image = nullptr;
    float sensitivity = 0.0f;
    float s = 1.0f;

    /** The factor at a crack-space position (the pixel (int (cx / s), int (cy / s))). */
    float at (float cx, float cy) const noexcept   { return atPixel ((int) (cx / s), (int) (cy / s)); }
    /** The factor at an image pixel (black outside the image). */
    float atPixel (int x, int y) const noexcept;
};

/** Counts of one growth. */
struct CrackGrowthStats
{
    int seeds = 0;            ///< walkers placed by the seed grid
    int branches = 0;         ///< walkers sprouted by branching
    long long steps = 0;      ///< walker steps taken
    long long stamps = 0;     ///< steps that stamped a dab
};

/** Places two walkers (one each way) at every grid point; nextId gets the first
    free walker number. */
std::vector<CrackWalker> seedCrackWalkers (const CrackParameters& p, const CrackSensitivity& sensitivity, int& nextId);

/** Grows the walkers in passes until none is left, carving the height field and
    painting the crack colour through the brush (both of the output's size). */
CrackGrowthStats growCracks (const CrackParameters& p, const CrackSensitivity& sensitivity,
                             std::vector<CrackWalker> walkers, int nextId,
                             SxImageAlphaFloat& heightField, SxImageRgbaBytes& crackColour, SxCrackBrush& brush);

/** The diameter of the dab a crack is carved and coloured with, for a render of the
    given scale (max (width, height) / 1024): 3 per unit of scale, truncated, and at
    least 2 (a one-pixel groove), so that a small painting's cracks show too. */
float crackBrushDiameter (float renderScale) noexcept;

/** The whole crack render: grows the pattern for an output of the below image's
    size, lights the carved grooves and fades both where the image below is
    transparent. crackColour becomes the coloured grooves (alpha = coverage),
    crackShade the lit relief (127: flat). */
CrackGrowthStats renderCrackImages (const AgedPaintSettings& settings, const SxImageRgbaBytes& below,
                                    const SxImageRgbaBytes* sensitivityImage, float renderScale, bool highResolution,
                                    SxImageRgbaBytes& crackColour, SxImageAlphaByte& crackShade);
