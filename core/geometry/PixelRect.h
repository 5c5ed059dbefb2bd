#pragma once

/** A rectangle of inclusive pixel bounds held as floats.

    The width of a rectangle is right - left + 1 and its height bottom - top + 1
    wherever a pixel count is needed; loops run from truncate(left) while the
    column is not greater than right (rows likewise). The whole of a w x h image
    is (0, 0, w - 1, h - 1).

    The unset value (50000, 50000, -50000, -50000) is what a default-constructed
    rectangle holds; a dirty rectangle starts unset and grows through unionWith()
    and includePoint().
*/
struct PixelRect
{
    /** Left and top of the unset value. */
    static constexpr float kUnsetLow = 50000.0f;
    /** Right and bottom of the unset value. */
    static constexpr float kUnsetHigh = -50000.0f;

    float left = kUnsetLow;     /**< First column covered. */
    float top = kUnsetLow;      /**< First row covered. */
    float right = kUnsetHigh;   /**< Last column covered (inclusive). */
    float bottom = kUnsetHigh;  /**< Last row covered (inclusive). */

    /** The unset rectangle. */
    constexpr PixelRect() noexcept = default;

    /** A rectangle from its four inclusive bounds. */
    constexpr PixelRect (float l, float t, float r, float b) noexcept : left (l), top (t), right (r), bottom (b) {}

    /** The unset rectangle (50000, 50000, -50000, -50000). */
    static constexpr PixelRect unset() noexcept { return {}; }

    /** The whole of an image of the given size: (0, 0, width - 1, height - 1). */
    static constexpr PixelRect ofSize (int width, int height) noexcept
    {
        return { 0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f };
    }

    /** True for the unset value and for the all-zero rectangle. */
    bool isUnset() const noexcept;

    /** True only for the exact unset value (the all-zero rectangle is not). */
    bool isExactlyUnset() const noexcept;

    /** Clips to another rectangle; an unset rectangle becomes a copy of it. A
        rectangle wholly outside collapses onto the other's nearest edge or corner. */
    void clipTo (const PixelRect& other) noexcept;

    /** Grows to include another rectangle; the exact unset value becomes a copy
        of the other, and uniting with an unset other changes nothing. */
    void unionWith (const PixelRect& other) noexcept;

    /** Grows to include the point; the exact unset value becomes (x, y, x, y). */
    void includePoint (float x, float y) noexcept;

    /** Replaces this rectangle by one of (nearly) its aspect ratio that fits in
        the other's size, centred in a frame whose top-left is (0, 0). Sizes are
        measured as right - left; a zero size leaves the rectangle unchanged. */
    void fitCenteredInside (const PixelRect& other) noexcept;

    /** Replaces this rectangle by the smallest one of its aspect ratio that
        covers the target, centred on it (aspect fill). */
    void coverKeepingAspect (const PixelRect& target) noexcept;

    /** Shrinks r's size to the bounds keeping its aspect ratio (the shorter side
        is matched to the bounds); rewrites r's right and bottom and returns r. */
    static PixelRect fitSizeWithin (PixelRect& r, const PixelRect& bounds) noexcept;

    /** Inclusive width, right - left + 1. */
    constexpr float getWidth() const noexcept { return right - left + 1.0f; }

    /** Inclusive height, bottom - top + 1. */
    constexpr float getHeight() const noexcept { return bottom - top + 1.0f; }

    /** Exact comparison of the four values. */
    constexpr bool operator== (const PixelRect& o) const noexcept
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }

    /** Exact comparison of the four values. */
    constexpr bool operator!= (const PixelRect& o) const noexcept { return ! operator== (o); }
};

/** The whole-pixel area that a rectangle's loops visit inside an image, with
    inclusive bounds; empty when x0 > x1 or y0 > y1. */
struct PixelSpan
{
    int x0 = 0;  /**< First column. */
    int y0 = 0;  /**< First row. */
    int x1 = -1; /**< Last column (inclusive). */
    int y1 = -1; /**< Last row (inclusive). */

    /** True when no pixel is covered. */
    constexpr bool isEmpty() const noexcept { return x1 < x0 || y1 < y0; }

    /** The pixels a loop "from truncate(left) while not beyond right" visits
        (rows likewise), limited to columns 0 .. width - 1 and rows 0 .. height - 1. */
    static PixelSpan covered (const PixelRect& r, int width, int height) noexcept;
};

/** The columns a rectangle copy moves in every row: source columns from
    truncate(left), destination columns from truncate(destinationX), for
    truncate(right - left + 1) columns, with the columns before either image's first
    and beyond either image's last dropped. */
struct CopyColumns
{
    long long sourceX = 0;       /**< First source column. */
    long long destinationX = 0;  /**< First destination column. */
    long long count = 0;         /**< Columns to copy; none when not above 0. */

    static CopyColumns limited (const PixelRect& rect, float destinationX, int sourceWidth, int destinationWidth) noexcept;
};
