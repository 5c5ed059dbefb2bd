#pragma once

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;

/**
    SLIC superpixels (simple linear iterative clustering) with an adaptive colour
    scale per superpixel: pixels are converted to CIELAB, seeds laid on a grid and
    moved off edges, pixels clustered to nearby seeds by colour and position over a
    fixed number of iterations, and the labels made connected with fragments of at
    most a quarter of the nominal size absorbed by a neighbour.

    Pixel buffers are width x height colour words (bytes alpha, red, green, blue).
    Labels come back as 0 .. numLabels - 1, one per pixel, in an array of width x
    height entries the caller owns. Parameters are kept in range: a count of 0 acts
    as 1 and one above the pixel count as the pixel count, a step below 1 as 1, and
    seeds that a large step would place beyond the image sit on its last row or
    column. An empty image gives no labels and numLabels 0.
*/
class SLIC
{
public:
    SLIC() = default;
    virtual ~SLIC() = default;
    SLIC (const SLIC&) = delete;
    SLIC& operator= (const SLIC&) = delete;

    /** Superpixels on a square grid of the step (10 iterations). */
    void segmentForStepSize (const std::uint32_t* pixels, int width, int height, int* labels, int& numLabels, int step);

    /** About count superpixels on a hexagonal grid (5 iterations over a search
        window of five times the grid step enlarged by 2). */
    void segmentForSuperpixelCount (const std::uint32_t* pixels, int width, int height, int* labels, int& numLabels,
                                    int count);

    /** Sets the frame size and count that convertFramesToLab works on. */
    void setFrameGeometry (int frameWidth, int frameHeight, int frameCount) noexcept;

    /** Converts the depth frames of width x height pixels into the caller's per-frame
        L, a and b planes. */
    void convertFramesToLab (const std::uint32_t* const* frames, double* const* lTables, double* const* aTables,
                             double* const* bTables) const;

    /** Marks label borders in the colour word: a pixel with more than one of its eight
        neighbours of another label, not yet marked, is written and marked. */
    static void drawContours (std::uint32_t* pixels, const int* labels, int width, int height, std::uint32_t colour);

    /** Marks borders with the word 0xFFFFFF, each bordered by words 0 on its unmarked
        neighbours. */
    static void drawContoursTwoColors (std::uint32_t* pixels, const int* labels, int width, int height);

    /** sRGB bytes to CIE XYZ (D65) and to L, a, b. */
    static void rgbToXyz (int red, int green, int blue, double& x, double& y, double& z) noexcept;
    static void rgbToLab (int red, int green, int blue, double& l, double& a, double& b) noexcept;

    /** The Lab planes of the last segmentation (width x height each). */
    const std::vector<double>& lightnessPlane() const noexcept { return planeL; }

    /** Seeds as the two entry points lay them (before perturbation), for checks. */
    struct Seeds
    {
        std::vector<double> l, a, b, x, y;
        std::size_t size() const noexcept { return l.size(); }
    };
    Seeds seedsForStepSize (int step) const;
    Seeds seedsForSuperpixelCount (int count) const;

    /** The edge map of the current Lab planes. */
    std::vector<double> detectLabEdges() const;

    /** New labels for the current size: each 4-connected segment of one old label, in
        order of its first pixel; a segment of at most (width x height / k) / 4 pixels
        takes the label beside its first pixel instead (the last of left, up, right,
        down that has one, else the one found for the segment before; 0 at first). */
    void enforceLabelConnectivity (const int* labels, int* newLabels, int& numLabels, int k) const;

private:
    void convertToLab (const std::uint32_t* pixels);
    void addSeed (Seeds& seeds, int x, int y) const;
    void perturbSeeds (Seeds& seeds, const std::vector<double>& edges) const;
    void clusterPixels (Seeds& seeds, int* labels, int step, int iterations) const;
    void segment (const std::uint32_t* pixels, int w, int h, int* labels, int& numLabels, bool byCount, int value);

    int width = 0, height = 0, depth = 0;
    std::vector<double> planeL, planeA, planeB;
};

/** Segments the image with SLIC::segmentForSuperpixelCount and paints every
    superpixel in one opaque colour drawn from systemRandomFloat. */
void slicRandomColorSuperpixels (SLIC& slic, SxImageRgbaBytes& image, int count);
