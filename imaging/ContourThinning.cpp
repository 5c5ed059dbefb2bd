/*
 * Finds edges in an 8-bit image and redraws them as thin lines, and separately thins bright lines
 * already present in an image. drawThinEdges runs the first job in a fixed order: build the
 * brightness table, compute responses and marks, thin the marks, then paint them. The steps share
 * a response array and a mark array of the image's size, in which a mark below 8 is an edge point
 * and 100 means none. thinLines is independent of that and peels foreground pixels by a 512-entry
 * lookup until nothing changes. Masks and the lookup are built once, on first use.
 */
#include "imaging/ContourThinning.h"

#include "core/raster/SxImageAlphaByte.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Fills the similarity score, 0 to 100, for each brightness difference k, stored at 258 + k so
// that negative differences have a slot. The score is 100 * exp(-(k / t)^2), or with the sixth
// power when form is 6, which gives a flatter top and a steeper drop. With threshold 20 and form
// 6, a difference of 10 scores 98, 20 scores 36 and 30 scores 0.
void susanBrightnessTable (SusanBrightnessTable& table, int threshold, int form)
{
    // A threshold below 1 is raised to 1, which keeps the division below defined.
    const float t = (float) std::max (threshold, 1);
    table.block.fill (0);
    for (int k = -256; k <= 256; ++k)
    {
        float v = (float) k / t;
        v = v * v;
        if (form == 6)
            v = v * v * v;
        v = (float) (100.0 * std::exp ((double) -v));
        table.block[(std::size_t) (258 + k)] = (std::uint8_t) v;
    }
}

namespace
{
    /** One pixel offset of a SUSAN mask. */
    struct MaskOffset { int dx, dy; };

    /** The 37-pixel circular mask without its centre: rows of 3, 5, 7, 7, 7, 5, 3. */
    const std::vector<MaskOffset>& circularMask()
    {
        // The static is built by the first call and shared afterwards, so the returned reference
        // stays valid for the life of the program.
        static const std::vector<MaskOffset> mask = []
        {
            std::vector<MaskOffset> m;
            const int halfWidths[7] = { 1, 2, 3, 3, 3, 2, 1 };
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -halfWidths[dy + 3]; dx <= halfWidths[dy + 3]; ++dx)
                    if (dx != 0 || dy != 0)
                        m.push_back ({ dx, dy });
            return m;
        }();
        return mask;
    }

    /** The 3 x 3 mask without its centre. */
    const std::vector<MaskOffset>& smallMask()
    {
        static const std::vector<MaskOffset> mask = { { -1, -1 }, { 0, -1 }, { 1, -1 }, { -1, 0 },
                                                      { 1, 0 },   { -1, 1 }, { 0, 1 },  { 1, 1 } };
        return mask;
    }

    /** Shared body of both SUSAN edge forms. */
    void susanEdgesWithMask (const std::uint8_t* image, int* response, std::uint8_t* marks,
                             const SusanBrightnessTable& table, int maxResponse, int w, int h,
                             const std::vector<MaskOffset>& mask, int reach, double gradientLimit,
                             double lengthFactor, bool twoSteps)
    {
        if (w <= 0 || h <= 0)
            return;

        // Only the response is cleared here. The marks are written solely where an edge is found,
        // so the caller must fill them with a value of 8 or more beforehand.
        std::fill (response, response + (std::size_t) w * (std::size_t) h, 0);

        auto at = [w] (int x, int y) { return (std::size_t) y * (std::size_t) w + (std::size_t) x; };
        auto similarity = [&] (int centre, int x, int y) { return (int) table[centre - image[at (x, y)]]; };

        // The border of reach pixels is skipped because the mask would read outside the image
        // there; its response stays 0.
        for (int y = reach; y <= h - 1 - reach; ++y)
            for (int x = reach; x <= w - 1 - reach; ++x)
            {
                const int centre = image[at (x, y)];
                // n sums how alike the mask's pixels are to the centre, starting at 100 for the
                // centre itself. Flat ground scores high and gets no response: with the small mask
                // it reaches 900, over the limit of 730. Beside a straight, strong step three
                // neighbours drop out, n is 600 and the response is 130.
                int n = 100;
                for (const auto& o : mask)
                    n += similarity (centre, x + o.dx, y + o.dy);
                if (n <= maxResponse)
                    response[at (x, y)] = maxResponse - n;
            }

        // One pixel more than the first pass is left out, so the neighbours compared by isMaximum
        // lie inside the image, even two steps away with the large mask.
        for (int y = reach + 1; y <= h - 2 - reach; ++y)
            for (int x = reach + 1; x <= w - 2 - reach; ++x)
            {
                const int m = response[at (x, y)];
                if (m <= 0)
                    continue;

                const int n = maxResponse - m;
                const int centre = image[at (x, y)];

                // True when m is a maximum across the edge direction (a rows, b columns).
                auto isMaximum = [&] (int a, int b)
                {
                    // Strict on one side and not on the other, so two equal responses side by side
                    // yield one mark instead of two or none.
                    bool ok = m > response[at (x + b, y + a)] && m >= response[at (x - b, y - a)];
                    if (twoSteps)
                        ok = ok && m > response[at (x + 2 * b, y + 2 * a)] && m >= response[at (x - 2 * b, y - 2 * a)];
                    return ok;
                };

                bool doSymmetry = true;
                // With enough similar pixels, their centre of gravity points away from the edge.
                // The test compares its distance from the centre, |g| / n, with lengthFactor. For
                // the step with n = 600 and the unlike column on the right, gx is -300 and 300 >
                // 0.4 * 600, so the gradient is used. A thin line is balanced around the centre,
                // fails this and goes to the symmetry test.
                if (n > gradientLimit)
                {
                    int gx = 0, gy = 0;
                    for (const auto& o : mask)
                    {
                        const int c = similarity (centre, x + o.dx, y + o.dy);
                        gx += o.dx * c;
                        gy += o.dy * c;
                    }

                    if (std::sqrt ((double) (gx * gx + gy * gy)) > lengthFactor * (double) n)
                    {
                        // Once the gradient is accepted it decides alone: a point that is no
                        // maximum along it gets no second chance below.
                        doSymmetry = false;
                        // The huge value stands for an infinite slope. Slopes under 0.5 are
                        // compared along the row, those over 2 along the column and the rest along
                        // the diagonal chosen by the sign.
                        float z = gx == 0 ? 1000000.0f : (float) gy / (float) gx;
                        int sign = 1;
                        if (z < 0.0f)
                        {
                            z = -z;
                            sign = -1;
                        }

                        int a, b;
                        if (z < 0.5f)       { a = 0; b = 1; }
                        else if (z > 2.0f)  { a = 1; b = 0; }
                        else if (sign > 0)  { a = 1; b = 1; }
                        else                { a = -1; b = 1; }

                        if (isMaximum (a, b))
                            marks[at (x, y)] = 1;
                    }
                }

                if (doSymmetry)
                {
                    // Second moments give the direction in which the similar pixels stretch, and
                    // the comparison runs across it. On a thin vertical line sx is 0, so z is 0
                    // and the left and right neighbours are compared. A positive sxy means a line
                    // falling to the right, tested along the other diagonal.
                    int sx = 0, sy = 0, sxy = 0;
                    for (const auto& o : mask)
                    {
                        const int c = similarity (centre, x + o.dx, y + o.dy);
                        sx += o.dx * o.dx * c;
                        sy += o.dy * o.dy * c;
                        sxy += o.dx * o.dy * c;
                    }

                    const float z = sy == 0 ? 1000000.0f : (float) sx / (float) sy;
                    int a, b;
                    if (z < 0.5f)       { a = 0; b = 1; }
                    else if (z > 2.0f)  { a = 1; b = 0; }
                    else if (sxy > 0)   { a = -1; b = 1; }
                    else                { a = 1; b = 1; }

                    if (isMaximum (a, b))
                        marks[at (x, y)] = 2;
                }
            }
    }
}

void susanEdges (const std::uint8_t* image, int* response, std::uint8_t* marks, const SusanBrightnessTable& table,
                 int maxResponse, int width, int height)
{
    susanEdgesWithMask (image, response, marks, table, maxResponse, width, height, circularMask(), 3, 600.0, 0.9, true);
}

void susanEdgesSmall (const std::uint8_t* image, int* response, std::uint8_t* marks,
                      const SusanBrightnessTable& table, int, int width, int height)
{
    // The caller's response limit is ignored: this form works with 730, a reach of one pixel and a
    // single comparison step.
    susanEdgesWithMask (image, response, marks, table, 730, width, height, smallMask(), 1, 250.0, 0.4, false);
}

//==============================================================================
void susanThinEdges (const int* r, std::uint8_t* mid, int w, int h)
{
    auto at = [w] (int x, int y) { return (std::size_t) y * (std::size_t) w + (std::size_t) x; };
    auto marked = [&] (int x, int y) { return mid[at (x, y)] < 8 ? 1 : 0; };

    // The margin of 4 leaves room for the reads two pixels away, and the jumps backwards below are
    // held to the same limit.
    for (int i = 4; i < h - 4; ++i)
        for (int j = 4; j < w - 4; ++j)
        {
            if (mid[at (j, i)] >= 8)
                continue;

            const int centre = r[at (j, i)];
            // n is counted once, before any change, so at most one of the cases for 1, 2 or more
            // neighbours runs for a point, even after i and j have been moved.
            const int n = marked (j - 1, i - 1) + marked (j, i - 1) + marked (j + 1, i - 1)
                        + marked (j - 1, i) + marked (j + 1, i)
                        + marked (j - 1, i + 1) + marked (j, i + 1) + marked (j + 1, i + 1);

            if (n == 0)
                mid[at (j, i)] = 100;

            // A line end is extended toward its strongest continuation. Added points carry 4, 5
            // and then 6, and a 6 is not extended, so one end grows by at most three points in a
            // row.
            if (n == 1 && mid[at (j, i)] < 6)
            {
                // Weigh the neighbours' responses away from the one existing neighbour.
                int l[9] = { r[at (j - 1, i - 1)], r[at (j, i - 1)], r[at (j + 1, i - 1)],
                             r[at (j - 1, i)],     0,                r[at (j + 1, i)],
                             r[at (j - 1, i + 1)], r[at (j, i + 1)], r[at (j + 1, i + 1)] };

                // The existing neighbour and the two cells beside it are zeroed, and the others
                // weigh more the straighter they continue the line: 2 for a right angle, 3 for a
                // slight bend, 4 for straight on.
                if (marked (j - 1, i - 1))      { l[0] = 0; l[1] = 0; l[3] = 0; l[2] *= 2; l[6] *= 2; l[5] *= 3; l[7] *= 3; l[8] *= 4; }
                else if (marked (j, i - 1))     { l[1] = 0; l[0] = 0; l[2] = 0; l[3] *= 2; l[5] *= 2; l[6] *= 3; l[8] *= 3; l[7] *= 4; }
                else if (marked (j + 1, i - 1)) { l[2] = 0; l[1] = 0; l[5] = 0; l[0] *= 2; l[8] *= 2; l[3] *= 3; l[7] *= 3; l[6] *= 4; }
                else if (marked (j - 1, i))     { l[3] = 0; l[0] = 0; l[6] = 0; l[1] *= 2; l[7] *= 2; l[2] *= 3; l[8] *= 3; l[5] *= 4; }
                else if (marked (j + 1, i))     { l[5] = 0; l[2] = 0; l[8] = 0; l[1] *= 2; l[7] *= 2; l[0] *= 3; l[6] *= 3; l[3] *= 4; }
                else if (marked (j - 1, i + 1)) { l[6] = 0; l[3] = 0; l[7] = 0; l[0] *= 2; l[8] *= 2; l[1] *= 3; l[5] *= 3; l[2] *= 4; }
                else if (marked (j, i + 1))     { l[7] = 0; l[6] = 0; l[8] = 0; l[3] *= 2; l[5] *= 2; l[0] *= 3; l[2] *= 3; l[1] *= 4; }
                else                            { l[8] = 0; l[5] = 0; l[7] = 0; l[6] *= 2; l[2] *= 2; l[1] *= 3; l[3] *= 3; l[0] *= 4; }

                int best = 0, a = 0, b = 0;
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 3; ++x)
                        if (l[3 * y + x] > best)
                        {
                            best = l[3 * y + x];
                            a = y;
                            b = x;
                        }

                if (best > 0)
                {
                    const int mark = mid[at (j, i)];
                    mid[at (j + b - 1, i + a - 1)] = (std::uint8_t) (mark < 4 ? 4 : mark + 1);

                    if (2 * a + b < 3)   // the new point lies behind the scan: continue from it
                    {
                        // The loop's own increment follows, hence j + b - 2 to arrive at column j
                        // + b - 1.
                        i = std::max (i + a - 1, 4);
                        j = std::max (j + b - 2, 4);
                    }
                }
            }

            if (n == 2)
            {
                const int b00 = marked (j - 1, i - 1), b02 = marked (j + 1, i - 1);
                const int b20 = marked (j - 1, i + 1), b22 = marked (j + 1, i + 1);

                // Holds for two corner neighbours on the same side; opposite corners form a proper
                // diagonal and are left alone.
                if (b00 + b02 + b20 + b22 == 2 && ((b00 | b22) & (b02 | b20)))
                {
                    // Two corners on one side: move the point into line between them.
                    int x, y;
                    if (b00) { if (b02) { x = 0; y = -1; } else { x = -1; y = 0; } }
                    else     { if (b02) { x = 1; y = 0; }  else { x = 0; y = 1; } }

                    // The move needs a response above 70 percent of the present one, and no marks
                    // in the three cells beyond the new place, so that the straightened line does
                    // not run into another.
                    if ((float) r[at (j + x, i + y)] / (float) centre > 0.7f)
                    {
                        const bool freeBeyond =
                            (x == 0 && mid[at (j, i + 2 * y)] > 7 && mid[at (j - 1, i + 2 * y)] > 7 && mid[at (j + 1, i + 2 * y)] > 7)
                         || (y == 0 && mid[at (j + 2 * x, i)] > 7 && mid[at (j + 2 * x, i + 1)] > 7 && mid[at (j + 2 * x, i - 1)] > 7);
                        if (freeBeyond)
                        {
                            mid[at (j, i)] = 100;
                            mid[at (j + x, i + y)] = 3;
                        }
                    }
                }
                else
                {
                    const int b01 = marked (j, i - 1), b12 = marked (j + 1, i);
                    const int b21 = marked (j, i + 1), b10 = marked (j - 1, i);

                    // A right angle whose arm continues diagonally becomes a diagonal.
                    if (b01 + b12 + b21 + b10 == 2 && ((b10 | b12) & (b01 | b21))
                        && ((b01 & (marked (j - 1, i - 2) | marked (j + 1, i - 2)))
                            | (b10 & (marked (j - 2, i - 1) | marked (j - 2, i + 1)))
                            | (b12 & (marked (j + 2, i - 1) | marked (j + 2, i + 1)))
                            | (b21 & (marked (j - 1, i + 2) | marked (j + 1, i + 2)))))
                    {
                        mid[at (j, i)] = 100;
                        // Removal can change points already passed, so the scan resumes one row up
                        // and one column left, as far as the margin allows.
                        i = std::max (i - 1, 4);
                        j = std::max (j - 2, 4);
                    }
                }
            }

            if (n > 2)
            {
                const int b01 = marked (j, i - 1), b12 = marked (j + 1, i);
                const int b21 = marked (j, i + 1), b10 = marked (j - 1, i);

                if (b01 + b12 + b21 + b10 > 1)
                {
                    const int b00 = marked (j - 1, i - 1), b02 = marked (j + 1, i - 1);
                    const int b20 = marked (j - 1, i + 1), b22 = marked (j + 1, i + 1);
                    // Each p joins a corner with a side next to it, and the expression below
                    // counts the separate groups of neighbours. Marks above, right and in the
                    // corner between them give 2 - 1 = 1, so the point can go without breaking the
                    // line. Marks above, below and below left give 3 - 1 = 2, and the point stays
                    // as the link.
                    const int p1 = b00 | b01, p2 = b02 | b12, p3 = b22 | b21, p4 = b20 | b10;

                    if ((p1 + p2 + p3 + p4) - ((b01 & p2) + (b12 & p3) + (b21 & p4) + (b10 & p1)) < 2)
                    {
                        mid[at (j, i)] = 100;
                        i = std::max (i - 1, 4);
                        j = std::max (j - 2, 4);
                    }
                }
            }
        }
}

void drawEdgeMarks (std::uint8_t* image, const std::uint8_t* marks, int w, int h, int mode)
{
    if (w <= 0 || h <= 0)
        return;

    auto set = [&] (int x, int y, std::uint8_t v)
    {
        if (x >= 0 && y >= 0 && x < w && y < h)
            image[(std::size_t) y * (std::size_t) w + (std::size_t) x] = v;
    };

    // The white surround is painted for all marks before any mark is drawn black; in a single pass
    // the surround of one point would wipe out its neighbours. Other modes leave the picture
    // around the marks as it is.
    if (mode == 0)
    {
        static constexpr int around[8][2] = { { -1, -1 }, { 0, -1 }, { 1, -1 }, { -1, 0 },
                                              { 0, 0 },   { -2, 1 }, { -1, 1 }, { 0, 1 } };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (marks[(std::size_t) y * (std::size_t) w + (std::size_t) x] < 8)
                    for (const auto& o : around)
                        set (x + o[0], y + o[1], 255);
    }

    const std::size_t count = (std::size_t) w * (std::size_t) h;
    for (std::size_t i = 0; i < count; ++i)
        if (marks[i] < 8)
            image[i] = 0;
}

void drawThinEdges (SxImageAlphaByte& image)
{
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.pixels == nullptr)
        return;

    SusanBrightnessTable table;
    susanBrightnessTable (table, 20, 6);

    const std::size_t count = (std::size_t) w * (std::size_t) h;
    // 100 is the unmarked value, which the detector relies on finding.
    std::vector<std::uint8_t> marks (count, 100);
    std::vector<int> response (count);

    susanEdgesSmall (image.pixels, response.data(), marks.data(), table, 730, w, h);
    susanThinEdges (response.data(), marks.data(), w, h);
    // The image is the detector's input, so it can be blanked only after the responses are done.
    // Clearing w * h bytes in one go assumes rows without padding.
    std::memset (image.pixels, 255, count);
    drawEdgeMarks (image.pixels, marks.data(), w, h, 0);
}

//==============================================================================
namespace
{
    constexpr const char* thinningTableHex =
        "0000137300003b33000000f300000033000000f30000bbff000080f30000bbff"
        "000000000000bb330000000000000033000080f30000bbff000080f30000bbff";

    const std::array<std::uint8_t, 512>& thinningTable()
    {
        static const std::array<std::uint8_t, 512> table = []
        {
            std::array<std::uint8_t, 512> t {};
            for (int d = 0; d < 128; ++d)
            {
                const char ch = thinningTableHex[d];
                const int v = ch <= '9' ? ch - '0' : ch - 'a' + 10;
                // Each digit carries four entries, highest bit first, so digit 5 fills entries 20
                // to 23. The conversion above accepts lower-case hex only.
                for (int bit = 0; bit < 4; ++bit)
                    t[(std::size_t) (4 * d + bit)] = (std::uint8_t) ((v >> (3 - bit)) & 1);
            }
            return t;
        }();
        return table;
    }
}

int thinningTableEntry (int code) noexcept
{
    // A code outside the table answers 0, the value with which thinLines keeps a pixel.
    return code >= 0 && code < 512 ? thinningTable()[(std::size_t) code] : 0;
}

void thinLines (SxImageAlphaByte& image)
{
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.pixels == nullptr)
        return;

    const auto& table = thinningTable();
    const std::size_t count = (std::size_t) w * (std::size_t) h;
    std::vector<std::uint8_t> fg (count), before (count);
    // Pixels from 200 up are foreground. Darker ones count as background but keep their grey
    // value, as only deleted pixels are written.
    for (std::size_t i = 0; i < count; ++i)
        fg[i] = image.pixels[i] >= 200 ? 1 : 0;

    // The masks pick the code bits of the neighbours above, below, left and right. A sub-pass
    // deletes only pixels open on its own side, so a line two pixels thick cannot lose both rows
    // at once.
    static constexpr int masks[4] = { 0200, 0002, 0040, 0010 };

    // A full round of four sub-passes without a deletion ends the loop. It must come to that,
    // because a deleted pixel is never set again.
    for (bool deleted = true; deleted;)
    {
        deleted = false;
        for (const int mask : masks)
        {
            before = fg;   // codes of one sub-pass come from the image as it began
            auto bit = [&] (int x, int y) -> int
            {
                return x >= 0 && y >= 0 && x < w && y < h ? before[(std::size_t) y * (std::size_t) w + (std::size_t) x] : 0;
            };

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const std::size_t i = (std::size_t) y * (std::size_t) w + (std::size_t) x;
                    if (! before[i])
                        continue;

                    // The nine pixels are packed row by row, top left in bit 8 and bottom right in
                    // bit 0, with the centre set, so the code stays below 512. A pixel with only
                    // left and right neighbours has code 32 + 16 + 8 = 56 and is a candidate in
                    // the first two sub-passes alone.
                    const int code = (bit (x - 1, y - 1) << 8) | (bit (x, y - 1) << 7) | (bit (x + 1, y - 1) << 6)
                                   | (bit (x - 1, y) << 5)     | (1 << 4)                | (bit (x + 1, y) << 3)
                                   | (bit (x - 1, y + 1) << 2) | (bit (x, y + 1) << 1)   | bit (x + 1, y + 1);

                    if ((code & mask) == 0 && table[(std::size_t) code])
                    {
                        fg[i] = 0;
                        image.pixels[i] = 0;
                        deleted = true;
                    }
                }
        }
    }
}
