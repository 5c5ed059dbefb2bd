#include "imaging/SketchTone.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/ColorModels.h"
#include "imaging/RecursiveGaussian.h"
#include "imaging/parallel/RowBands.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** One coefficient set of the recursive Gaussian. */
    struct RecursiveCoefficients
    {
        double n[5], m[5], d[5], dCopy[5], causalEdge[5], anticausalEdge[5];

        explicit RecursiveCoefficients (double sigma)
        {
            recursiveGaussianCoefficients (n, m, d, dCopy, causalEdge, anticausalEdge, sigma);
        }
    };

    /** Filters one line of count bytes read with a stride into the same layout of the
        output, causal plus anticausal, clamped to bytes. */
    void filterLine (const RecursiveCoefficients& k, const std::uint8_t* in, std::ptrdiff_t stride, std::uint8_t* out,
                     int count, std::vector<double>& x, std::vector<double>& causal, std::vector<double>& anticausal)
    {
        for (int i = 0; i < count; ++i)
            x[(std::size_t) i] = in[i * stride];

        const double first = x[0], last = x[(std::size_t) count - 1];

        for (int i = 0; i < count; ++i)
        {
            double sum = 0.0;
            for (int t = 0; t < 5; ++t)
            {
                if (i - t >= 0)
                {
                    sum += k.n[t] * x[(std::size_t) (i - t)];
                    if (t > 0)
                        sum -= k.d[t] * causal[(std::size_t) (i - t)];
                }
                else
                {
                    sum += (k.n[t] - k.causalEdge[t]) * first;
                }
            }
            causal[(std::size_t) i] = sum;
        }

        for (int i = count - 1; i >= 0; --i)
        {
            double sum = 0.0;
            for (int t = 1; t < 5; ++t)
            {
                if (i + t < count)
                    sum += k.m[t] * x[(std::size_t) (i + t)] - k.dCopy[t] * anticausal[(std::size_t) (i + t)];
                else
                    sum += (k.m[t] - k.anticausalEdge[t]) * last;
            }
            anticausal[(std::size_t) i] = sum;
        }

        storeClampedSum (causal.data(), anticausal.data(), out, (int) stride, count);
    }

    /** Every line is filtered on its own: the columns go in bands of columns, then the
        rows in bands of rows, each band with its own scratch lines. */
    void recursiveGaussian2D (const RecursiveCoefficients& k, const std::uint8_t* source, std::uint8_t* target,
                              int w, int h)
    {
        const std::size_t longest = (std::size_t) std::max (w, h);
        std::vector<std::uint8_t> vertical ((std::size_t) w * (std::size_t) h);

        runRowBands (w, h, [&] (int firstColumn, int endColumn)
        {
            std::vector<double> x (longest), causal (longest), anticausal (longest);
            for (int col = firstColumn; col < endColumn; ++col)
                filterLine (k, source + col, w, vertical.data() + col, h, x, causal, anticausal);
        });

        runRowBands (h, w, [&] (int firstRow, int endRow)
        {
            std::vector<double> x (longest), causal (longest), anticausal (longest);
            for (int row = firstRow; row < endRow; ++row)
                filterLine (k, vertical.data() + (std::size_t) row * (std::size_t) w, 1,
                            target + (std::size_t) row * (std::size_t) w, w, x, causal, anticausal);
        });
    }

    /** The sigma whose Gaussian of radius r + 1 falls to 1/255 at its edge. */
    double sigmaForRadius (double r)
    {
        return (r + 1.0) / std::sqrt (-2.0 * std::log (1.0 / 255.0));
    }

    constexpr int histogramBins = 2000;

    bool sameSize (int w1, int h1, int w2, int h2) { return w1 == w2 && h1 == h2 && w1 > 0 && h1 > 0; }
}

void recursiveGaussianBytes (const std::uint8_t* source, std::uint8_t* target, int width, int height, double sigma)
{
    if (width <= 0 || height <= 0)
        return;
    recursiveGaussian2D (RecursiveCoefficients (sigma), source, target, width, height);
}

SketchToneLimits sketchToneLimits (const std::uint8_t* fine, const std::uint8_t* coarse, std::size_t count,
                                   float lightShare)
{
    SketchToneLimits limits;

    // Dark limit: the ratio below which a quarter of the dark pixels lie; light limit:
    // the ratio above which the light share of the light pixels lies. Both histograms
    // are counted in one pass over bands of the pixels, the bands' counts then added.
    std::vector<long long> bins (histogramBins, 0), lightBins (histogramBins, 0);
    long long darkCount = 0, lightCount = 0;
    {
        constexpr std::size_t bandPixels = 1 << 16;
        const int bandCount = (int) std::min<std::size_t> ((count + bandPixels - 1) / bandPixels, 64);
        struct Counts { std::vector<long long> dark, light; long long darkCount = 0, lightCount = 0; };
        std::vector<Counts> bands ((std::size_t) std::max (bandCount, 1));
        runRowBands (std::max (bandCount, 1), (int) bandPixels, [&] (int firstBand, int endBand)
        {
            for (int b = firstBand; b < endBand; ++b)
            {
                auto& c = bands[(std::size_t) b];
                c.dark.assign (histogramBins, 0);
                c.light.assign (histogramBins, 0);
                const std::size_t begin = count * (std::size_t) b / bands.size();
                const std::size_t end = count * (std::size_t) (b + 1) / bands.size();
                for (std::size_t i = begin; i < end; ++i)
                    if (coarse[i] != 0)
                    {
                        const double rho = (double) fine[i] / (double) coarse[i];
                        if (rho < 0.75)
                        {
                            ++c.dark[(std::size_t) (rho * 1000.0)];
                            ++c.darkCount;
                        }
                        else if (rho < 2.0)
                        {
                            ++c.light[(std::size_t) (rho * 1000.0)];
                            ++c.lightCount;
                        }
                    }
            }
        }, 1);
        for (const auto& c : bands)
        {
            for (int m = 0; m < histogramBins; ++m)
            {
                bins[(std::size_t) m] += c.dark[(std::size_t) m];
                lightBins[(std::size_t) m] += c.light[(std::size_t) m];
            }
            darkCount += c.darkCount;
            lightCount += c.lightCount;
        }
    }

    if (darkCount != 0)
    {
        limits.darkLimit = 0.0;
        long long cumulative = 0;
        for (int m = 0; m < histogramBins; ++m)
        {
            cumulative += bins[(std::size_t) m];
            if ((double) cumulative / (double) darkCount > 0.25)
            {
                limits.darkLimit = 0.75 - m / 1000.0;
                break;
            }
        }
    }

    const double q = 1.0 - (double) lightShare;
    limits.lightLimit = 0.0;
    if (q != 0.0 && lightCount != 0)
    {
        limits.lightLimit = 1.0;
        long long cumulative = 0;
        for (int m = 0; m < histogramBins; ++m)
        {
            cumulative += lightBins[(std::size_t) m];
            if ((double) cumulative / (double) lightCount > q)
            {
                limits.lightLimit = m / 1000.0 - 0.75;
                break;
            }
        }
    }
    return limits;
}

std::uint8_t sketchToneOf (int fineValue, int coarseValue, const SketchToneLimits& limits)
{
    const double f = fineValue, c = coarseValue;
    if (c <= 2.0)
        return 0;

    const double rho = f / c;
    double t;
    if (rho < 0.75)
    {
        const double dark = limits.darkLimit;
        const double factor = dark == 0.0 ? 0.0 : (dark - std::min (dark, 0.75 - rho)) / dark;
        t = f * factor;
    }
    else
    {
        const double light = limits.lightLimit;
        const double e = light == 0.0 ? 1.0 : std::min (light, rho - 0.75) / light;
        t = 255.0 - (255.0 - f) * (1.0 - e);
    }
    return t > 0.0 ? (std::uint8_t) std::min (t, 255.0) : 0;
}

std::vector<std::uint8_t> sketchToneValues (const std::uint8_t* values, int w, int h, float radius, float detail,
                                            float lightShare)
{
    if (w <= 0 || h <= 0 || values == nullptr)
        return {};

    const std::size_t count = (std::size_t) w * (std::size_t) h;
    std::vector<std::uint8_t> fine (count), coarse (count);

    const double fineRadius = std::max (1.0, 10.0 * (1.0 - (double) detail));
    recursiveGaussianBytes (values, fine.data(), w, h, sigmaForRadius (fineRadius));
    recursiveGaussianBytes (values, coarse.data(), w, h, sigmaForRadius (std::fabs ((double) radius)));

    const SketchToneLimits limits = sketchToneLimits (fine.data(), coarse.data(), count, lightShare);

    std::vector<std::uint8_t> tone (count);
    runRowBands (h, w, [&] (int firstRow, int endRow)
    {
        for (std::size_t i = (std::size_t) firstRow * (std::size_t) w, end = (std::size_t) endRow * (std::size_t) w; i < end; ++i)
            tone[i] = sketchToneOf (fine[i], coarse[i], limits);
    });
    return tone;
}

namespace
{
    std::vector<std::uint8_t> lightnessOf (const SxImageRgbaBytes& image)
    {
        std::vector<std::uint8_t> values ((std::size_t) image.width * (std::size_t) image.height);
        const std::size_t width = (std::size_t) image.width;
        runRowBands (image.height, image.width, [&] (int firstRow, int endRow)
        {
            for (std::size_t i = (std::size_t) firstRow * width, end = (std::size_t) endRow * width; i < end; ++i)
            {
                const std::uint32_t p = image.pixels[i];
                values[i] = (std::uint8_t) std::clamp (rgbLightness (PackedArgb::getRed (p), PackedArgb::getGreen (p),
                                                                     PackedArgb::getBlue (p)), 0, 255);
            }
        });
        return values;
    }

    /** The tone of the source's lightness, or nothing when the target differs in
        size or either image has no pixels. */
    template <typename Target>
    std::vector<std::uint8_t> toneOfLightness (const SxImageRgbaBytes& source, const Target& target, float radius,
                                               float detail, float lightShare)
    {
        if (! sameSize (source.width, source.height, target.width, target.height)
            || source.pixels == nullptr || target.pixels == nullptr)
            return {};

        const auto values = lightnessOf (source);
        return sketchToneValues (values.data(), source.width, source.height, radius, detail, lightShare);
    }
}

void sketchToneFromAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius, float detail,
                          float lightShare)
{
    if (! sameSize (source.width, source.height, target.width, target.height)
        || source.pixels == nullptr || target.pixels == nullptr)
        return;

    const auto tone = sketchToneValues (source.pixels, source.width, source.height, radius, detail, lightShare);
    std::copy (tone.begin(), tone.end(), target.pixels);
}

void sketchToneRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius, float detail,
                     float lightShare)
{
    const auto tone = toneOfLightness (source, target, radius, detail, lightShare);
    for (std::size_t i = 0; i < tone.size(); ++i)
        target.pixels[i] = PackedArgb::fromArgb (PackedArgb::getAlpha (source.pixels[i]), tone[i], tone[i], tone[i]);
}

void sketchToneAlpha (const SxImageRgbaBytes& source, SxImageAlphaByte& target, float radius, float detail,
                      float lightShare)
{
    const auto tone = toneOfLightness (source, target, radius, detail, lightShare);
    std::copy (tone.begin(), tone.end(), target.pixels);
}
