// A stand-in for the program in host mode, for the plug-in's tests. It plays the
// scenario named by VELMORIA_STUB_SCENARIO:
//   apply      read the exchange files, invert the image, return it and apply
//   cancel     end without applying
//   slow       wait a moment, then apply
//   short      return one byte too few
//   oversized  return one row too many
//   hang       wait (until the plug-in ends it)
// It notes what it saw in ".stubReport" beside the exchange files: its argument,
// the product name, the planes, whether an action was replayed and its text.

#include "platform/host/ExchangeFiles.h"
#include "platform/host/HostFolders.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace ExchangeFiles;

namespace
{
    std::string inProfile (const char* name)
    {
        return HostFolders::join (HostFolders::profileFolder(), name);
    }

    void invert (std::vector<uint8_t>& pixels, const ImageDescription& d)
    {
        const int sample = d.bytesPerSample();
        for (int y = 0; y < d.height(); ++y)
        {
            uint8_t* row = pixels.data() + (size_t) y * (size_t) d.rowBytes;
            for (int64_t i = 0; i < d.rowContentBytes(); i += sample)
            {
                if (sample == 1)
                    row[i] = (uint8_t) (255 - row[i]);
                else
                {
                    const int v = 32768 - (row[i] | (row[i + 1] << 8));
                    row[i] = (uint8_t) v;
                    row[i + 1] = (uint8_t) (v >> 8);
                }
            }
        }
    }
}

int main (int argc, char** argv)
{
    const char* env = std::getenv ("VELMORIA_STUB_SCENARIO");
    const std::string scenario = env != nullptr ? env : "apply";

    if (! fileExists (inProfile (kFlagFileName)) || ! fileExists (inProfile (kImageFileName)))
        return kExitCodeFilesMissing;

    OutgoingImage image;
    std::string error;
    std::FILE* in = std::fopen (inProfile (kImageFileName).c_str(), "rb");
    const bool read = in != nullptr && readOutgoingImage (in, image, error);
    if (in != nullptr)
        std::fclose (in);
    if (! read)
        return 3;

    std::string replayed;
    const bool isReplay = ! image.actionText.empty();
    if (isReplay)
        readActionDataFile (inProfile (kActionDataFileName), replayed);

    if (std::FILE* report = std::fopen (inProfile (".stubReport").c_str(), "wb"))
    {
        std::fprintf (report, "argument=[%s]\nproduct=%s\nplanes=%d\nreplay=%d\naction=%s\n",
                      argc > 1 ? argv[1] : "", image.productName.c_str(), image.description.planes(),
                      isReplay ? 1 : 0, replayed.c_str());
        std::fclose (report);
    }

    if (scenario == "cancel")
        return 0;
    if (scenario == "hang")
    {
        std::this_thread::sleep_for (std::chrono::seconds (30));
        return 0;
    }
    if (scenario == "slow")
        std::this_thread::sleep_for (std::chrono::milliseconds (700));

    invert (image.pixels, image.description);
    if (scenario == "short")
        image.pixels.pop_back();
    else if (scenario == "oversized")
        image.pixels.resize (image.pixels.size() + (size_t) image.description.rowBytes, 7);

    const std::string settings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actionData>\n"
                                 "  <EffectName>Impressionism</EffectName>\n</actionData>\n";
    removeFile (inProfile (kDataFileName));
    std::FILE* out = std::fopen (inProfile (kImageFileName).c_str(), "w+b");
    if (out == nullptr)
        return 4;
    const bool written = writeReturnedImage (out, "Velmoria Studio", { settings.c_str(), settings.size() + 1 },
                                             { image.pixels.data(), image.pixels.size() });
    if (std::fclose (out) != 0 || ! written)
        return 5;
    removeFile (inProfile (kDataFileName));
    return writeMarkerFile (inProfile (kDataFileName)) ? 0 : 6;
}
