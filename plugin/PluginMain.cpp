// The entry point the host calls for every selector of the filter.

#include "plugin/PluginFilter.h"

#include <new>

extern "C" __attribute__ ((visibility ("default")))
void PluginMain (int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    // Nothing may unwind into the host.
    try
    {
        PluginFilter::instance().handle (selector, record, data, result);
    }
    catch (const std::bad_alloc&)
    {
        if (result != nullptr)
            *result = kHostOutOfMemory;
    }
    catch (...)
    {
        if (result != nullptr)
            *result = kHostCancelled;
    }
}
