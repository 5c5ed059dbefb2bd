#pragma once

#include <memory>

namespace cimg_library { template <typename T> struct CImg; }

/** A width x height grid of 32-bit floats in rows from the top; cell (x, y) is
    data[x + y * width]. Every field made here owns its buffer, which is freed with
    it. Tensor images are three-channel CImg float images of one size, channel 0
    Jxx, 1 Jxy, 2 Jyy (a symmetric 2 x 2 tensor per pixel). */
class FloatField
{
public:
    /** A field of width x height zeros (negative sizes count as 0). */
    FloatField (int width, int height);

    /** Frees the buffer. */
    ~FloatField();

    FloatField (const FloatField&) = delete;
    FloatField& operator= (const FloatField&) = delete;

    /** The orientation field of a tensor image: per pixel the angle of the tensor
        applied to (1, 0), atan2(Jxy, Jxx), in radians in -pi..pi. An image with
        fewer than three channels gives a field of its size full of zeros. */
    static std::unique_ptr<FloatField> fromVectorField (const cimg_library::CImg<float>& tensors);

    /** The value of cell (x, y); the caller keeps the cell inside. */
    float at (int x, int y) const noexcept { return data[x + y * width]; }

    /** The number of cells. */
    int getCellCount() const noexcept { return width * height; }

    float* data = nullptr;   /**< width x height values. */
    int width = 0;           /**< Columns. */
    int height = 0;          /**< Rows. */
    bool ownsData = true;    /**< The buffer is freed with the field. */
};

/** Fills the field with the coherence of each tensor,
    ((Jxx - Jyy)^2 + 4 Jxy^2) / ((Jxx + Jyy)^2 + 1e-8) clamped to 0..1 (a value that
    is not a number gives 0). A tensor image of another size or with fewer than
    three channels leaves the field unchanged. */
void computeCoherenceMap (FloatField& field, const cimg_library::CImg<float>& tensors);

/** Fills the field with the edge strength s = sqrt(Jxx + Jyy) (0 where the trace
    is not positive), scaled so that the 99th percentile p (the element at
    min(trunc(0.99 n), n - 1) in ascending order) maps to 1: every cell becomes
    min(1, s / p). A flat image (p below 1e-8) keeps the raw values. A tensor image
    of another size or with fewer than three channels leaves the field unchanged. */
void computeEdgeStrengthMap (FloatField& field, const cimg_library::CImg<float>& tensors);
