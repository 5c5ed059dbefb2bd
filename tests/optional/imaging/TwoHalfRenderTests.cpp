/*
 * Checks a layer that is painted as a top and a bottom half on two threads and then joined.
 * HalvedLayer copies the image below into its target, and each half fills its own work image from
 * a view of its rows plus any overlap past the seam, noting in its own HalfCall what it was given.
 * The row mean shows whether the seam can be seen, the stamp shows which half a row came from, and
 * a throwing half shows what a failure leaves behind. The target must be prepared before either
 * half runs, because the bottom half reads its height.
 */
#include "optional/imaging/splitrender/TwoHalfRenderLayer.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstring>
#include <stdexcept>

namespace
{
    /** Row y of the output is the mean of rows y - 1 .. y + 1 of the source, clamped to
        the source's rows: a filter whose seams show unless each half sees a row beyond it. */
    void meanOfThreeRows (SxImageRgbaBytes& out, const SxImageRgbaBytes& source)
    {
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
            {
                std::uint32_t word = 0;
                for (int shift = 0; shift < 32; shift += 8)
                {
                    int sum = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                    {
                        // At the cut edge of a view the clamp repeats the edge row where the whole
                        // picture has another one, so that row comes out wrong. One overlap row is
                        // enough to keep this out of the result, as the wrong row is then one that
                        // gets dropped.
                        const int row = juce::jlimit (0, source.height - 1, y + dy);
                        sum += (int) ((source.pixels[(size_t) row * (size_t) source.width + (size_t) x] >> shift) & 0xffu);
                    }
                    // Three bytes sum to at most 765, and 765 / 3 is 255, so no channel spills
                    // into the next one.
                    word |= (std::uint32_t) (sum / 3) << shift;
                }
                out.pixels[(size_t) y * (size_t) out.width + (size_t) x] = word;
            }
    }

    /** A varied picture: every row and column differs. */
    SxRef<SxImageRgbaBytes> makePicture (int w, int h)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        // Alpha varies too, from 196 to 255, so the byte comparisons cover all four channels.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel (PackedArgb::fromArgb ((std::uint8_t) (255 - (x * 3 + y) % 60),
                                                       (std::uint8_t) ((x * 37 + y * 11) % 256),
                                                       (std::uint8_t) ((y * 53 + x * x) % 256),
                                                       (std::uint8_t) ((x ^ y) * 7 % 256)), x, y);
        return image;
    }

    /** What one half was handed and where it ran. */
    struct HalfCall
    {
        // -1 stays when the half never reached renderHalf, which tells it from a half that ran
        // with 0 rows.
        int workRows = -1, viewRows = -1;
        bool workStartedAsView = false;   ///< the work image held the view's pixels
        juce::String threadName;
    };

    /** A layer rendered in two halves over a copy of the image below: either the
        three-row mean, or a stamp that writes which half and which row of the target
        each work row is. */
    class HalvedLayer : public TwoHalfRenderLayer
    {
    public:
        // With throwInBottom the top half still stamps its rows, so a write-back after the failure
        // would change the target.
        enum class Paint { rowMean, stamp, throwInBottom };

        explicit HalvedLayer (Paint paintWith, float overlapRows) : paint (paintWith), overlap (overlapRows) {}

        void render (const RenderRequest& request) override          { renderLayerInTwoHalves (*this, request); }
        void prepareHalfRender (const RenderRequest& request) override
        {
            // A clone, so the caller's picture stays unpainted and can be compared with the target
            // afterwards.
            target.reset (request.belowImage != nullptr ? request.belowImage->clone() : nullptr);
        }
        SxImageRgbaBytes* halfRenderTarget() override                 { return target.get(); }
        float halfOverlap() const override                            { return overlap; }

        void renderTopHalf (const RenderRequest&, SxImageRgbaBytes& work, const SxImageRgbaBytes& view) override
        {
            renderHalf (top, 1, 0, work, view);
        }

        // Throws before it records anything, so bottom then keeps its initial values. Otherwise it
        // works out which target row its first work row is: for height 10 and an overlap of 1.5 at
        // scale 2 the split is at 5 with 3 overlap rows, so it starts at row 2.
        void renderBottomHalf (const RenderRequest& request, SxImageRgbaBytes& work, const SxImageRgbaBytes& view) override
        {
            if (paint == Paint::throwInBottom)
                throw std::runtime_error ("bottom half failed");
            const int split = TwoHalfSplit::of (target->height, overlap, request.scale).half;
            const int overlapRows = TwoHalfSplit::of (target->height, overlap, request.scale).overlap;
            renderHalf (bottom, 2, split - overlapRows, work, view);
        }

        SxRef<SxImageRgbaBytes> target;
        HalfCall top, bottom;

    private:
        void renderHalf (HalfCall& call, int half, int firstRow, SxImageRgbaBytes& work, const SxImageRgbaBytes& view)
        {
            call.workRows = work.height;
            call.viewRows = view.height;
            // Has to come before the painting below, which overwrites work. A half without rows
            // counts as equal once the sizes agree, with no memcmp.
            call.workStartedAsView = work.width == view.width && work.height == view.height
                                  && (work.height == 0 || std::memcmp (work.pixels, view.pixels, work.getPixelCount() * 4) == 0);
            // getCurrentThread gives null on a thread that is not a juce::Thread; the name then
            // stays empty and the row test fails on it.
            if (auto* thread = juce::Thread::getCurrentThread())
                call.threadName = thread->getThreadName();
            if (paint == Paint::rowMean)
            {
                meanOfThreeRows (work, view);
                return;
            }
            // Green holds the row of the target, not of the work image, so a half written back at
            // the wrong offset shows. It is one byte, which limits stamped pictures to 256 rows.
            for (int y = 0; y < work.height; ++y)
                for (int x = 0; x < work.width; ++x)
                    work.setPixel (PackedArgb::fromArgb (255, (std::uint8_t) half, (std::uint8_t) (firstRow + y), 0), x, y);
        }

        // Both halves read these two from their own threads, which const allows without a lock.
        const Paint paint;
        const float overlap;
    };

    RenderRequest requestOver (SxImageRgbaBytes& image, float scale = 1.0f)
    {
        RenderRequest request;
        request.scale = scale;
        request.belowImage = &image;
        request.baseImage = &image;
        return request;
    }
}

// Each half sees a row beyond the seam: the two-half render is the whole render, byte
// for byte, for even and odd heights; without an overlap the seam shows.
TEST (TwoHalfRender, EqualsTheWholeRenderByteForByte)
{
    // The cases include an odd split (31 gives 15 and 16 rows), a scaled overlap of 0.5 x 2.5 =
    // 1.25 rows, and an overlap of 100 on a picture only 7 rows high.
    const struct { int width, height; float overlap, scale; } cases[] = {
        { 64, 48, 1.0f, 1.0f }, { 37, 31, 2.0f, 1.0f }, { 5, 5, 1.0f, 1.0f }, { 9, 2, 1.0f, 1.0f },
        { 16, 20, 0.5f, 2.5f }, { 8, 7, 100.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + ", overlap " + juce::String (c.overlap)
                      + " at scale " + juce::String (c.scale));
        auto picture = makePicture (c.width, c.height);
        SxRef<SxImageRgbaBytes> whole (SxImageRgbaBytes::createBlank (c.width, c.height));
        meanOfThreeRows (*whole, *picture);

        HalvedLayer layer (HalvedLayer::Paint::rowMean, c.overlap);
        layer.render (requestOver (*picture, c.scale));
        ASSERT_NE (layer.target, nullptr);
        EXPECT_TRUE (layer.target->equals (*whole));
        EXPECT_TRUE (layer.top.workStartedAsView && layer.bottom.workStartedAsView);
    }

    auto picture = makePicture (20, 12);
    SxRef<SxImageRgbaBytes> whole (SxImageRgbaBytes::createBlank (20, 12));
    meanOfThreeRows (*whole, *picture);
    // With 12 rows split at 6, row 5 becomes the mean of rows 4, 5 and 5 instead of 4, 5 and 6.
    // This shows that the cases above pass because of their overlap rows.
    HalvedLayer seam (HalvedLayer::Paint::rowMean, 0.0f);
    seam.render (requestOver (*picture));
    EXPECT_FALSE (seam.target->equals (*whole)) << "without context rows the seam rows differ";
}

// Which rows each half gets and which of them reach the target, and on which threads.
TEST (TwoHalfRender, EachRowComesFromItsOwnHalf)
{
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    // The expected rows are the half's own plus the overlap: height 5 splits into 2 and 3, so an
    // overlap of 1 gives 3 and 4. An overlap below zero or NaN counts as none, and one beyond the
    // half gives each half all 6 rows.
    const struct { const char* name; int height; float overlap, scale; int topRows, bottomRows; } cases[] = {
        { "overlap 0", 6, 0.0f, 1.0f, 3, 3 },
        { "odd height 5, overlap 1", 5, 1.0f, 1.0f, 3, 4 },
        { "height 1, overlap 0", 1, 0.0f, 1.0f, 0, 1 },
        { "overlap scaled by the render scale", 10, 1.5f, 2.0f, 8, 8 },
        { "overlap beyond the half", 6, 50.0f, 1.0f, 6, 6 },
        { "negative overlap", 6, -4.0f, 1.0f, 3, 3 },
        { "overlap no number", 6, notANumber, 1.0f, 3, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto picture = makePicture (3, c.height);
        HalvedLayer layer (HalvedLayer::Paint::stamp, c.overlap);
        layer.render (requestOver (*picture, c.scale));
        EXPECT_EQ (layer.top.workRows, c.topRows);
        EXPECT_EQ (layer.top.viewRows, c.topRows);
        EXPECT_EQ (layer.bottom.workRows, c.bottomRows);
        EXPECT_EQ (layer.bottom.viewRows, c.bottomRows);
        EXPECT_EQ (layer.top.threadName, "DualCoreEffectTopThread");
        EXPECT_EQ (layer.bottom.threadName, "DualCoreEffectBottomThread");

        // Rounding down gives the odd row to the bottom half. At height 1 the top has none, and
        // the only row must have red 2.
        const int half = c.height / 2;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < 3; ++x)
            {
                const auto p = layer.target->getPixel (x, y);
                EXPECT_EQ (PackedArgb::getRed (p), y < half ? 1 : 2) << "row " << y;
                EXPECT_EQ (PackedArgb::getGreen (p), y) << "row " << y;
            }
    }
}

// The exception starts on the bottom half's thread and has to be carried over to the thread that
// called render, where EXPECT_THROW catches it.
TEST (TwoHalfRender, AFailingHalfLeavesTheTargetAndReachesTheCaller)
{
    auto picture = makePicture (7, 9);
    HalvedLayer layer (HalvedLayer::Paint::throwInBottom, 1.0f);
    EXPECT_THROW (layer.render (requestOver (*picture)), std::runtime_error);
    ASSERT_NE (layer.target, nullptr);
    EXPECT_TRUE (layer.target->equals (*picture)) << "nothing written back";
    // 9 rows split at 4, plus 1 overlap row.
    EXPECT_EQ (layer.top.workRows, 5) << "the other half ran to its end";

    // Without a picture there is nothing to render and nothing runs.
    HalvedLayer empty (HalvedLayer::Paint::stamp, 1.0f);
    SxRef<SxImageRgbaBytes> none (SxImageRgbaBytes::createEmpty());
    empty.render (requestOver (*none));
    // Still -1 rather than 0: the halves were not called at all, not even with empty views.
    EXPECT_EQ (empty.top.workRows, -1);
    EXPECT_EQ (empty.bottom.workRows, -1);
}
