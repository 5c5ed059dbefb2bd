#pragma once

#include "core/formats/ImageFileSaving.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class GenericAppComponent;
class SxImageRgbaBytes;

/** One way of delivering the painting: renders the stack at full size through the
    main component and writes the result where this target puts it. The main
    component asks for the target of its mode (see GenericAppComponent::saveOrApplyImage). */
class SaveTarget
{
public:
    explicit SaveTarget (GenericAppComponent& ownerToUse) : owner (ownerToUse) {}
    virtual ~SaveTarget() = default;

    /** Renders and writes; false when nothing was written. The main component's
        lastSavedFile names what was written. */
    virtual bool save() = 0;

    /** The target for the main component's mode: the exchange files, the host's
        photo, or an image file. */
    static std::unique_ptr<SaveTarget> forMode (GenericAppComponent& owner);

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

    GenericAppComponent& owner;
};
