#include "app/shell/batch/BatchPhotoPrefetch.h"

#include "core/formats/ImageFileLoading.h"

#include <system_error>
#include <thread>

namespace
{
    /** The read ahead: the file, the thread while it runs, then what it read. */
    struct PhotoReadAhead
    {
        juce::File file;
        std::thread reader;
        BatchPhotoPrefetch::Photo photo;
        StrokeFieldSet fields;
        /** The image whose fields takePhoto kept for takeStrokeFields (null: none kept). */
        const SxImageRgbaBytes* fieldsImage = nullptr;
    };

    /** Never deleted: a process that ends while the reader runs must not have its
        thread object destroyed under it. */
    PhotoReadAhead& readAhead()
    {
        static auto* state = new PhotoReadAhead();
        return *state;
    }

    void finishReading (PhotoReadAhead& state)
    {
        if (state.reader.joinable())
            state.reader.join();
    }
}

namespace BatchPhotoPrefetch
{
void start (const juce::File& photo)
{
    discard();
    PhotoReadAhead& state = readAhead();
    state.file = photo;
    try
    {
        state.reader = std::thread ([&state, photo]
        {
            try
            {
                SxRef<SxImageRgbaBytes> image = sxAdopt (loadImageFile (photo));
                if (image == nullptr || image->width <= 0 || image->height <= 0)
                    return;
                state.photo.resolution = readImageFileResolution (photo);
                state.fields = computeStrokeFields (*image);
                state.photo.image = std::move (image);
            }
            catch (...)
            {
                // Nothing read ahead: the run reads the photo itself.
                state.photo = {};
                state.fields = {};
            }
        });
    }
    catch (const std::system_error&)
    {
        state.file = juce::File();   // no thread: the run reads the photo itself
    }
}

std::optional<Photo> takePhoto (const juce::File& file)
{
    PhotoReadAhead& state = readAhead();
    if (state.file == juce::File() || state.file != file)
    {
        discard();
        return std::nullopt;
    }
    finishReading (state);
    state.file = juce::File();
    state.fieldsImage = nullptr;
    if (state.photo.image == nullptr)
    {
        state.fields = {};
        return std::nullopt;
    }
    state.fieldsImage = state.photo.image.get();
    return std::exchange (state.photo, {});
}

std::optional<StrokeFieldSet> takeStrokeFields (const SxImageRgbaBytes& image)
{
    PhotoReadAhead& state = readAhead();
    const bool kept = state.fieldsImage != nullptr && state.fieldsImage == &image;
    state.fieldsImage = nullptr;
    StrokeFieldSet fields = std::exchange (state.fields, {});
    if (! kept)
        return std::nullopt;
    return std::optional<StrokeFieldSet> (std::move (fields));
}

void discard()
{
    PhotoReadAhead& state = readAhead();
    finishReading (state);
    state.file = juce::File();
    state.photo = {};
    state.fields = {};
    state.fieldsImage = nullptr;
}
}
