#pragma once

/** A bevel profile: shapes a ramp value t (0..1) at pixel (x, y). The base class is
    the linear bevel and returns t; the bevel and border effects derive their step
    and torn-edge profiles from it. */
class SxBevelCallback
{
public:
    SxBevelCallback() = default;
    virtual ~SxBevelCallback() = default;
    /** The profile value of ramp value t at column x, row y and the given scale. */
    virtual float profile (float t, float x, float y, float scale);

    SxBevelCallback (const SxBevelCallback&) = delete;
    SxBevelCallback& operator= (const SxBevelCallback&) = delete;
};
