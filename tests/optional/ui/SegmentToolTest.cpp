// The segment tool driven by synthetic pointer input on a canvas: what each
// gesture does to the owner's segment list, the selection and the reports (a table
// of gestures), the keys, the overlay's hidden state, and a picture of the overlay.

#include "CanvasToolBench.h"

#include "optional/ui/drawtools/SxSegmentTool.h"

namespace
{
    using P = juce::Point<float>;

    struct SegmentOwner : public SxSegmentToolCallback
    {
        std::vector<SxSegment>& getSegments() override  { return segments; }
        void segmentChanged (int index) override        { log.add ("changed " + juce::String (index)); }
        void segmentSelected (int index) override       { log.add ("selected " + juce::String (index)); }

        std::vector<SxSegment> segments;
        juce::StringArray log;
    };

    SxSegment seg (float x1, float y1, float x2, float y2)
    {
        SxSegment s ({ x1, y1, 1.0f, 0, 0, 0 }, { x2, y2, 1.0f, 0, 0, 0 });
        return s;
    }

    juce::String describe (const std::vector<SxSegment>& list)
    {
        juce::StringArray parts;
        for (const auto& s : list)
            parts.add (juce::String::formatted ("%g,%g-%g,%g", s.mPt1.x, s.mPt1.y, s.mPt2.x, s.mPt2.y));
        return parts.joinIntoString (" ");
    }

    /** Image coordinates (view = image at zoom 1). The selected segment is
        (100,100)-(300,100); a second one lies at (100,250)-(300,250). */
    struct GestureCase
    {
        const char* what;
        float zoom;
        int selected;
        std::vector<P> path;
        const char* segmentsAfter;      // the ends; a press on empty canvas refreshes every
                                        // segment, nudging axis-parallel ones by 0.01
        int selectedAfter;
        const char* reports;
        bool hiddenAfter;
    };
}

class SegmentTool : public ::testing::Test
{
protected:
    CanvasToolBench bench;
    SegmentOwner owner;
    SxSegmentTool tool { "segmentTool", {}, {}, {}, &owner };

    void SetUp() override
    {
        owner.segments = { seg (100, 100, 300, 100), seg (100, 250, 300, 250) };
        bench.makeCurrent (tool);
    }
};

TEST_F (SegmentTool, GesturesGiveTheStoredSegments)
{
    const GestureCase cases[] = {
        { "short drag on empty canvas makes nothing and hides", 1, 0, { { 400, 350 }, { 405, 352 }, { 408, 356 } },
          "100,100-300,100.01 100,250-300,250.01", 0, "", true },
        { "long drag on empty canvas draws a segment to the release", 1, 0, { { 400, 330 }, { 405, 335 }, { 420, 350 }, { 460, 380 } },
          "100,100-300,100.01 100,250-300,250.01 400,330-460,380", 2, "changed 2", false },
        { "first end follows the pointer", 1, 0, { { 110, 105 }, { 130, 120 }, { 150, 160 } },
          "150,160-300,100 100,250-300,250", 0, "changed 0", false },
        { "second end follows the pointer", 1, 0, { { 290, 90 }, { 320, 60 } },
          "100,100-320,60 100,250-300,250", 0, "changed 0", false },
        { "whole segment moved from its middle", 1, 0, { { 200, 110 }, { 220, 120 }, { 240, 140 } },
          "140,130-340,130.01 100,250-300,250", 0, "changed 0", false },
        { "whole segment moved from its body (beyond the handles)", 1, 0, { { 150, 120 }, { 160, 150 } },
          "110,130-310,130.01 100,250-300,250", 0, "changed 0", false },
        { "a move released within 5 pixels is not reported", 1, 0, { { 200, 100 }, { 203, 103 } },
          "103,103-303,103.01 100,250-300,250", 0, "", false },
        { "a press near another segment picks it", 1, 0, { { 180, 260 }, { 200, 280 } },
          "100,100-300,100.01 100,250-300,250.01", 1, "selected 1", false },
        { "the close button deletes the selected segment", 1, 0, { { 200, 72 } },
          "100,250-300,250", 0, "selected 0 changed 0", false },
        { "the close button's hit box reaches 3 pixels beyond it", 1, 0, { { 213, 72 } },
          "100,250-300,250", 0, "selected 0 changed 0", false },
        { "just outside the hit box: no delete (the body is 28 away)", 1, 0, { { 214, 72 } },
          "100,100-300,100.01 100,250-300,250.01", 0, "", true },
        { "zoom 2: an end is picked within 12.5 image pixels", 2, 0, { { 112, 100 }, { 112, 40 } },
          "112,40-300,100 100,250-300,250", 0, "changed 0", false },
        { "zoom 2: 13 pixels from the end the body is still picked", 2, 0, { { 87, 100 }, { 87, 120 } },
          "100,120-300,120.01 100,250-300,250", 0, "changed 0", false },
        { "no selection: a press on a segment picks it, no move", 1, -1, { { 150, 100 }, { 170, 130 } },
          "100,100-300,100.01 100,250-300,250", 0, "selected 0", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        owner.segments = { seg (100, 100, 300, 100), seg (100, 250, 300, 250) };
        owner.log.clear();
        tool.selectedIndex = c.selected;
        tool.overlayHidden = false;
        bench.setZoom (c.zoom);

        bench.gesture (c.path);

        EXPECT_EQ (describe (owner.segments), juce::String (c.segmentsAfter));
        EXPECT_EQ (tool.selectedIndex, c.selectedAfter);
        EXPECT_EQ (owner.log.joinIntoString (" "), juce::String (c.reports));
        EXPECT_EQ (tool.overlayHidden, c.hiddenAfter);
    }
}

// A hidden overlay: the next press only records and the release shows it again;
// with allowHiding clear it stays drawn throughout.
TEST_F (SegmentTool, ClickOnEmptyCanvasTogglesTheOverlay)
{
    tool.allowHiding = true;
    const auto clean = bench.screenshot ("segment_tool_none");
    bench.gesture ({ { 450, 350 } });
    EXPECT_TRUE (tool.overlayHidden);

    const auto hidden = bench.screenshot ("segment_tool_hidden");
    const auto at = bench.toView ({ 200, 250 });
    EXPECT_EQ (hidden.getPixelAt ((int) at.x, (int) at.y), juce::Colour (0xff808080));
    const auto closeAt = bench.toView ({ 200, 72 });

    // A press on the segment while hidden does nothing but clear the flag (the
    // search on the first click refreshed both segments: the 0.01 nudges).
    bench.gesture ({ { 100, 100 }, { 160, 160 } });
    EXPECT_FALSE (tool.overlayHidden);
    EXPECT_EQ (describe (owner.segments), "100,100-300,100.01 100,250-300,250.01");
    EXPECT_TRUE (owner.log.isEmpty());
    // ... and, released in the mode of an empty press, it keeps the dragging state
    // that hides the close button until the next press.
    bench.gesture ({ { 450, 350 } });
    bench.gesture ({ { 450, 350 } });
    EXPECT_FALSE (tool.overlayHidden);

    const auto shown = bench.screenshot ("segment_tool_selected");
    EXPECT_NE (shown.getPixelAt ((int) at.x, (int) at.y), juce::Colour (0xff808080));
    EXPECT_NE (shown.getPixelAt ((int) closeAt.x, (int) closeAt.y), juce::Colour (0xff808080));
    juce::ignoreUnused (clean);

    tool.allowHiding = false;
    bench.gesture ({ { 450, 350 } });
    EXPECT_TRUE (tool.overlayHidden);
    const auto stillShown = bench.screenshot ("segment_tool_hidden_not_allowed");
    EXPECT_NE (stillShown.getPixelAt ((int) at.x, (int) at.y), juce::Colour (0xff808080));
}

TEST_F (SegmentTool, DeleteKeysAndOperations)
{
    // Delete and Backspace erase the selected segment and never consume the key.
    EXPECT_FALSE (tool.toolKeyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (describe (owner.segments), "100,250-300,250");
    EXPECT_EQ (owner.log.joinIntoString (" "), "selected 0 changed 0");

    EXPECT_FALSE (tool.toolKeyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_TRUE (owner.segments.empty());
    EXPECT_EQ (tool.selectedIndex, -1);

    // With nothing selected a key does nothing.
    owner.log.clear();
    EXPECT_FALSE (tool.toolKeyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_TRUE (owner.log.isEmpty());

    // addSegment selects the new one without a selection report.
    tool.addSegment ({ 10, 10 }, { 50, 60 });
    tool.addSegment ({ 70, 10 }, { 90, 60 });
    EXPECT_EQ (tool.selectedIndex, 1);
    EXPECT_EQ (owner.log.joinIntoString (" "), "changed 0 changed 1");

    // deleteSelectedSegment falls back to the last one, also without a report.
    owner.log.clear();
    tool.selectedIndex = 0;
    tool.deleteSelectedSegment();
    EXPECT_EQ (describe (owner.segments), "70,10-90,60");
    EXPECT_EQ (owner.log.joinIntoString (" "), "changed 0");

    // Selecting the tool brings a selection past the end back inside.
    tool.selectedIndex = 7;
    tool.setSelected (true);
    EXPECT_EQ (tool.selectedIndex, 0);
}
