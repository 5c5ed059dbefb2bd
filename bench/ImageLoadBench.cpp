// Loading a 12 MP photo: JPEG decoding, the EXIF read and the upright turn.

#include "core/formats/ImageFileLoading.h"
#include "core/formats/JpegExifReader.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <benchmark/benchmark.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
// A 4000 x 3000 JPEG with smooth gradients and some noise, written once per run,
// with an EXIF block giving orientation 1 or 6.
// The generated photos, removed when the benchmark program ends.
struct PhotoFiles
{
    // Indexed by the orientation itself, so 9 slots cover the EXIF values 1 to 8. A default File
    // marks a photo that has not been written.
    juce::File files[9];
    ~PhotoFiles()
    {
        for (auto& f : files)
            if (f != juce::File())
                f.deleteFile();
    }
};

// Writes the photo on the first request for an orientation and returns the same file afterwards.
// The orientation must lie in 0 to 8, as it is used as an index unchecked. The reference stays
// valid because the array is static.
const juce::File& photoFile (int orientation)
{
    static PhotoFiles photos;
    juce::File& file = photos.files[orientation];
    if (file != juce::File())
        return file;

    const int w = 4000, h = 3000;
    juce::Image image (juce::Image::RGB, w, h, false);
    {
        // The inner block ends this pixel access before the image is encoded.
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        juce::Random random (12);
        for (int y = 0; y < h; ++y)
        {
            uint8_t* row = data.getLinePointer (y);
            for (int x = 0; x < w; ++x, row += data.pixelStride)
            {
                // One noise value from 0 to 23 is added to all three channels. The mask lets the
                // sum wrap: 254 + 23 = 277 becomes 21.
                const int n = random.nextInt (24);
                row[0] = (uint8_t) ((x * 255 / w + n) & 0xFF);
                row[1] = (uint8_t) ((y * 255 / h + n) & 0xFF);
                row[2] = (uint8_t) (((x + y) * 127 / (w + h) + n) & 0xFF);
            }
        }
    }
    juce::MemoryOutputStream jpeg;
    juce::JPEGImageFormat format;
    format.setQuality (0.9f);
    format.writeImageToStream (image, jpeg);

    // APP1 "Exif", Intel order, one directory holding the orientation.
    const uint8_t exif[] = { 0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                             1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, (uint8_t) orientation, 0, 0, 0, 0, 0, 0, 0 };
    juce::MemoryBlock bytes;
    // The EXIF block goes right after the two-byte JPEG start marker, and the rest of the encoded
    // stream follows. Its length field, 0x0022 = 34, counts itself but not the two marker bytes,
    // which matches the array's 36 bytes. Changing the array means changing that field too.
    bytes.append (jpeg.getData(), 2);
    bytes.append (exif, sizeof (exif));
    bytes.append (static_cast<const char*> (jpeg.getData()) + 2, jpeg.getDataSize() - 2);

    // Picks a name not yet in use, so an existing file is not overwritten.
    file = juce::File::getSpecialLocation (juce::File::tempDirectory)
               .getNonexistentChildFile ("velmoria_bench_12mp", ".jpg", false);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

void BM_LoadJpeg12MP (benchmark::State& state)
{
    const juce::File& file = photoFile ((int) state.range (0));
    for (auto _ : state)
    {
        SxImageRgbaBytes* image = loadImageFile (file);
        benchmark::DoNotOptimize (image);
        if (image == nullptr)
        {
            // Marks the run as failed and leaves the loop, so a null image is not released.
            state.SkipWithError ("the photo did not load");
            break;
        }
        image->release();
    }
    state.SetItemsProcessed (state.iterations() * 12000000);
}
// Orientation 1 is already upright and 6 needs a quarter turn, so the gap between the two results
// shows the cost of turning.
BENCHMARK (BM_LoadJpeg12MP)->Arg (1)->Arg (6)->Unit (benchmark::kMillisecond);

void BM_ReadJpegExif12MP (benchmark::State& state)
{
    const juce::File& file = photoFile (6);
    const std::string path = file.getFullPathName().toStdString();
    for (auto _ : state)
    {
        // A new reader on each pass, so no state carries over from the previous read.
        JpegExifReader reader;
        reader.readJpegExif (path.c_str(), JpegReadMode::MetadataAnyFile);
        benchmark::DoNotOptimize (reader.info.orientation);
    }
}
BENCHMARK (BM_ReadJpegExif12MP)->Unit (benchmark::kMicrosecond);
} // namespace
