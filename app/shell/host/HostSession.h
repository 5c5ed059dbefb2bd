#pragma once

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "platform/host/ExchangeFiles.h"
#include "widgets/base/SxWidgetCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

class GenericAppDocument;
class LayerCallback;
class LayerManager;
class RenderCycle;
struct ShellProduct;

/** What a host's session asks of the main component beyond its parts. */
struct HostSessionServices
{
    /** The host mode found at start (see HostDetection). */
    std::function<int()> hostMode;
    /** The layer stack (null before there is one). */
    std::function<LayerManager*()> stack;
    /** The canvas view (null before there is one). */
    std::function<GenericAppDocument*()> canvasView;
    /** Makes the host's photo the document's original at 72 dots per inch and drops
        the working image made from the previous one. */
    std::function<void (SxRef<SxImageRgbaBytes>)> takePhoto;
    /** Builds the working image and the stack over the current original. */
    std::function<void()> setUpLayersAfterLoad;
    /** Rebuilds the layer panel's rows from the stack. */
    std::function<void()> refreshLayerPanel;
    /** Whether nothing may wait for a person, and setting it for the rest of the run. */
    std::function<bool()> isNonInteractive;
    std::function<void()> setNonInteractive;
    /** Renders at full size and hands the painting back; false when nothing was written. */
    std::function<bool()> saveOrApplyImage;
    /** Ends the program. */
    std::function<void()> quitProgram;
};

/** A run started by a host: the exchange files in the profile folder, the host's
    image coming in (header check at start, the image itself a moment later) with
    its selection mask and colour profile, a recorded action replayed without a
    person, the result going back in the host's layout and profile, the question
    on quitting (Apply, Quit or Cancel) and the exit code of a replay that could
    not apply. The host mode itself stays on the main component, which hands it
    over through the services. Message thread. */
class HostSession : public SxControlChangedCallback
{
public:
    /** layers: the layers' owner (the original image, the tool, the callback the
        recorded stack is loaded with); renderCycle: where a replay sets the batch
        flag; window: the main component, over which the quit question goes up;
        product: the product's switches. */
    HostSession (LayerCallback& layers, RenderCycle& renderCycle, juce::Component& window,
                 const ShellProduct& product, HostSessionServices services);

    /** After the initialise-complete message: reads the exchange file's header
        (ending the process with exit code 174 when it can't) and schedules the
        image's loading. Nothing outside host modes. */
    void start();

    /** The exchange files in the profile folder (host modes only). */
    void setUpExchangeFilePaths();

    /** Ends the process with exit code 174 when a host mode's exchange files are
        missing or unreadable. */
    void checkHostExchangeFiles();

    /** Reads the host's image (after the header check at start). */
    void loadHostImage();

    /** Reads the exchange image file: the header only, or the whole image, which
        becomes the document (converted to sRGB) before the file is deleted and the
        recorded action, if any, is replayed. False when the file is missing or
        damaged; a damaged file counts as a missing one. */
    bool readHostExchangeImage (const juce::File& file, bool headerOnly);

    /** Sets up the layers for the host's image; with a recorded action, loads its
        settings, renders, writes the result back and quits. */
    void replayRecordedAction();

    /** Ends a host run that could not apply: the code (a BatchRun exit code) becomes
        the process's exit code, nothing is handed back. */
    void endHostRun (int code, const juce::String& message);

    /** The result in the host's layout (mask applied where the main component blends
        the selection back, converted back to the embedded profile). */
    std::vector<uint8_t> convertResultToHostLayout (SxImageRgbaBytes& result);

    /** The settings text written back with the result: the stack's key set as an
        XML document. */
    juce::String writeActionData() const;

    /** Blends the original back in through the host's selection mask. */
    void applyHostMask (SxImageRgbaBytes& rendered, const SxImageRgbaBytes& original, const SxImageAlphaByte& mask);

    /** Converts between the host's embedded ICC profile and sRGB (host modes with
        a profile only; no usable transform leaves the image). */
    void convertFromEmbeddedProfile (SxRef<SxImageRgbaBytes>& image) const;
    void convertToEmbeddedProfile (SxRef<SxImageRgbaBytes>& image) const;

    /** The host's selection mask scaled to a new working image (nothing without a
        host's mask). */
    void fitSelectionMaskTo (const SxImageRgbaBytes& working);

    /** Whether quitting may go ahead in a host mode: without a person (a replay, no
        window) it may; otherwise the "Quit or Apply?" question goes up once (its
        Apply saves and hands the painting back, Quit quits, Cancel keeps the
        window) and the answer is false. */
    bool confirmQuit();

    /** The question's Apply and Quit buttons. */
    void controlChanged (juce::Component* control) override;

    /** Where the exchange files live (set in host modes). */
    struct ExchangeFilePaths
    {
        juce::File image, flag, data, actionData;
    };
    const ExchangeFilePaths& getExchangeFiles() const noexcept             { return files; }

    /** The host's image as described in the exchange file. */
    const ExchangeFiles::ImageDescription& getHostDescription() const noexcept { return hostDescription; }

    /** The product name the host wrote into the exchange file. */
    const juce::String& getHostProductName() const noexcept              { return hostProductName; }

    /** Not 0 while the host replays a recorded action. */
    int getRecordedActionLength() const noexcept                          { return recordedActionLength; }

    /** The outcome of a replay that ended without applying (0 otherwise). */
    int getExitCode() const noexcept                                      { return exitCode; }

private:
    /** The host-mode groups (see HostDetection::isMode). */
    bool isMode (int n) const;

    LayerCallback& layers;
    RenderCycle& renderCycle;
    juce::Component& window;
    const ShellProduct& product;
    HostSessionServices services;
    ExchangeFilePaths files;
    ExchangeFiles::ImageDescription hostDescription;
    std::vector<uint8_t> embeddedProfile;
    juce::String hostProductName;
    int recordedActionLength = 0;
    int exitCode = 0;
    /** The host's selection as it came, and scaled to the working image. */
    SxRef<SxImageAlphaByte> selectionMaskSource, selectionMask;

    JUCE_DECLARE_NON_COPYABLE (HostSession)
};
