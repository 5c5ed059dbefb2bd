#include "content/BrushSheetDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// A round dab of a brush pressed and turned a little shows its bristles' tracks as
// arcs about the centre. Tracks that run all the way round at one radius close into
// rings: the dab reads as a target, and at 100 % a painting of such dabs is full of
// faint rings. Measured on the tone inside each dab: the share of its variance that
// the distance from the centre alone explains (near 1 for rings, small for straight
// streaks and for arcs that end and start again at other radii).
TEST (ContentDrawing, TurnedRoundDabsDrawArcsNotClosedRings)
{
    BrushSheetSpec spec;
    spec.name = "Dabs";
    spec.width = 1024;
    spec.height = 1024;
    spec.cellWidth = 128;
    spec.cellHeight = 128;
    StrokeLook dab;
    dab.shape = StrokeShape::dab;
    dab.bristles = 26.0f;
    dab.streaks = 0.6f;
    dab.dryBrush = 0.0f;   // no dry breaks: the tone is the bristles' alone
    dab.bend = 0.0f;
    dab.edgeRough = 0.0f;
    dab.minLength = 1.0f;
    dab.width = 0.9f;
    spec.looks = { dab };
    spec.seed = 206;

    const auto sheet = BrushSheetDrawing::drawSheet (spec);
    ASSERT_EQ (sheet.frames.size(), 64u);

    double worst = 0.0;
    int measured = 0;
    for (const auto& f : sheet.frames)
    {
        // The tone between a quarter and 0.85 of the radius, binned by whole pixels of radius.
        const double cx = f.width * 0.5, cy = f.height * 0.5, radius = 0.5 * std::min (f.width, f.height) * dab.width;
        std::vector<double> sum ((size_t) radius + 2, 0.0), count ((size_t) radius + 2, 0.0);
        std::vector<std::pair<int, double>> samples;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
            {
                const double d = std::hypot (x + 0.5 - cx, y + 0.5 - cy);
                const auto* px = sheet.colour.pixel (f.x + x, f.y + y);
                if (d < 0.25 * radius || d > 0.85 * radius || px[3] < 200)
                    continue;
                const int bin = (int) d;
                sum[(size_t) bin] += px[0];
                count[(size_t) bin] += 1.0;
                samples.emplace_back (bin, (double) px[0]);
            }
        if (samples.size() < 500)
            continue;
        double mean = 0.0;
        for (const auto& s : samples)
            mean += s.second;
        mean /= (double) samples.size();
        double total = 0.0, explained = 0.0;
        for (const auto& s : samples)
        {
            const double binMean = sum[(size_t) s.first] / count[(size_t) s.first];
            total += (s.second - mean) * (s.second - mean);
            explained += (binMean - mean) * (binMean - mean);
        }
        if (total <= 0.0)
            continue;
        worst = std::max (worst, explained / total);
        ++measured;
    }
    ASSERT_GT (measured, 48) << "too few dabs to measure";
    EXPECT_LT (worst, 0.25) << "a dab's tone follows the distance from its centre: closed rings";
}
