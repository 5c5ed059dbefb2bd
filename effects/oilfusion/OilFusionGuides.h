#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class FloatField;
class SxImageRgbaBytes;

/* The guide images of the oil-fusion renderer, built on the CPU from the photo's
   flow: a stripe image of value noise smeared along the flow, and a gating image
   of the structure coherence and edge strength. Both are plain functions over
   buffers; rows are split over worker threads with runRowBands. */

/** A grid of W x H cells, each with a unit flow direction (x, y; y growing with the row). */
struct FlowGrid
{
    int width = 0;
    int height = 0;
    std::vector<std::array<float, 2>> directions;   ///< width x height, row by row

    /** The direction of cell (x, y); the caller keeps the cell inside. */
    const std::array<float, 2>& at (int x, int y) const noexcept { return directions[(std::size_t) y * (std::size_t) width + (std::size_t) x]; }
};

/** The flow directions of a flow image (the form gpuStructureTensorAngles writes:
    x = (R - B) / 255 and y = (G - A) / 255 of the true channels, y growing with the
    row) read at every second pixel: cell (j, i) reads pixel (min(2j, w - 1),
    min(2i, h - 1)) and gets that vector normalised, or (0, 1) where its length is
    below 0.004. The grid is w / 2 x h / 2 cells (integer halves). */
FlowGrid flowGridFromTensorImage (const SxImageRgbaBytes& tensorImage);

/** Two-dimensional value noise in 0..1 with smoothstep weights; the salt picks
    one of many independent patterns. The same arguments always give the same value. */
float valueNoise (float x, float y, std::uint32_t salt) noexcept;

/** A line-integral convolution: every cell of `values` (W x H cells of `channels`
    floats, row by row) becomes the mean of itself and of the bilinear samples met
    on two walks of at most `steps` samples from the cell centre, against and along
    the flow, each walk following the directions of the cells it crosses (turned
    to keep going forward) and stopping at the grid's edge. Repeated `iterations`
    times. Does nothing unless W, H > 1, channels, steps, iterations > 0, the buffer
    holds W x H x channels values and the flow grid is W x H. */
void smearAlongFlow (std::vector<float>& values, int channels, const FlowGrid& flow, int steps, int iterations);

/** The stripe image: half the tensor image's size, red and blue coarse and medium
    value noise smeared far along the flow, green fine noise smeared a little,
    alpha 255. Null when the tensor image is missing, or 7 pixels or less on a side.
    The caller owns the result. */
SxImageRgbaBytes* buildStripeImage (const SxImageRgbaBytes* tensorImage);

/** The gating image: the coherence field's size, red = coherence, green = the edge
    strength at the matching cell of the edge field, blue 0, alpha 255. Null unless
    both fields exist and the coherence field is not empty, and null when the median
    red or the median green is 0.99 or more (a field saturated almost everywhere
    gates nothing). The caller owns the result. */
SxImageRgbaBytes* buildGatingImage (const FloatField* coherence, const FloatField* edge);
