/*
 * Sets the pen-contour engine up as line art for the oil-contour effect and registers a maker that
 * builds a new guide on each call.
 */
#include "finishing/contours/TrattoMask.h"

void OilContoursEffect::TrattoMask::setOutline (float detail, float width)
{
    settings.edgeType = 6;
    settings.smoothing = detail;
    settings.outlineSize = width;
    settings.tensorSmoothing = 0.3f;
    settings.lostEdges = 0.0f;
}

void installOilContourGuide()
{
    OilContoursEffect::setContourGuideMaker ([]() -> std::unique_ptr<OilContourGuide>
    {
        return std::make_unique<OilContoursEffect::TrattoMask>();
    });
}
