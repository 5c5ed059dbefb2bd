#include "app/shell/saving/SaveTarget.h"

#include "app/shell/GenericAppComponent.h"
#include "app/shell/host/HostDetection.h"
#include "app/shell/saving/HostExchangeSaveTarget.h"
#include "app/shell/saving/HostPhotoSaveTarget.h"
#include "app/shell/saving/ImageFileSaveTarget.h"
#include "core/formats/ImageFileSaving.h"

std::unique_ptr<SaveTarget> SaveTarget::forMode (GenericAppComponent& owner)
{
    if (HostDetection::usesExchangeFiles (owner.getHostMode()))
        return std::make_unique<HostExchangeSaveTarget> (owner);
    if (owner.isMode (1))
        return std::make_unique<HostPhotoSaveTarget> (owner);
    return std::make_unique<ImageFileSaveTarget> (owner);
}

ImageSaveOptions SaveTarget::saveOptions() const
{
    ImageSaveOptions options;
    options.dotsPerInchX = owner.getResolutionX();
    options.dotsPerInchY = owner.getResolutionY();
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
