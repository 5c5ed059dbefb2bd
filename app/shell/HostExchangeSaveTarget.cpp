/*
 * Returns the full-size result to the host through two files: the image with its action text, then
 * a marker written only after the image is complete. A missing result or a wrong size leaves the
 * files alone and posts no quit; once writing was tried, the quit is posted whether or not it
 * succeeded.
 */
#include "app/shell/HostExchangeSaveTarget.h"
#include "app/shell/QuitRequest.h"

#include "app/shell/GenericAppComponent.h"
#include "platform/ProcessTermination.h"

#include <cstdio>

bool HostExchangeSaveTarget::save()
{
    SxImageRgbaBytes* result = owner.renderFullResolution (! owner.nonInteractive);
    if (result == nullptr)
        return false;
    if (result->width != owner.hostDescription.width() || result->height != owner.hostDescription.height())
    {
        owner.fullResolutionComposite.reset();
        if (! owner.nonInteractive)
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Velmoria Studio Plugin",
                                                    "The host requires the original image dimensions. Undo the crop or resize before applying.");
        return false;
    }
    const std::vector<uint8_t> pixels = owner.convertResultToHostLayout (*result);
    owner.fullResolutionComposite.reset();

    const juce::String actionText = owner.writeActionData();
    const std::string text = actionText.toStdString();
    const ProcessTermination::ScopedFileWrite writing;   // an ending on SIGTERM waits for the whole result
    // An old marker must not stand beside a half-written image, so it goes first.
    ExchangeFiles::removeFile (owner.exchangeDataFile.getFullPathName().toStdString());
    bool written = false;
    if (std::FILE* out = std::fopen (owner.exchangeImageFile.getFullPathName().toRawUTF8(), "w+b"))
    {
        // The extra byte is the terminating zero: a text of 3 bytes is passed as 4.
        written = ExchangeFiles::writeReturnedImage (out, "Quor Velmoria Studio",
                                                     { text.c_str(), text.size() + 1 }, { pixels.data(), pixels.size() });
        // fclose stands first in the expression so that it runs after a failed write too, and it
        // can itself report buffered data that was not written.
        written = (std::fclose (out) == 0) && written;
    }
    written = written && ExchangeFiles::writeMarkerFile (owner.exchangeDataFile.getFullPathName().toStdString());
    if (written)
        owner.lastSavedFile = owner.exchangeImageFile;
    QuitRequest::post();
    return written;
}
