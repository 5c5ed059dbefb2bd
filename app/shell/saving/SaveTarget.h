#pragma once

#include "core/formats/ImageFileSaving.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

class BatchRun;
class HostSession;
class RenderCycle;

/** What a save works with: the main component's parts and document as the save
    starts (the document's file and photo as they are while it runs), and where it
    names the file it wrote. */
struct SaveContext
{
    /** Renders the stack at full size. */
    RenderCycle& renderCycle;
    /** A host's exchange files and image (for the exchange-file target). */
    HostSession& hostSession;
    /** The host mode found at start. */
    int hostMode = 0;
    /** The photo's file and the photo (null before one is open). */
    const juce::File& documentFile;
    const SxRef<SxImageRgbaBytes>& original;
    /** The photo's resolution in dots per inch, which the written files record. */
    juce::Point<float> resolution;
    /** Nothing may wait for a person (a batch run, a host's replay). */
    bool nonInteractive = false;
    /** The batch run the command line asked for (null when none). */
    BatchRun* batch = nullptr;
    /** The user settings (null before they are read). */
    juce::PropertiesFile* settings = nullptr;
    /** Whether saving starts in the photo's folder ("useImageLocation"). */
    bool useImageLocation = true;
    /** An alert over the window. */
    std::function<void (const juce::String& title, const juce::String& message)> showAlert;
    /** Set to the file the save wrote. */
    juce::File& lastSavedFile;
};

/** One way of delivering the painting: renders the stack at full size through the
    render cycle and writes the result where this target puts it. The main
    component asks for the target of its mode (see GenericAppComponent::saveOrApplyImage). */
class SaveTarget
{
public:
    explicit SaveTarget (const SaveContext& contextToUse) : context (contextToUse) {}
    virtual ~SaveTarget() = default;

    /** Renders and writes; false when nothing was written. The context's
        lastSavedFile names what was written. */
    virtual bool save() = 0;

    /** The target for the host mode: the exchange files, the host's photo, or an
        image file. */
    static std::unique_ptr<SaveTarget> forMode (const SaveContext& context);

protected:
    /** Writes the image to a file of the given name by its ending, at the opened
        photo's resolution. */
    bool writeImageFile (const SxImageRgbaBytes& image, const juce::File& file, juce::String& error) const;

    /** The same as a new file that replaces none: under the file's name or the
        first free "name (n).ext"; `claimed` hears the name as it is taken. The
        file written, or File(). */
    juce::File writeNewImageFile (const SxImageRgbaBytes& image, const juce::File& file, juce::String& error,
                                  const std::function<void (const juce::File&)>& claimed) const;

    /** The resolution the written files record. */
    ImageSaveOptions saveOptions() const;

    const SaveContext& context;
};
