#pragma once

#include <juce_core/juce_core.h>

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

    GenericAppComponent& owner;
};
