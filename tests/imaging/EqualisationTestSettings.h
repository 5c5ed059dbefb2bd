#pragma once

// Settings the equalisation tests start from, and the series made from them.

#include "imaging/equalisation/AdaptiveEqualisation.h"

namespace equalisationtest
{
    /** Settings of a run over the whole series without its smoothers. */
    inline EqualisationSettings plainSettings (int terms, float alpha, float beta, int window)
    {
        EqualisationSettings s;
        s.termCount = terms;
        s.heFactor = alpha;
        s.passThrough = beta;
        s.windowWidth = s.windowHeight = window;
        s.hammingWindow = s.gaussianWindow = false;
        return s;
    }

    /** The series arrays of the settings, as a run makes them. */
    inline void finalise (EqualisationSettings& s)
    {
        computeSeriesCoefficients (s);
        applyAddbackAndWindows (s);
        finaliseSeries (s);
    }
}
