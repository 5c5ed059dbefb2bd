// The point-list line tool on a canvas: the points a drag collects (one image pixel
// apart, short steps accumulating), the one report of each release, the pinch that
// suppresses it, the live-render requests, and a picture of the line being drawn.

#include "CanvasToolBench.h"

#include "optional/ui/drawtools/SxPointListLineTool.h"

namespace
{
    using P = juce::Point<float>;

    struct LineOwner : public SxPointListLineToolCallback
    {
        void pointClicked (StrokePoint p, std::uint8_t tag) override
        {
            log.add (juce::String::formatted ("click %g,%g tag %d", p.x, p.y, (int) tag));
        }
        void lineFinished (std::vector<StrokePoint> points, std::uint8_t tag) override
        {
            log.add (juce::String::formatted ("line of %d tag %d", (int) points.size(), (int) tag));
            line = std::move (points);
        }
        juce::StringArray log;
        std::vector<StrokePoint> line;
    };

    juce::String describe (const std::vector<StrokePoint>& points)
    {
        juce::StringArray parts;
        for (const auto& p : points)
            parts.add (juce::String::formatted ("%g,%g", p.x, p.y));
        return parts.joinIntoString (" ");
    }
}

class PointListLineTool : public ::testing::Test
{
protected:
    CanvasToolBench bench;
    LineOwner owner;
    SxPointListLineTool tool { "lineTool", {}, {}, {}, 7 };

    void SetUp() override
    {
        tool.callback = &owner;
        bench.makeCurrent (tool);
    }
};

// At zoom 2 a view pixel is half an image pixel: the steps of the table.
TEST_F (PointListLineTool, DragStepsGiveThePointList)
{
    bench.setZoom (2.0f);
    struct Case { const char* what; P to; const char* points; P last; };
    const Case steps[] = {
        { "a step of 3.5 adds points 1, 2 and 3 pixels on", { 103.5f, 100 }, "100,100 101,100 102,100 103,100", { 103.5f, 100 } },
        { "a step under a pixel adds nothing", { 104, 100 }, "100,100 101,100 102,100 103,100", { 103.5f, 100 } },
        { "the short steps add up to a pixel", { 104.5f, 100 }, "100,100 101,100 102,100 103,100 104.5,100", { 104.5f, 100 } },
        { "a diagonal step of 5 adds five points", { 107.5f, 104 }, "100,100 101,100 102,100 103,100 104.5,100 105.1,100.8 105.7,101.6 106.3,102.4 106.9,103.2 107.5,104", { 107.5f, 104 } },
    };

    bench.press ({ 100, 100 });
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        bench.dragTo (s.to);
        EXPECT_EQ (describe (tool.getPoints()), juce::String (s.points));
    }
    EXPECT_TRUE (tool.isStrokeInProgress());
    EXPECT_EQ (tool.getDirtyRect(), PixelRect (100, 100, 107, 104));

    // The release point ends the list; the report is the line resampled at 10.
    bench.release ({ 130, 104 });
    EXPECT_EQ (tool.getPoints().back().x, 130.0f);
    EXPECT_EQ (owner.log.joinIntoString (" | "), "line of 5 tag 7");
    ASSERT_EQ (owner.line.size(), 5u);   // about 31 pixels of path
    EXPECT_EQ (owner.line.front().x, 100.0f);
    EXPECT_EQ (owner.line.back().x, 130.0f);
    for (size_t i = 1; i < owner.line.size(); ++i)
        EXPECT_LE (juce::Point<float> (owner.line[i].x, owner.line[i].y)
                       .getDistanceFrom ({ owner.line[i - 1].x, owner.line[i - 1].y }), 10.0f + 1.0e-3f);
    EXPECT_FALSE (tool.isStrokeInProgress());
}

TEST_F (PointListLineTool, EachReleaseReportsOnce)
{
    struct Case { const char* what; std::vector<P> path; bool secondFinger; const char* report; };
    const Case cases[] = {
        { "a click reports the point only", { { 40, 50 } }, false, "click 40,50 tag 7" },
        { "a drag reports the line only", { { 40, 50 }, { 60, 50 }, { 80, 50 } }, false, "line of 5 tag 7" },
        { "a second pointer turns it into a pinch: no report", { { 40, 50 }, { 60, 50 } }, true, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        owner.log.clear();
        bench.press (c.path.front());
        for (size_t i = 1; i < c.path.size(); ++i)
            bench.dragTo (c.path[i]);
        if (c.secondFinger)
            bench.press (c.path.back());     // the view counts a second pressed pointer
        bench.release (c.path.back());
        EXPECT_EQ (owner.log.joinIntoString (" | "), juce::String (c.report));
    }

    // Without a callback a release reports nothing and does no harm.
    tool.callback = nullptr;
    bench.gesture ({ { 10, 10 }, { 30, 30 } });
}

TEST_F (PointListLineTool, RenderLiveAsksForTheTouchedArea)
{
    tool.renderLive = true;
    bench.press ({ 200, 150 });
    bench.dragTo ({ 205.0f, 160.0f });
    bench.dragTo ({ 205.0f, 160.0f });
    ASSERT_EQ (bench.renders.size(), 3u);
    EXPECT_EQ (bench.renders[0], PixelRect (200, 150, 200, 150));
    EXPECT_EQ (bench.renders[1], PixelRect (200, 150, 205, 160));
    EXPECT_EQ (bench.renders[2], PixelRect (205, 160, 205, 160));
    bench.release ({ 205.0f, 160.0f });
    EXPECT_EQ (bench.renders.size(), 3u);
}

// The line as it is drawn: grey and white strokes with rings at both ends, built
// piece by piece across repaints.
TEST_F (PointListLineTool, OverlayWhileDrawing)
{
    bench.press ({ 80, 300 });
    for (int i = 1; i <= 24; ++i)
    {
        const float t = (float) i / 24.0f;
        bench.dragTo ({ 80.0f + 400.0f * t, 300.0f - 220.0f * std::sin (t * 3.14159f) });
        if (i % 6 == 0)
            bench.screenshot ("point_list_line_tool");
    }
    const auto shot = bench.screenshot ("point_list_line_tool");
    const auto start = bench.toView ({ 80, 300 });
    const auto middle = bench.toView ({ 280, 80 });
    EXPECT_NE (shot.getPixelAt ((int) start.x + 5, (int) start.y), juce::Colour (0xff808080));   // the ring
    EXPECT_NE (shot.getPixelAt ((int) middle.x, (int) middle.y), juce::Colour (0xff808080));     // the line
    bench.release ({ 480, 300 });
    const auto after = bench.screenshot ("point_list_line_tool_released");
    EXPECT_EQ (after.getPixelAt ((int) middle.x, (int) middle.y), juce::Colour (0xff808080));
}
