#pragma once

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class GenericAppComponent;

/** A run started by a host: the exchange files in the profile folder, the host's
    image coming in (header check at start, the image itself a moment later), a
    recorded action replayed without a person, and the result going back in the
    host's layout and colour profile. The main component's host members forward
    here; the state the host describes stays on the component. */
class HostSession
{
public:
    explicit HostSession (GenericAppComponent& ownerToUse) : owner (ownerToUse) {}

    /** After the initialise-complete message: reads the exchange file's header
        (ending the process with exit code 174 when it can't) and schedules the
        image's loading. Nothing outside host modes. */
    void start();

    void setUpExchangeFilePaths();
    void checkHostExchangeFiles();
    void loadHostImage();
    bool readHostExchangeImage (const juce::File& file, bool headerOnly);
    void replayRecordedAction();
    void endHostRun (int code, const juce::String& message);
    std::vector<uint8_t> convertResultToHostLayout (SxImageRgbaBytes& result);
    juce::String writeActionData() const;
    void applyHostMask (SxImageRgbaBytes& rendered, const SxImageRgbaBytes& original, const SxImageAlphaByte& mask);
    void convertFromEmbeddedProfile (SxRef<SxImageRgbaBytes>& image) const;
    void convertToEmbeddedProfile (SxRef<SxImageRgbaBytes>& image) const;

private:
    GenericAppComponent& owner;
};
