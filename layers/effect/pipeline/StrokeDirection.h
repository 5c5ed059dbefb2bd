#pragma once

/** How a style turns the field angle of a stroke: the field's own angle, or one fixed
    angle for every stroke. A value, taken from the look where a pass starts, so the
    passes' worker threads never read a setting. */
struct StrokeDirection
{
    bool isFixed = false;   ///< every stroke lies at `angle`
    float angle = 0.0f;     ///< radians, the fixed angle

    /** The stroke angle for a field angle. */
    float apply (float fieldAngle) const noexcept   { return isFixed ? angle : fieldAngle; }
};
