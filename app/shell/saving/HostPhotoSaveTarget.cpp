#include "app/shell/saving/HostPhotoSaveTarget.h"
#include "app/shell/window/QuitRequest.h"

#include "app/shell/GenericAppComponent.h"
#include "app/shell/RenderCycle.h"
#include "core/formats/ImageFileSaving.h"

bool HostPhotoSaveTarget::save()
{
    SxImageRgbaBytes* result = owner.renderFullResolution (! owner.isNonInteractive());
    bool written = false;
    const juce::File& photo = owner.getDocumentFile();
    if (result != nullptr && imageFileKindOf (photo) != ImageFileKind::none)
    {
        juce::String error;
        written = writeImageFile (*result, photo, error);
        if (written)
            owner.lastSavedFile = photo;
    }
    owner.getRenderCycle().releaseFullResolution();
    QuitRequest::post();
    return written;
}
