/*
 * Computes the angle, coherence and edge fields of a photo and keeps one current set in globals
 * for lookup. computeStrokeFields builds a separate set on two threads, installStrokeFields moves
 * a set into the globals, and rebuildStrokeFields chains the two after clearing. strokeAngleAt
 * then maps image positions onto the angle field, whose size may differ from the image's. The
 * globals have no locking here, so callers must keep readers apart from clearing and installing.
 */
#include "imaging/fields/StrokeFields.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/PixelHelpers.h"
#include "imaging/TensorFields.h"
#include "imaging/cimg/CImgInstances.h"

#include <algorithm>
#include <cmath>
#include <thread>

using cimg_library::CImg;

std::unique_ptr<FloatField> strokeAngleField;
std::unique_ptr<FloatField> strokeCoherenceField;
std::unique_ptr<FloatField> strokeEdgeField;

namespace
{
    constexpr float kTensorSmoothing = 1.75f;
    constexpr float kTensorPreBlur = 1.0f;
}

void clearStrokeFields()
{
    strokeAngleField.reset();
    strokeCoherenceField.reset();
    strokeEdgeField.reset();
}

void rebuildStrokeFields (const SxImageRgbaBytes& photo)
{
    // While the new set is being computed the globals are null, and strokeAngleAt would answer 0.
    clearStrokeFields();
    installStrokeFields (computeStrokeFields (photo));
}

StrokeFieldSet computeStrokeFields (const SxImageRgbaBytes& photo)
{
    StrokeFieldSet fields;
    if (! isUsable (photo))
        return fields;

    // The two tensor fields are independent: the edge field is worked out on a second
    // thread while this one works out the structure field (joined before either is used).
    std::thread edgeWork ([&photo, &fields]
    {
        CImg<float> edgeTensors;
        computeEdgeTensorsRgba (edgeTensors, photo, kTensorSmoothing, kTensorPreBlur, false, false);
        fields.angle = FloatField::fromVectorField (edgeTensors);
    });

    CImg<float> structureTensors;
    computeStructureTensorsRgba (structureTensors, photo, kTensorSmoothing, kTensorPreBlur);
    edgeWork.join();
    fields.coherence = std::make_unique<FloatField> (structureTensors.width(), structureTensors.height());
    computeCoherenceMap (*fields.coherence, structureTensors);
    fields.edge = std::make_unique<FloatField> (structureTensors.width(), structureTensors.height());
    computeEdgeStrengthMap (*fields.edge, structureTensors);
    return fields;
}

// Takes the set by value and moves each pointer out, so a null member clears the matching global.
void installStrokeFields (StrokeFieldSet fields)
{
    strokeAngleField = std::move (fields.angle);
    strokeCoherenceField = std::move (fields.coherence);
    strokeEdgeField = std::move (fields.edge);
}

float strokeAngleAt (float x, float y, int imageWidth, int imageHeight) noexcept
{
    const FloatField* field = strokeAngleField.get();
    if (field == nullptr || field->width <= 0 || field->height <= 0 || imageWidth <= 0 || imageHeight <= 0
        || std::isnan (x) || std::isnan (y))
        return 0.0f;
    // Scales image positions to field cells: with a field 400 wide and an image 1600 wide, x =
    // 1000 falls in column 250.
    const float fx = (float) field->width / (float) imageWidth;
    const float fy = (float) field->height / (float) imageHeight;
    // Clamping before the cast handles negative, huge and infinite positions; x = 1600 in that
    // example would be column 400 and is held at 399.
    const int column = (int) std::clamp (x * fx, 0.0f, (float) (field->width - 1));
    const int row = (int) std::clamp (y * fy, 0.0f, (float) (field->height - 1));
    return field->at (column, row);
}
