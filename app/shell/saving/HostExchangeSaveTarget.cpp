/*
 * Renders the painting and returns it to the host as an image file and a marker file. save() takes
 * its own copy of the pixels in the host's layout and releases the render before it touches the
 * disk. A failed render or a wrong size returns early and leaves the program open, while a failed
 * write still posts the quit request.
 */
#include "app/shell/saving/HostExchangeSaveTarget.h"
#include "app/shell/window/QuitRequest.h"

#include "app/shell/RenderCycle.h"
#include "app/shell/host/HostSession.h"
#include "platform/ProcessTermination.h"

#include <cstdio>

bool HostExchangeSaveTarget::save()
{
    HostSession& host = context.hostSession;
    SxImageRgbaBytes* result = context.renderCycle.renderFullResolution (! context.nonInteractive);
    if (result == nullptr)
        return false;
    if (result->width != host.getHostDescription().width() || result->height != host.getHostDescription().height())
    {
        context.renderCycle.releaseFullResolution();
        if (! context.nonInteractive)
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Velmoria Studio Plugin",
                                                    "The host requires the original image dimensions. Undo the crop or resize before applying.");
        return false;
    }
    const std::vector<uint8_t> pixels = host.convertResultToHostLayout (*result);
    context.renderCycle.releaseFullResolution();

    const juce::String actionText = host.writeActionData();
    const std::string text = actionText.toStdString();
    const ProcessTermination::ScopedFileWrite writing;   // an ending on SIGTERM waits for the whole result
    // The old marker goes first and the new one is written last, so a marker from an earlier save
    // can't vouch for a half-written image.
    ExchangeFiles::removeFile (host.getExchangeFiles().data.getFullPathName().toStdString());
    bool written = false;
    if (std::FILE* out = std::fopen (host.getExchangeFiles().image.getFullPathName().toRawUTF8(), "w+b"))
    {
        // The text's length counts its closing zero byte: 10 bytes of text are passed as 11.
        written = ExchangeFiles::writeReturnedImage (out, "Quor Velmoria Studio",
                                                     { text.c_str(), text.size() + 1 }, { pixels.data(), pixels.size() });
        // fclose() flushes the last buffered bytes, so a full disk may show only here.
        written = (std::fclose (out) == 0) && written;
    }
    written = written && ExchangeFiles::writeMarkerFile (host.getExchangeFiles().data.getFullPathName().toStdString());
    if (written)
        context.lastSavedFile = host.getExchangeFiles().image;
    QuitRequest::post();
    return written;
}
