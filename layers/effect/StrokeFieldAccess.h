#pragma once

/** A read-only view of one process-wide stroke field. */
struct StrokeFieldView
{
    const float* data = nullptr;  ///< width x height floats, rows from the top; null when absent
    int width = 0;                ///< columns
    int height = 0;               ///< rows
};

/** The current orientation field (radians); empty when none is built. */
StrokeFieldView currentStrokeAngleField();
