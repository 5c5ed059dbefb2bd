#include "content/BrushSheetDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>

// Round dabs drawn in the elongated marks' long frames: the frame spans the cell's
// length, the dab stays round, as wide as the frame is thick, in the frame's middle.
TEST (ContentDrawing, RoundMarksInLongFramesStayRoundAndCentred)
{
    BrushSheetSpec spec;
    spec.name = "Round";
    spec.width = 128;
    spec.height = 256;
    spec.cellWidth = 128;
    spec.cellHeight = 64;   // lying: 128 long, 64 thick
    StrokeLook dab;
    dab.shape = StrokeShape::dab;
    dab.minLength = 1.0f;
    dab.edgeRough = 0.0f;
    spec.looks = { dab };
    spec.seed = 3;
    spec.roundMarksInLongFrames = true;

    const auto sheet = BrushSheetDrawing::drawSheet (spec);
    ASSERT_EQ (sheet.frames.size(), 4u);
    for (const auto& f : sheet.frames)
    {
        EXPECT_EQ (f.width, 128 - 2 * spec.margin);
        EXPECT_EQ (f.height, 64 - 2 * spec.margin);

        // The painted extent along and across the frame.
        int left = f.width, right = -1, top = f.height, bottom = -1;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (sheet.colour.pixel (f.x + x, f.y + y)[3] > 0)
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                }
        ASSERT_GE (right, left);
        const int along = right - left + 1, across = bottom - top + 1;
        EXPECT_NEAR (along, across, 3) << "the dab is no longer round";
        EXPECT_GT (across, f.height / 2);
        EXPECT_NEAR ((left + right) * 0.5, f.width * 0.5, 3.0) << "the dab is off the frame's middle";
    }

    // Without the setting a round mark keeps its frame fitted round it.
    spec.roundMarksInLongFrames = false;
    const auto fitted = BrushSheetDrawing::drawSheet (spec);
    ASSERT_EQ (fitted.frames.size(), 4u);
    EXPECT_EQ (fitted.frames[0].width, fitted.frames[0].height);
}
