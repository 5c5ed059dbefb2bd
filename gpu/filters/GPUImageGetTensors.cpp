/*
 * Only picks the two shader sources; the tensor is worked out in the fragment stage.
 */
#include "gpu/filters/GPUImageGetTensors.h"

#include "gpu/filters/FilterSources.h"

void GPUImageGetTensors::init()
{
    initWithShaders (filtersources::file ("FourNeighbour.vert"),
                     filtersources::withSwizzle (filtersources::file ("StructureTensor.frag")));
}
