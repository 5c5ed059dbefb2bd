/*
 * Holds a grid of floats and fills it with per-pixel measures of a tensor image: orientation,
 * coherence or edge strength. Each fill takes its channels as planes through plane and walks them
 * with one running index, which works because CImg stores each channel as a contiguous block in
 * row order, matching the field's own layout. fromVectorField creates a field to fit the image,
 * whereas the two map functions need a field already of the image's size.
 */
#include "imaging/fields/FloatField.h"

#include "imaging/cimg/CImgInstances.h"

#include <algorithm>
#include <cmath>
#include <vector>

using cimg_library::CImg;

FloatField::FloatField (int w, int h)
    : width (std::max (w, 0)), height (std::max (h, 0))
{
    // The empty parentheses zero the cells; fromVectorField returns such a field as it stands when
    // the image has too few channels.
    data = new float[(std::size_t) width * (std::size_t) height]();
}

FloatField::~FloatField()
{
    if (ownsData)
        delete[] data;
}

namespace
{
    // Has to pass before plane is used, since the loops index the planes by the field's cell count
    // without further checks.
    bool fitsField (const FloatField& field, const CImg<float>& tensors)
    {
        return tensors.spectrum() >= 3 && tensors.width() == field.width && tensors.height() == field.height;
    }

    /** Channel c of the tensor image as one plane of width x height values. */
    const float* plane (const CImg<float>& tensors, int c)
    {
        return tensors.data (0, 0, 0, (unsigned) c);
    }
}

std::unique_ptr<FloatField> FloatField::fromVectorField (const CImg<float>& tensors)
{
    auto field = std::make_unique<FloatField> (tensors.width(), tensors.height());
    if (tensors.spectrum() < 3)
        return field;
    const float* jxx = plane (tensors, 0);
    const float* jxy = plane (tensors, 1);
    const int n = field->getCellCount();
    for (int i = 0; i < n; ++i)
        field->data[i] = std::atan2 (jxy[i], jxx[i]);
    return field;
}

void computeCoherenceMap (FloatField& field, const CImg<float>& tensors)
{
    if (! fitsField (field, tensors))
        return;
    const float* jxx = plane (tensors, 0);
    const float* jxy = plane (tensors, 1);
    const float* jyy = plane (tensors, 2);
    const int n = field.getCellCount();
    for (int i = 0; i < n; ++i)
    {
        const double a = jxx[i], b = jxy[i], c = jyy[i];
        const double trace = a + c;
        // Measures how far one direction dominates: tensor (3, 0, 1) gives 4 / 16 = 0.25, and (5,
        // 0, 0) gives about 1. The small constant keeps a zero trace from dividing by zero.
        const double value = ((a - c) * (a - c) + 4.0 * b * b) / (trace * trace + 1e-8);
        field.data[i] = value > 0.0 ? (float) std::min (value, 1.0) : 0.0f;   // NaN gives 0
    }
}

void computeEdgeStrengthMap (FloatField& field, const CImg<float>& tensors)
{
    if (! fitsField (field, tensors))
        return;
    const float* jxx = plane (tensors, 0);
    const float* jyy = plane (tensors, 2);
    const int n = field.getCellCount();
    if (n == 0)
        return;

    // A second copy is needed because nth_element reorders its input, while the field has to keep
    // its cells in place.
    std::vector<float> values ((std::size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const float trace = jxx[i] + jyy[i];
        const float s = trace > 0.0f ? std::sqrt (trace) : 0.0f;
        field.data[i] = s;
        values[(std::size_t) i] = s;
    }

    // With 250 cells k is 247, so the two cells ranked above it are cut to 1.
    const int k = std::min ((int) (0.99 * n), n - 1);
    std::nth_element (values.begin(), values.begin() + k, values.end());
    const float p = values[(std::size_t) k];
    // Written as a negation so that a NaN percentile also leaves the raw values.
    if (! (p >= 1e-8f))
        return;
    for (int i = 0; i < n; ++i)
        field.data[i] = std::min (1.0f, field.data[i] / p);
}
