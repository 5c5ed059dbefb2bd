#include "app/shell/saving/ImageFileSaveTarget.h"

#include "app/shell/batch/BatchCommandLine.h"
#include "app/shell/batch/BatchRun.h"
#include "app/shell/RenderCycle.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/ImageCompositing.h"
#include "core/system/PhaseTimes.h"
#include "platform/ProcessTermination.h"

#include <sys/stat.h>

namespace
{
    /** True when both name one file: the same path, or links to one file. */
    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        if (a == juce::File() || b == juce::File())
            return false;
        if (a == b)
            return true;
        struct stat sa {}, sb {};
        return ::stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &sb) == 0
               && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
}

bool ImageFileSaveTarget::save()
{
    SxImageRgbaBytes* result = context.renderCycle.renderFullResolution (! context.nonInteractive);
    if (result == nullptr)
    {
        if (BatchRun* batch = context.batch)
            batch->finish (BatchRun::renderFailed, "the painting could not be rendered");
        return false;
    }

    BatchRun* const batch = context.batch;
    juce::PropertiesFile* settings = context.settings;
    juce::File target;
    if (batch != nullptr)
        target = juce::File (batch->getDestination());   // or the first free "name (n)" when it is written
    else
    {
        juce::File start (settings != nullptr ? settings->getValue ("ImagePath") : juce::String());
        if (context.documentFile != juce::File())
            start = start.withFileExtension (context.documentFile.getFileExtension());
        const juce::String ext = start.getFileExtension().toLowerCase();
        if (ext != ".tiff" && ext != ".tif" && ext != ".jpg" && ext != ".jpeg" && ext != ".png")
            start = start.withFileExtension (".png");
        // The painting is never proposed under the photo's own name: accepting the
        // chooser as it opens would replace the photo.
        if (isSameFile (start, context.documentFile))
            start = BatchCommandLine::firstFreeFile (start.getSiblingFile (start.getFileNameWithoutExtension() + " painting"
                                                                           + start.getFileExtension()));
        juce::FileChooser chooser ("Save Image Location", start, "*.jpg;*.jpeg;*.png;*.tif", true);
        if (! chooser.browseForFileToSave (true))
        {
            context.renderCycle.releaseFullResolution();
            return false;
        }
        target = chooser.getResult();
    }
    if (! target.getFileName().containsChar ('.') && settings != nullptr)
        target = target.withFileExtension (juce::File (settings->getValue ("ImagePath")).getFileExtension());

    if (batch == nullptr && isSameFile (target, context.documentFile))
    {
        context.renderCycle.releaseFullResolution();
        context.showAlert ("Save Image Location", "\"" + target.getFileName() + "\" is the photo this painting is made from, "
                                                "and it is kept as it is. Please choose another name for the painting.");
        return false;
    }

    if (! context.useImageLocation && batch == nullptr && settings != nullptr)
        settings->setValue ("ImagePath", target.getFullPathName());

    // A photo with transparent parts keeps them in the painting (layers such as the
    // canvas paint the whole image).
    const SxImageRgbaBytes& original = *context.original;
    if (result->width == original.width && result->height == original.height)
    {
        const ScopedPhase phase ("photo transparency");
        limitAlphaTo (*result, original);
    }

    juce::String error;
    bool written = false;
    {
        const ScopedPhase phase ("encode and save");
        if (imageFileKindOf (target) == ImageFileKind::none)
            written = false;
        else if (batch == nullptr)
            written = writeImageFile (*result, target, error);
        else
        {
            // A batch run never replaces a file: the painting takes the first name
            // free when it is written, claimed so that runs beside this one each get
            // their own. It is the run's result only once the run reports it: a signal
            // that ends the run before then removes it (the name was free, so nothing
            // of anyone else's).
            const juce::File claimed = writeNewImageFile (*result, target, error, [] (const juce::File& name)
                                                          { ProcessTermination::removeOnEnding (name.getFullPathName().toStdString()); });
            written = claimed != juce::File();
            if (written)
                target = claimed;
        }
    }
    context.renderCycle.releaseFullResolution();
    if (written)
        context.lastSavedFile = target;
    else if (batch != nullptr)
        batch->finish (BatchRun::writeFailed, "could not write " + target.getFullPathName()
                                                  + (error.isNotEmpty() ? ": " + error : juce::String()));
    return written;
}
