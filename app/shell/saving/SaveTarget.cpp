/*
 * Picks the way of saving that fits the host mode, and holds the file-writing helpers that pass
 * the context's resolution on to the encoder.
 */
#include "app/shell/saving/SaveTarget.h"

#include "app/shell/host/HostDetection.h"
#include "app/shell/saving/HostExchangeSaveTarget.h"
#include "app/shell/saving/HostPhotoSaveTarget.h"
#include "app/shell/saving/ImageFileSaveTarget.h"
#include "core/formats/ImageFileSaving.h"

// The target keeps a reference to the context, not a copy, so the context has to outlive it.
std::unique_ptr<SaveTarget> SaveTarget::forMode (const SaveContext& context)
{
    // Asked before mode 1, so a mode that uses exchange files never reaches the photo or image
    // file target.
    if (HostDetection::usesExchangeFiles (context.hostMode))
        return std::make_unique<HostExchangeSaveTarget> (context);
    if (HostDetection::isMode (context.hostMode, 1))
        return std::make_unique<HostPhotoSaveTarget> (context);
    return std::make_unique<ImageFileSaveTarget> (context);
}

ImageSaveOptions SaveTarget::saveOptions() const
{
    ImageSaveOptions options;
    options.dotsPerInchX = context.resolution.x;
    options.dotsPerInchY = context.resolution.y;
    return options;
}

bool SaveTarget::writeImageFile (const SxImageRgbaBytes& image, const juce::File& file, juce::String& error) const
{
    return saveImageFile (image, file, saveOptions(), &error);
}

juce::File SaveTarget::writeNewImageFile (const SxImageRgbaBytes& image, const juce::File& file, juce::String& error,
                                          const std::function<void (const juce::File&)>& claimed) const
{
    return saveImageFileAsNew (image, file, saveOptions(), &error, claimed);
}
