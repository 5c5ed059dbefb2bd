#pragma once

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;

/** One cell of a form analysis: the form's tangent direction as a double-angle unit
    vector (cos 2θ, sin 2θ), so θ and θ + π are the same cell, how sure that direction
    is (0..1) and how flat, untextured, the area is (0..1). */
struct FormFlowCell
{
    float ax = 1.0f;           ///< cos 2θ
    float ay = 0.0f;           ///< sin 2θ
    float confidence = 0.0f;   ///< 0..1
    float flatness = 1.0f;     ///< 0..1
};

/** The form analysis of an image as a coarse grid of cells (row-major). Built by
    buildFormFlowField; sampled between cell centres to turn dabs, and handed to the
    form-flow renderer as RGBA (toRgbaFloats). */
class FormFlowField
{
public:
    FormFlowField() = default;
    FormFlowField (const FormFlowField&) = default;
    FormFlowField& operator= (const FormFlowField&) = default;
    /** Takes the other field's sizes and cells, leaving it empty. */
    FormFlowField (FormFlowField&& other) noexcept { moveAssign (other); }
    /** Takes the other field's sizes and cells, leaving it empty; itself: no change. */
    FormFlowField& operator= (FormFlowField&& other) noexcept { moveAssign (other); return *this; }

    /** Takes the other field's sizes and cells, leaving it empty; itself: no change. */
    void moveAssign (FormFlowField& other) noexcept;

    /** True when both sizes are positive and there is exactly one cell for each place. */
    bool isValid() const noexcept;

    /** The field at (x, y) in grid units, cell centres at whole numbers: confidence-weighted
        bilinear mean of the four cells around, its direction normalised and its length the
        confidence (opposite directions cancel). An invalid field gives (1, 0, 0, 1). */
    FormFlowCell sample (float x, float y) const noexcept;

    /** Four floats a cell: the direction mapped to 0..1 (0.5 ax + 0.5, 0.5 ay + 0.5),
        the confidence and the flatness, each clamped to 0..1. */
    std::vector<float> toRgbaFloats() const;

    int width = 0;                    ///< grid width (0 when empty)
    int height = 0;                   ///< grid height (0 when empty)
    std::vector<FormFlowCell> cells;  ///< width x height, row-major
};

/** The form analysis of a width x height image of r, g, b floats (row-major; values
    used clamped to 0..1). The grid is the image reduced by whole-cell means to at most
    gridLimit on its long side (0: the image's own size; never above 2048); radius is
    the smoothing radius in image pixels (4 when not finite). Empty for a missing image,
    a non-positive size or a negative limit. */
FormFlowField buildFormFlowField (const float* rgb, int width, int height, float radius, int gridLimit);

/** The same analysis of a packed picture, each channel read as byte / 255: the field
    its float image would give, without making that image. */
FormFlowField buildFormFlowField (const SxImageRgbaBytes& image, float radius, int gridLimit);

/** A dab angle turned toward the form: the start is the guide angle (when hasGuide and
    it is finite), else the random angle, or the form tangent itself where the cell is
    sure of it (confidence 0.12 or more); it then turns the short way by
    follow x confidence toward the tangent plus the jitter (clamped to ±0.25). */
float composeFormFlowAngle (float randomAngle, float guideAngle, bool hasGuide, const FormFlowCell& sample,
                            float follow, float jitter);

/** The same turn from a given angle, without a guide or start choice. */
float followFormAngle (float angle, const FormFlowCell& sample, float follow, float jitter);

/** Running-sum box blur of radius r over a width x height grid of `channels` floats a
    cell, horizontal then vertical, edges clamped; nothing for r < 1. */
void boxBlurChannels (std::vector<float>& grid, int width, int height, int channels, int radius);

/** Adds weight x the structure tensor (Jxx, Jxy, Jyy) of the first three channels of a
    four-channel colour grid, by central differences with clamped edges, to the
    three-channel tensor grid. */
void accumulateGradientTensor (const std::vector<float>& colour, std::vector<float>& tensor, int width, int height,
                               float weight);
