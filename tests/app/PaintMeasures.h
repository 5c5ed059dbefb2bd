#pragma once

// Measures of a painting against its photo, shared by the painting checks of
// scripts/paint_check.sh and the shell's tests.
//   specks: in regions that are flat and dark in the photo, the share of painting
//           pixels far brighter than the photo's local mean;
//   colour: the mean CIE Lab difference (1976) of photo and painting, both reduced
//           to 1/n of their size by area averaging;
//   holes:  at 1/4 of the size, inside the photo's bright regions (away from their
//           edges, where strokes of the dark side may reach over), the share of
//           painting pixels far darker than the photo (a dark ground showing between
//           strokes).
// Colours with alpha are taken as seen over white.

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace paintmeasures
{
    /** Half the side of the window of the photo's local mean and spread. */
    constexpr int kWindowRadius = 8;
    /** A window is dark below this mean luma (0..255). */
    constexpr double kDarkMean = 40.0;
    /** A window is flat below this standard deviation of luma. */
    constexpr double kFlatSpread = 6.0;
    /** A painting pixel is a speck when its luma exceeds the local mean by this much. */
    constexpr double kSpeckRise = 64.0;

    inline std::array<double, 3> overWhite (std::uint32_t w)
    {
        const double a = PackedArgb::getAlpha (w) / 255.0;
        return { PackedArgb::getRed (w) * a + 255.0 * (1.0 - a), PackedArgb::getGreen (w) * a + 255.0 * (1.0 - a),
                 PackedArgb::getBlue (w) * a + 255.0 * (1.0 - a) };
    }

    inline double lumaOf (std::uint32_t w)
    {
        const auto c = overWhite (w);
        return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    }

    struct SpeckMeasure
    {
        double share = 0.0;             ///< specks / flat dark pixels (0 when there are none)
        long long flatDarkPixels = 0;   ///< pixels whose window is flat and dark in the photo
        long long specks = 0;           ///< of those, painting pixels far brighter than the window's mean
    };

    /** The specks of the painting over the photo's flat dark regions (images of one size). */
    inline SpeckMeasure measureSpecks (const SxImageRgbaBytes& photo, const SxImageRgbaBytes& painting)
    {
        SpeckMeasure m;
        const int w = photo.width, h = photo.height;
        if (w < 1 || h < 1 || painting.width != w || painting.height != h)
            return m;
        // Summed-area tables of luma and its square.
        std::vector<double> sum ((size_t) (w + 1) * (size_t) (h + 1), 0.0), sq (sum.size(), 0.0);
        const auto at = [w] (int x, int y) { return (size_t) y * (size_t) (w + 1) + (size_t) x; };
        for (int y = 0; y < h; ++y)
        {
            double row = 0.0, rowSq = 0.0;
            for (int x = 0; x < w; ++x)
            {
                const double l = lumaOf (photo.getPixel (x, y));
                row += l;
                rowSq += l * l;
                sum[at (x + 1, y + 1)] = sum[at (x + 1, y)] + row;
                sq[at (x + 1, y + 1)] = sq[at (x + 1, y)] + rowSq;
            }
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const int x0 = std::max (0, x - kWindowRadius), x1 = std::min (w, x + kWindowRadius + 1);
                const int y0 = std::max (0, y - kWindowRadius), y1 = std::min (h, y + kWindowRadius + 1);
                const double n = (double) (x1 - x0) * (double) (y1 - y0);
                const double s = sum[at (x1, y1)] - sum[at (x0, y1)] - sum[at (x1, y0)] + sum[at (x0, y0)];
                const double s2 = sq[at (x1, y1)] - sq[at (x0, y1)] - sq[at (x1, y0)] + sq[at (x0, y0)];
                const double mean = s / n;
                const double spread = std::sqrt (std::max (0.0, s2 / n - mean * mean));
                if (mean >= kDarkMean || spread >= kFlatSpread)
                    continue;
                ++m.flatDarkPixels;
                if (lumaOf (painting.getPixel (x, y)) > mean + kSpeckRise)
                    ++m.specks;
            }
        m.share = m.flatDarkPixels > 0 ? (double) m.specks / (double) m.flatDarkPixels : 0.0;
        return m;
    }

    /** CIE Lab (D65) of an sRGB colour with channels 0..255. */
    inline std::array<double, 3> labOf (const std::array<double, 3>& rgb)
    {
        const auto linear = [] (double c)
        {
            c /= 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
        };
        const double r = linear (rgb[0]), g = linear (rgb[1]), b = linear (rgb[2]);
        const double X = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
        const double Y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const double Z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
        const auto f = [] (double t) { return t > 0.008856 ? std::cbrt (t) : 7.787 * t + 16.0 / 116.0; };
        return { 116.0 * f (Y) - 16.0, 500.0 * (f (X) - f (Y)), 200.0 * (f (Y) - f (Z)) };
    }

    /** The image reduced to (width / factor) x (height / factor) (at least 1 x 1) by
        area averaging of the colours over white. */
    inline std::vector<std::array<double, 3>> reduced (const SxImageRgbaBytes& image, int factor, int& rw, int& rh)
    {
        rw = std::max (1, image.width / factor);
        rh = std::max (1, image.height / factor);
        std::vector<std::array<double, 3>> out ((size_t) rw * (size_t) rh, { 0.0, 0.0, 0.0 });
        std::vector<double> counts (out.size(), 0.0);
        for (int y = 0; y < image.height; ++y)
        {
            const int ry = std::min (rh - 1, (int) ((long long) y * rh / image.height));
            for (int x = 0; x < image.width; ++x)
            {
                const int rx = std::min (rw - 1, (int) ((long long) x * rw / image.width));
                const auto c = overWhite (image.getPixel (x, y));
                auto& o = out[(size_t) ry * (size_t) rw + (size_t) rx];
                for (int k = 0; k < 3; ++k)
                    o[(size_t) k] += c[(size_t) k];
                counts[(size_t) ry * (size_t) rw + (size_t) rx] += 1.0;
            }
        }
        for (size_t i = 0; i < out.size(); ++i)
            for (auto& c : out[i])
                c /= std::max (1.0, counts[i]);
        return out;
    }

    /** A reduced photo pixel lies in a bright region when every pixel of its window has
        at least this luma (0..255). */
    constexpr double kBrightLuma = 150.0;
    /** Half the side of that window, in reduced pixels (8 pixels at full size). */
    constexpr int kBrightWindowRadius = 2;
    /** A painting pixel over a bright one is a hole below this share of the photo's luma. */
    constexpr double kHoleShare = 0.55;
    /** The reduction of the holes measure: holes of a few pixels at full size still count. */
    constexpr int kHoleReduction = 4;

    struct HoleMeasure
    {
        double share = 0.0;              ///< holes / bright pixels (0 when there are none)
        long long brightPixels = 0;      ///< reduced pixels where the photo is bright
        long long holes = 0;             ///< of those, painting pixels far darker than the photo
    };

    /** The dark holes of the painting over the photo's bright parts (images of one size). */
    inline HoleMeasure measureHoles (const SxImageRgbaBytes& photo, const SxImageRgbaBytes& painting)
    {
        HoleMeasure m;
        if (photo.width != painting.width || photo.height != painting.height || photo.width < 1 || photo.height < 1)
            return m;
        int w = 0, h = 0;
        const auto a = reduced (photo, kHoleReduction, w, h);
        const auto b = reduced (painting, kHoleReduction, w, h);
        const auto luma = [] (const std::array<double, 3>& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; };
        std::vector<double> photoLuma (a.size());
        for (size_t i = 0; i < a.size(); ++i)
            photoLuma[i] = luma (a[i]);
        // The darkest photo pixel of each window: rows first, then columns.
        std::vector<double> rowMin (a.size()), windowMin (a.size());
        const int r = kBrightWindowRadius;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                double v = 255.0;
                for (int k = std::max (0, x - r); k <= std::min (w - 1, x + r); ++k)
                    v = std::min (v, photoLuma[(size_t) y * (size_t) w + (size_t) k]);
                rowMin[(size_t) y * (size_t) w + (size_t) x] = v;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                double v = 255.0;
                for (int k = std::max (0, y - r); k <= std::min (h - 1, y + r); ++k)
                    v = std::min (v, rowMin[(size_t) k * (size_t) w + (size_t) x]);
                windowMin[(size_t) y * (size_t) w + (size_t) x] = v;
            }
        for (size_t i = 0; i < a.size(); ++i)
        {
            if (windowMin[i] < kBrightLuma)
                continue;
            ++m.brightPixels;
            if (luma (b[i]) < photoLuma[i] * kHoleShare)
                ++m.holes;
        }
        m.share = m.brightPixels > 0 ? (double) m.holes / (double) m.brightPixels : 0.0;
        return m;
    }

    /** The mean Lab difference of the two images (of one size) reduced to 1/factor. */
    inline double meanReducedLabDifference (const SxImageRgbaBytes& photo, const SxImageRgbaBytes& painting, int factor)
    {
        if (photo.width != painting.width || photo.height != painting.height || photo.width < 1 || photo.height < 1)
            return 1.0e9;
        int w = 0, h = 0;
        const auto a = reduced (photo, factor, w, h);
        const auto b = reduced (painting, factor, w, h);
        double total = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            const auto p = labOf (a[i]), q = labOf (b[i]);
            total += std::sqrt ((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
        }
        return total / (double) a.size();
    }
}
