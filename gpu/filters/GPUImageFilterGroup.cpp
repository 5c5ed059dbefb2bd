/*
 * The group renders nothing itself: input calls loop over the initial filters, the members' own
 * target links carry the image on, and the terminal filter holds the targets and the pixels to
 * read back. filters is the owning list, while initialFilters, terminalFilter and
 * inputFilterToIgnore are plain pointers. Members must therefore be added, linked and named before
 * frames arrive, and deletion resets all of these together.
 */
#include "gpu/filters/GPUImageFilterGroup.h"

#include "gpu/GpuFailureLog.h"

// Checks and reports in one go. Calls that need a result use it; removal, release and addTarget
// test the pointer themselves and stay silent.
bool GPUImageFilterGroup::hasTerminalFilter() const
{
    if (terminalFilter != nullptr)
        return true;
    GpuFailureLog::report ("filter group without a terminal filter was asked to run; it is not used");
    return false;
}

//==============================================================================
void GPUImageFilterGroup::processFrame()
{
    if (! hasTerminalFilter())
        return;
    for (auto* filter : initialFilters)
        if (filter != inputFilterToIgnore)
            filter->processFrame();
}

void GPUImageFilterGroup::setInputTexture (unsigned int texture, int inputIndex)
{
    for (auto* filter : initialFilters)
        filter->setInputTexture (texture, inputIndex);
}

int GPUImageFilterGroup::nextFreeInputIndex()
{
    // Only the first initial filter is asked, yet setInputTexture uses the index for all of them,
    // so the initial filters must agree on which input is free.
    return initialFilters.empty() ? 0 : initialFilters.front()->nextFreeInputIndex();
}

void GPUImageFilterGroup::setInputSize (GPUSize size, int inputIndex)
{
    for (auto* filter : initialFilters)
        filter->setInputSize (size, inputIndex);
}

void GPUImageFilterGroup::setInputRotation (int mode, int inputIndex)
{
    for (auto* filter : initialFilters)
        filter->setInputRotation (mode, inputIndex);
}

void GPUImageFilterGroup::finishProcessing()
{
    for (auto* filter : initialFilters)
        filter->finishProcessing();
}

//==============================================================================
void GPUImageFilterGroup::addTargetAtIndex (GPUImageInput* target, int index)
{
    if (hasTerminalFilter())
        terminalFilter->addTargetAtIndex (target, index);
}

void GPUImageFilterGroup::addTarget (GPUImageInput* target)
{
    if (terminalFilter != nullptr)
        terminalFilter->addTarget (target);
}

void GPUImageFilterGroup::removeTarget (GPUImageInput* target)
{
    if (terminalFilter != nullptr)
        terminalFilter->removeTarget (target);
}

void GPUImageFilterGroup::removeAllTargets()
{
    if (terminalFilter != nullptr)
        terminalFilter->removeAllTargets();
}

const uint8_t* GPUImageFilterGroup::readPixels (int& outRowBytes)
{
    // Set first, so a caller that gets null also sees 0 bytes per row.
    outRowBytes = 0;
    return hasTerminalFilter() ? terminalFilter->readPixels (outRowBytes) : nullptr;
}

void GPUImageFilterGroup::releasePixels()
{
    if (terminalFilter != nullptr)
        terminalFilter->releasePixels();
}

bool GPUImageFilterGroup::readPixelsIntoImage (SxImageRgbaBytes* image)
{
    return hasTerminalFilter() && terminalFilter->readPixelsIntoImage (image);
}

void GPUImageFilterGroup::forceProcessingAtSize (GPUSize size)
{
    for (auto* filter : filters)
        filter->forceProcessingAtSize (size);
}

//==============================================================================
void GPUImageFilterGroup::deleteAllFilters()
{
    // Members are linked to each other as targets, so all links are cut before the first delete;
    // otherwise a member could still list a deleted one.
    for (auto* filter : filters)
    {
        filter->removeAllTargets();
        filter->deleteOutputTexture();
    }
    // The group's own target list lives in the terminal filter, which goes below;
    // only the group's texture is left to drop.
    GPUImageOutput::deleteOutputTexture();

    for (auto* filter : filters)
    {
        filter->releaseResources();
        delete filter;
    }
    // The pointers left in the lists are stale after the loop, so everything is reset and the
    // group can be filled again.
    filters.clear();
    initialFilters.clear();
    terminalFilter = nullptr;
    inputFilterToIgnore = nullptr;
}

void GPUImageFilterGroup::releaseResources()
{
    deleteAllFilters();
    // The base version is named because the group's own removeAllTargets forwards to the terminal
    // filter, which is null by now.
    GPUImageOutput::removeAllTargets();
    GPUImageOutput::deleteOutputTexture();
}

GPUImageOutput* GPUImageFilterGroup::setTargetToIgnoreForUpdates (GPUImageInput* target)
{
    if (terminalFilter == nullptr)
        return nullptr;
    terminalFilter->setTargetToIgnore (target);
    return terminalFilter;
}

void GPUImageFilterGroup::addFilter (GPUImageOutput* filter)
{
    // Null is dropped here so that the loops over the list can use each entry without a test.
    if (filter != nullptr)
        filters.push_back (filter);
}

// Gives no ownership: a filter named here must also go through addFilter, or deleteAllFilters will
// not delete it.
void GPUImageFilterGroup::addInitialFilter (GPUImageInput* filter)
{
    if (filter != nullptr)
        initialFilters.push_back (filter);
}

GPUImageOutput* GPUImageFilterGroup::filterAtIndex (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) filters.size()) ? filters[(size_t) index] : nullptr;
}
