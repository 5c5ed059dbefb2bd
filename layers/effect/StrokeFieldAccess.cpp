/*
 * Returns an empty view, so callers must check data for null.
 */
#include "layers/effect/StrokeFieldAccess.h"

StrokeFieldView currentStrokeAngleField()
{
    return {};
}
