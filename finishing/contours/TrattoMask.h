#pragma once

#include "finishing/contours/Tratto.h"

#include "effects/oilcontours/OilContoursEffect.h"

/** The oil-contour effect's contour guide: the pen-contour engine tracing the
    request's photo itself (a pen-contour layer traces the photo with its BEFORE
    sub-layers applied). Only its contour mask is used: the pen mask, the stroke mask
    and the composite play no part. Created by the effect through the maker that
    installOilContourGuide installs. */
class OilContoursEffect::TrattoMask : public Tratto,
                                      public OilContourGuide
{
public:
    TrattoMask() = default;
    ~TrattoMask() override = default;

    /** The request's photo. */
    SxImageRgbaBytes* getContourSource (const RenderRequest& request) override { return selectSourceImage (request); }

    //==============================================================================
    // OilContourGuide

    /** Line art (edge type 6) with the detail as its smoothing and the width as its
        outline size, tensor smoothing 0.3, no lost edges. */
    void setOutline (float detail, float width) override;
    /** Tratto::updateContourMask. */
    void updateOutline (const RenderRequest& request) override  { updateContourMask (request); }
    /** The contour mask. */
    SxImageAlphaByte* getOutlineMask() const override           { return getContourMask(); }
    int getOutlineBuildCount() const override                   { return getContourBuildCount(); }

private:
    JUCE_DECLARE_NON_COPYABLE (TrattoMask)
};

/** Installs the pen-contour engine as the contour guide of every oil-contour effect
    made from now on (start-up; installing twice is harmless). */
void installOilContourGuide();
