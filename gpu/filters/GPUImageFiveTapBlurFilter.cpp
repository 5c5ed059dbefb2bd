/*
 * Runs one five-tap kernel in both stages; setBlurSize writes straight to the two programs, so
 * init sends the step only after building them.
 */
#include "gpu/filters/GPUImageFiveTapBlurFilter.h"

#include "gpu/filters/FilterSources.h"

void GPUImageFiveTapBlurFilter::init()
{
    const juce::String vertex = filtersources::file ("FiveTapBlur.vert");
    const juce::String fragment = filtersources::withSwizzle (filtersources::file ("FiveTapBlur.frag"));
    initWithTwoStageShaders (vertex, fragment, vertex, fragment);
    setBlurSize (1.0f);
}

void GPUImageFiveTapBlurFilter::setBlurSize (float size)
{
    blurSize = size;
    setFloatInBothPrograms ("blurSize", size);
}
