#pragma once

#include <functional>
#include <memory>

class SxImageAlphaByte;
struct RenderRequest;

/** What the oil-contour effect asks of the engine that traces its outline: the
    outline's look, a build from a render request and the outline mask it built.
    The pen-contour layer's engine answers it (a later library); the program installs
    the maker once at start-up (OilContoursEffect::setContourGuideMaker). */
class OilContourGuide
{
public:
    virtual ~OilContourGuide() = default;

    /** Line-art outlines with the given detail and width (both 0..1), the flow
        smoothed by 0.3 and no faded edges. */
    virtual void setOutline (float detail, float width) = 0;

    /** Builds the outline mask from the request's photo, or keeps it when the photo,
        its size and the outline settings are unchanged. */
    virtual void updateOutline (const RenderRequest& request) = 0;

    /** The outline mask (255 full line), null before a build or without a photo. */
    virtual SxImageAlphaByte* getOutlineMask() const = 0;

    /** How many times the mask was traced (a reuse does not count). */
    virtual int getOutlineBuildCount() const = 0;
};

/** Makes a new contour guide; an empty maker means the effect has no guide. */
using OilContourGuideMaker = std::function<std::unique_ptr<OilContourGuide>()>;
