#pragma once

/** One point of a stroke, a curve or a placed shape; also used as a plain 2-D
    value (a size with x = width and y = height, or an offset).

    Six floats in this order. Points created by the core code get pressure 1
    and 0 in the three pen values. */
struct StrokePoint
{
    float x = 0.0f;            /**< Column (or width), canvas pixels. */
    float y = 0.0f;            /**< Row (or height), canvas pixels. */
    float pressure = 1.0f;     /**< Pen pressure, 1 by default. */
    float orientation = 0.0f;  /**< Pen orientation, 0 by default. */
    float tiltX = 0.0f;        /**< Pen tilt in x, 0 by default. */
    float tiltY = 0.0f;        /**< Pen tilt in y, 0 by default. */
};

static_assert (sizeof (StrokePoint) == 6 * sizeof (float), "StrokePoint is six packed floats");
