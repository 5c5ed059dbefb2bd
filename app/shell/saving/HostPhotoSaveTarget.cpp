/*
 * Renders the painting and saves it under the document's own file name, then asks the program to
 * quit whether or not that worked.
 */
#include "app/shell/saving/HostPhotoSaveTarget.h"
#include "app/shell/window/QuitRequest.h"

#include "app/shell/RenderCycle.h"
#include "core/formats/ImageFileSaving.h"

bool HostPhotoSaveTarget::save()
{
    SxImageRgbaBytes* result = context.renderCycle.renderFullResolution (! context.nonInteractive);
    bool written = false;
    const juce::File& photo = context.documentFile;
    if (result != nullptr && imageFileKindOf (photo) != ImageFileKind::none)
    {
        juce::String error;
        written = writeImageFile (*result, photo, error);
        if (written)
            context.lastSavedFile = photo;
    }
    // Comes after the write, which still reads the rendered pixels.
    context.renderCycle.releaseFullResolution();
    QuitRequest::post();
    return written;
}
