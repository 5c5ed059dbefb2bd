#pragma once

#include <array>
#include <cstdint>

class SxImageAlphaByte;

/* Thin edge lines on grey masks: the SUSAN edge detector (brightness-similarity
   response with non-maximum suppression) in its 37-pixel and 3 x 3 forms, its
   thinning step and edge drawing, and the thinning of two-level masks by a
   512-entry lookup table.

   The SUSAN operations work on caller-owned buffers of width x height: the grey
   bytes, the response (one int per pixel) and the marks (one byte per pixel:
   100 = no edge, below 8 = an edge point; 1 from the gradient test, 2 from the
   symmetry test, 3 to 7 placed by the thinning). */

/** The SUSAN brightness table: entry k = -256 .. 256 at block[258 + k]. */
struct SusanBrightnessTable
{
    std::array<std::uint8_t, 516> block {};  /**< The 516-byte block; element k at offset 258 + k. */

    /** Entry for the signed difference k (-256 .. 256). */
    std::uint8_t operator[] (int k) const noexcept { return block[(std::size_t) (258 + k)]; }
};

/** Fills the table for the threshold t: form 6 gives trunc(100 exp(-(k/t)^6)), any
    other form trunc(100 exp(-(k/t)^2)), in single precision. A threshold below 1
    counts as 1. */
void susanBrightnessTable (SusanBrightnessTable& table, int threshold, int form);

/** 37-pixel SUSAN edges: responses for 3 <= x <= w - 4, 3 <= y <= h - 4 (maxResponse
    minus the similar-brightness sum where that sum does not exceed maxResponse),
    edge marks (1 or 2) for 4 <= x <= w - 5, 4 <= y <= h - 5. The caller presets the
    marks to 100. */
void susanEdges (const std::uint8_t* image, int* response, std::uint8_t* marks, const SusanBrightnessTable& table,
                 int maxResponse, int width, int height);

/** 3 x 3 SUSAN edges with the fixed limit 730 (the limit argument is not used):
    responses for 1 <= x <= w - 2, marks for 2 <= x <= w - 3 (rows likewise). */
void susanEdgesSmall (const std::uint8_t* image, int* response, std::uint8_t* marks,
                      const SusanBrightnessTable& table, int unusedLimit, int width, int height);

/** SUSAN thinning of the marks over 4 <= x <= w - 5, 4 <= y <= h - 5: removes lone
    points, extends line ends, straightens kinks and removes points that do not break
    connectivity. */
void susanThinEdges (const int* response, std::uint8_t* marks, int width, int height);

/** Draws the marks into the image: with mode 0 first sets the pixels (x-1, y-1),
    (x, y-1), (x+1, y-1), (x-1, y), (x, y), (x-2, y+1), (x-1, y+1), (x, y+1) around
    each marked pixel to 255 (positions outside the image are skipped); then, in
    every mode, each marked pixel becomes 0. */
void drawEdgeMarks (std::uint8_t* image, const std::uint8_t* marks, int width, int height, int mode);

/** The image becomes black one-pixel edge lines on white: 3 x 3 SUSAN edges with
    threshold 20 and form 6, thinned, drawn onto white. */
void drawThinEdges (SxImageAlphaByte& image);

/** Thins the bright parts (values of 200 or more) of the image by the 512-entry
    lookup table: passes of four sub-passes (north, south, west, east masks), each
    judged on the image as it was when the sub-pass began, until a pass deletes
    nothing. Deleted pixels become 0. */
void thinLines (SxImageAlphaByte& image);

/** The thinning table entry (0 or 1) for a 9-bit neighbourhood code: bits 8..6 the
    row above, 5..3 the pixel's row, 2..0 the row below, the left column highest. */
int thinningTableEntry (int code) noexcept;
