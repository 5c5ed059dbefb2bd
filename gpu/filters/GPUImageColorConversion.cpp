/*
 * Loads whichever kernel the subclass names through the virtual kernelFile.
 */
#include "gpu/filters/GPUImageColorConversion.h"

#include "gpu/filters/FilterSources.h"

void GPUImageColorConversion::init()
{
    initWithFragmentShader (filtersources::withSwizzle (filtersources::file (kernelFile())));
}
