#pragma once

#include "core/formats/ImageFileResolution.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/fields/StrokeFields.h"

#include <juce_core/juce_core.h>

#include <optional>

/** A batch run's photo, read ahead. The run names its photo on the command line, so
    the photo can be decoded (turned upright as loadImageFile turns it), its
    resolution read and its stroke fields worked out on a thread of their own while
    the window is built and the GL driver set up; the run's opening of the photo then
    takes what was read instead of reading the file itself. Everything here is
    called on the message thread; only the reading runs on its own thread. */
namespace BatchPhotoPrefetch
{
    /** What was read of a photo. */
    struct Photo
    {
        SxRef<SxImageRgbaBytes> image;
        ImageResolution resolution;
    };

    /** Starts reading the photo (a read started before is waited for and dropped). */
    void start (const juce::File& photo);

    /** When the photo being read ahead is this file and could be decoded: waits for
        the read and hands the photo over, keeping its stroke fields for
        takeStrokeFields. Otherwise nothing (the caller reads the file itself, and
        reports why when it can't), and nothing read ahead is kept. */
    std::optional<Photo> takePhoto (const juce::File& file);

    /** The stroke fields worked out from this very image, handed over by the last
        takePhoto; nothing for any other image. Either way nothing is kept. */
    std::optional<StrokeFieldSet> takeStrokeFields (const SxImageRgbaBytes& image);

    /** Waits for a read still running and drops whatever was read. */
    void discard();
}
