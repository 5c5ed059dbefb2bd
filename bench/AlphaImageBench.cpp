// Scaling a 12-megapixel one-channel image.

#include "core/raster/SxImageAlphaByte.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr int kAlphaWidth = 4000, kAlphaHeight = 3000;

    /** A 12 MP mask with varied values, made once. */
    const SxImageAlphaByte& alphaPhoto()
    {
        static SxRef<SxImageAlphaByte> image;
        if (image == nullptr)
        {
            image = SxRef<SxImageAlphaByte> (SxImageAlphaByte::createBlank (kAlphaWidth, kAlphaHeight));
            std::uint32_t s = 777u;
            for (std::size_t i = 0; i < image->getPixelCount(); ++i)
            {
                s = s * 1664525u + 1013904223u;
                image->pixels[i] = (std::uint8_t) (s >> 24);
            }
        }
        return *image;
    }

    /** Arg: the drawScaled mode; draws the whole mask into one of 5/4 its size. */
    void BM_AlphaDrawScaledUp (benchmark::State& state)
    {
        const int mode = (int) state.range (0);
        SxRef<SxImageAlphaByte> target (SxImageAlphaByte::createBlank (kAlphaWidth * 5 / 4, kAlphaHeight * 5 / 4));
        for (auto _ : state)
        {
            target->drawScaled (alphaPhoto(), alphaPhoto().getPixelRect(), target->getPixelRect(), mode);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed (state.iterations() * (int64_t) target->width * target->height);
    }
}

BENCHMARK (BM_AlphaDrawScaledUp)->Arg (1)->Unit (benchmark::kMillisecond);
