/*
 * Cuts one picture into numbered frames and answers questions about them by index. Loading parses
 * a property list into rectangles, clips them to the picture, and appends four vertices, six
 * indices and an average colour for each. The picture has to be set before frames are added,
 * because clipping and texture coordinates use its size. The imageConverted flag must match the
 * byte order the picture holds at that moment, since the averaging reads channels by it. Average
 * colours are shared between atlases through a locked memo, while the drawn part of each frame is
 * cached inside the atlas.
 */
#include "gpu/SpriteSheet.h"

#include "gpu/Sprite.h"

#include "core/raster/ColorSpaceConversions.h"
#include "core/formats/ContentBundle.h"
#include "core/formats/SafeXml.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/NumericConversions.h"
#include "core/system/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace
{
    /** The key / value pairs of a property-list text; false when the text is not
        XML (or is refused by the guarded parser). */
    bool readPropertyList (const juce::String& text, std::map<juce::String, juce::String>& values)
    {
        const auto root = SafeXml::parse (text);
        if (root == nullptr)
            return false;

        SxPropertySet set;
        set.readFromXml (*root);
        const auto& pairs = set.getAllProperties();
        for (int i = 0; i < pairs.size(); ++i)
            values[pairs.getAllKeys()[i]] = pairs.getAllValues()[i];
        return true;
    }

    // The fallback serves only a missing key. A key that is present but holds no number reads as
    // 0, so a stroke width scale of "abc" gives 0 while an absent one gives 1.
    double numberOr (const std::map<juce::String, juce::String>& values, const juce::String& key, double fallback)
    {
        const auto it = values.find (key);
        if (it == values.end())
            return fallback;
        const double v = it->second.getDoubleValue();
        return std::isfinite (v) ? v : 0.0;
    }

    // Non-finite values are caught first because NaN would pass through std::max and std::min
    // unchanged. Infinity becomes 0 too, not the upper limit.
    float clampInto (float v, float high)
    {
        if (! std::isfinite (v))
            return 0.0f;
        return std::min (std::max (v, 0.0f), high);
    }

    /** Width and height of a frame in whole pixels, as the atlas measures them. */
    void frameExtent (const SpriteFrame& f, float& w, float& h)
    {
        // Corners are inclusive, hence the added 1: x0 = 10 and x1 = 41 give 32. The int cast
        // drops fractions, so x1 = 41.5 still gives 32.
        w = (float) (int) (f.x1 - f.x0 + 1.0f);
        h = (float) (int) (f.y1 - f.y0 + 1.0f);
    }
}

//==============================================================================
SpriteSheet::~SpriteSheet()
{
    letImageGo();
}

// Ends the use of the current picture: an owned one is released, and a borrowed one goes back in
// the byte order it came in. Clearing the pointer makes a second call do nothing, so the
// destructor can follow at any time.
void SpriteSheet::letImageGo()
{
    if (image == nullptr)
        return;
    if (ownsImage)
        image->release();
    else if (imageConverted)
        image->toArgbByteOrder(); // only a picture this atlas converted is turned back
    image = nullptr;
    imageConverted = false;
}

void SpriteSheet::convertImageForUpload()
{
    // The flag stops a second conversion, and it tells computeAverageColour where the alpha byte
    // sits.
    if (image != nullptr && ! imageConverted)
    {
        image->toRgbaByteOrder();
        imageConverted = true;
    }
}

// Returns whether the list could be parsed. When it could not, the new picture is still kept, with
// no frames.
bool SpriteSheet::loadAtlas (SxImageRgbaBytes* picture, const juce::String& frameListText, float scale)
{
    letImageGo();
    image = picture;
    imageConverted = false;

    frames.clear();
    vertices.clear();
    indices.clear();

    std::map<juce::String, juce::String> values;
    const bool parsed = readPropertyList (frameListText, values);
    if (parsed)
    {
        // Every real frame has at least one key: a count beyond the entries present
        // is a damaged list, not a reason to make millions of empty frames.
        const double declared = numberOr (values, "count", 0.0);
        // The limits are applied as doubles because casting an out-of-range double to int is
        // undefined. With 40 entries, a declared 5.9 gives 5 frames, 1e12 gives 40 and -3 gives 0.
        const int count = (int) std::min ((double) values.size(), std::max (0.0, std::trunc (declared)));

        std::vector<SpriteFrame> listed;
        listed.reserve ((size_t) count);
        for (int k = 0; k < count; ++k)
        {
            // Keys count from 1 while frame indices count from 0, so frame 0 reads "1_name", "1_x"
            // and so on. An incomplete entry still yields a frame, which keeps the later indices
            // in step with the list.
            const juce::String n (k + 1);
            SpriteFrame f;
            const auto nameIt = values.find (n + "_name");
            f.name = nameIt != values.end() ? nameIt->second : juce::String();
            f.strokeWidthScale = (float) numberOr (values, n + "_strokeWidthScale", 1.0);

            const float x = (float) (numberOr (values, n + "_x", 0.0) * (double) scale);
            const float y = (float) (numberOr (values, n + "_y", 0.0) * (double) scale);
            const float width = (float) (numberOr (values, n + "_width", 0.0) * (double) scale);
            const float height = (float) (numberOr (values, n + "_height", 0.0) * (double) scale);

            f.x0 = x;
            f.y0 = y;
            // The far corner is the last pixel inside the frame: x = 10 with width 32 ends at 41.
            // Width 0 ends one pixel before x0, and appendFrame then widens it to one pixel if
            // there is a picture.
            f.x1 = width + f.x0 - 1.0f;
            f.y1 = height + f.y0 - 1.0f;
            f.flag = false;
            listed.push_back (f);
        }
        addFrames (listed);
    }

    // Converting comes after the frames are added, so the averages and the memo key are both taken
    // from the bytes as they were loaded.
    if (convertsImage)
        convertImageForUpload();
    return parsed;
}

// The frame list is read first, so a missing list returns before a picture is loaded. True means
// that both entries were found; whether the list parsed is not passed on.
bool SpriteSheet::loadAtlasFromBundle (const juce::String& imageGroup, const juce::String& imageEntry,
                                       const juce::String& atlasGroup, const juce::String& atlasEntry, float scale)
{
    const auto atlas = ContentBundle::readBundleEntry (atlasGroup, atlasEntry);
    if (! atlas.has_value())
        return false;

    SxImageRgbaBytes* picture = ContentBundle::loadBundleImage (imageGroup, imageEntry);
    if (picture == nullptr)
        return false;

    loadAtlas (picture, juce::String::createStringFromData (atlas->getData(), (int) atlas->getSize()), scale);
    return true;
}

// Frames already present keep their rectangles, vertices and averages; only frames added
// afterwards are clipped to this picture.
void SpriteSheet::setImage (SxImageRgbaBytes* picture, bool convert)
{
    image = picture;
    imageConverted = false;
    if (convert)
        convertImageForUpload();
}

//==============================================================================
void SpriteSheet::addFrame (const SpriteFrame& frameIn, int frameNumber)
{
    appendFrame (frameIn, frameNumber);
    computeAverageColour (frames.back());
}

namespace
{
    /** The average colours of the frames of the atlases built lately. An effect
        builds its atlas afresh for every render from the same picture and frame
        list, and working the averages out again reads every pixel of the picture;
        finding them here takes one pass of a checksum over the picture's bytes. */
    class FrameColourMemo
    {
    public:
        struct Colours
        {
            uint32_t averageColour = 0;
            SpriteFrame::LabColour labColour;
        };

        /** A 128-bit digest of the picture's bytes and size, its byte order and the
            frames' rectangles: what the averages are worked out from. */
        struct Key
        {
            // Equal halves count as the same input; the picture's bytes are neither kept nor
            // compared.
            uint64_t a = 0, b = 0;
            bool operator== (const Key& other) const noexcept { return a == other.a && b == other.b; }
        };

        // The caller must have checked that the pixels exist. The rectangles are expected as
        // appendFrame stored them, after clipping, because those are the ones the averages are
        // read from.
        static Key keyOf (const SxImageRgbaBytes& image, bool converted, const SpriteFrame* frames, size_t count)
        {
            // Two independent multiply-xorshift lanes over the 64-bit words.
            uint64_t a = 0x9e3779b97f4a7c15ull ^ (uint64_t) (uint32_t) image.width, b = 0xc2b2ae3d27d4eb4full ^ (uint64_t) (uint32_t) image.height;
            const auto mix = [&a, &b] (uint64_t word) noexcept
            {
                // Multiplying by an odd constant loses no bits but carries only upwards; the shift
                // then brings high bits back down, so that later words affect the whole state.
                a = (a ^ word) * 0xff51afd7ed558ccdull;
                a ^= a >> 32;
                b = (b + word) * 0x9fb21c651e98df25ull;
                b ^= b >> 29;
            };
            const size_t bytes = (size_t) image.width * (size_t) image.height * 4u;
            const auto* data = reinterpret_cast<const unsigned char*> (image.pixels);
            size_t i = 0;
            for (; i + 8 <= bytes; i += 8)
            {
                uint64_t word;
                // Copying avoids an unaligned or wrongly typed 8-byte read from the pixel array.
                std::memcpy (&word, data + i, 8);
                mix (word);
            }
            // Four bytes are left over when the pixel count is odd: 257 x 257 pixels make 264196
            // bytes, 4 more than 33024 words. The extra bit keeps a zero byte from being mixed in
            // as plain 0.
            for (; i < bytes; ++i)
                mix (data[i] | 0x100u);
            // The same bytes mean different colours in the other byte order, so the order has to
            // be part of the key.
            mix (converted ? 1u : 2u);
            for (size_t f = 0; f < count; ++f)
            {
                uint32_t corners[4];
                std::memcpy (&corners[0], &frames[f].x0, 4);
                std::memcpy (&corners[1], &frames[f].y0, 4);
                std::memcpy (&corners[2], &frames[f].x1, 4);
                std::memcpy (&corners[3], &frames[f].y1, 4);
                mix (((uint64_t) corners[0] << 32) | corners[1]);
                mix (((uint64_t) corners[2] << 32) | corners[3]);
            }
            mix (count);
            return { a, b };
        }

        // The colours are copied out under the lock, so the caller's list stays valid if the entry
        // is pushed out later.
        bool find (const Key& key, std::vector<Colours>& colours)
        {
            const std::lock_guard<std::mutex> hold (lock);
            for (const auto& entry : entries)
                if (entry.first == key)
                {
                    colours = entry.second;
                    return true;
                }
            return false;
        }

        void remember (const Key& key, std::vector<Colours> colours)
        {
            const std::lock_guard<std::mutex> hold (lock);
            // Two threads may miss the same key and both work it out; the second result is dropped
            // here. The oldest entry goes first when the list is full, and being found does not
            // renew an entry.
            for (const auto& entry : entries)
                if (entry.first == key)
                    return;
            entries.emplace_back (key, std::move (colours));
            while (entries.size() > kEntries)
                entries.pop_front();
        }

        static FrameColourMemo& shared()
        {
            // C++ guarantees that a local static is set up once even when several threads arrive
            // together.
            static FrameColourMemo memo;
            return memo;
        }

    private:
        static constexpr size_t kEntries = 16;
        std::mutex lock;
        std::deque<std::pair<Key, std::vector<Colours>>> entries;
    };
}

void SpriteSheet::addFrames (const std::vector<SpriteFrame>& newFrames)
{
    const size_t first = frames.size();
    frames.reserve (first + newFrames.size());
    // Every frame is appended before any colour is worked out, because growing the vector could
    // move the frames while the bands below write to them.
    for (size_t i = 0; i < newFrames.size(); ++i)
        appendFrame (newFrames[i], (int) (first + i));

    const size_t count = newFrames.size();
    // Small atlases (and pictures less than a frame list's worth) are worked out directly.
    const bool memoised = image != nullptr && image->pixels != nullptr && count > 0
                       && (long long) image->width * image->height >= 256 * 256;
    FrameColourMemo::Key key;
    if (memoised)
    {
        key = FrameColourMemo::keyOf (*image, imageConverted, frames.data() + first, count);
        std::vector<FrameColourMemo::Colours> known;
        // The size test keeps the loop below inside the remembered list.
        if (FrameColourMemo::shared().find (key, known) && known.size() == count)
        {
            for (size_t i = 0; i < count; ++i)
            {
                frames[first + i].averageColour = known[i].averageColour;
                frames[first + i].labColour = known[i].labColour;
            }
            return;
        }
    }

    // Each frame reads its own rectangle of the picture and writes only itself.
    const int pixelsPerFrame = image != nullptr && count > 0
                                   ? (int) std::min<long long> ((long long) image->width * image->height / (long long) count, 1 << 24)
                                   : 1;
    // Frames take the place of rows here, and the cost passed for each is the picture's average
    // share: 2048 x 2048 pixels over 64 frames is 65536. The cap of 1 << 24 keeps that value
    // within an int.
    runRowBands ((int) count, pixelsPerFrame, [this, first] (int begin, int end)
    {
        for (int i = begin; i < end; ++i)
            computeAverageColour (frames[first + (size_t) i]);
    });

    if (memoised)
    {
        std::vector<FrameColourMemo::Colours> colours (count);
        for (size_t i = 0; i < count; ++i)
            colours[i] = { frames[first + i].averageColour, frames[first + i].labColour };
        FrameColourMemo::shared().remember (key, std::move (colours));
    }
}

void SpriteSheet::appendFrame (const SpriteFrame& frameIn, int frameNumber)
{
    // Works on a copy, so the caller's frame keeps its unclipped corners. With no picture the
    // divisors are 1 and the texture coordinates stay in pixels.
    SpriteFrame f = frameIn;
    const bool hasPicture = image != nullptr && image->width > 0 && image->height > 0;
    const float W = hasPicture ? (float) image->width : 1.0f;
    const float H = hasPicture ? (float) image->height : 1.0f;

    if (hasPicture)
    {
        // Keep the rectangle inside the picture, at least one pixel.
        f.x0 = clampInto (f.x0, W - 1.0f);
        f.y0 = clampInto (f.y0, H - 1.0f);
        // Taking the larger of the two corners keeps the order right after clipping. In a picture
        // 64 wide, a frame at x = 70 with width 10 has both corners cut to 63 and becomes one
        // pixel wide.
        f.x1 = std::max (clampInto (f.x1, W - 1.0f), f.x0);
        f.y1 = std::max (clampInto (f.y1, H - 1.0f), f.y0);
    }

    float w, h;
    frameExtent (f, w, h);

    vertices.push_back ({ 0.0f, 0.0f, f.x0 / W, f.y0 / H });
    vertices.push_back ({ w,    0.0f, f.x1 / W, f.y0 / H });
    vertices.push_back ({ w,    h,    f.x1 / W, f.y1 / H });
    vertices.push_back ({ 0.0f, h,    f.x0 / W, f.y1 / H });

    // The number must equal the frame count before this call, or the indices would point at
    // another frame's vertices. Frame 2 has base 8, indices 8, 9, 10, 10, 11, 8 and first index
    // 12.
    const int32_t base = 4 * frameNumber;
    for (int32_t i : { 0, 1, 2, 2, 3, 0 })
        indices.push_back (base + i);
    f.firstIndex = 6 * frameNumber;
    frames.push_back (f);
}

void SpriteSheet::computeAverageColour (SpriteFrame& f) const
{
    // Cleared first, so a frame with no picture or with only transparent pixels ends with zero
    // instead of an older colour.
    f.averageColour = 0;
    f.labColour = {};
    if (image == nullptr || image->pixels == nullptr)
        return;

    float w, h;
    frameExtent (f, w, h);

    int pixelCount = 0, alphaTotal = 0;
    int red = 0, green = 0, blue = 0;
    float weightSum = 0.0f;

    // Starts at the truncated corner and runs while the row lies before y0 + h, so a fractional
    // corner can add a row: y0 = 2.5 with h = 3 visits rows 2 to 5.
    for (int r = (int) f.y0; f.y0 + h > (float) r; ++r)
    {
        if (r < 0 || r >= image->height)
            continue;
        const auto* row = reinterpret_cast<const uint8_t*> (getImageRow (*image, r));
        for (int c = (int) f.x0; f.x0 + w > (float) c; ++c)
        {
            if (c < 0 || c >= image->width)
                continue;
            const uint8_t* p = row + (size_t) c * 4;
            // The bytes as the picture holds them now.
            const uint8_t A = imageConverted ? p[3] : p[0];
            const uint8_t R = imageConverted ? p[0] : p[1];
            const uint8_t G = imageConverted ? p[1] : p[2];
            const uint8_t B = imageConverted ? p[2] : p[3];

            ++pixelCount;
            if (A == 0)
                continue;
            const float weight = (float) A / 255.0f;
            alphaTotal += A;
            weightSum += weight;
            // The sums are cut to whole numbers after each pixel, so faint pixels may add nothing:
            // value 100 at alpha 2 contributes 0.78, which is dropped. Keeping fractions would
            // shift the resulting averages.
            red = (int) ((float) red + (float) R * weight);
            green = (int) ((float) green + (float) G * weight);
            blue = (int) ((float) blue + (float) B * weight);
        }
    }

    if (weightSum == 0.0f || pixelCount == 0)
        return;

    const auto clampByte = [] (float v) { return (uint8_t) NumericConversions::clampByte (v); };
    // Alpha is averaged over all pixels visited, colour only by alpha weight. Two opaque pixels
    // with red 255 beside two clear ones give alpha 510 / 4 = 127 but red 510 / 2 = 255.
    f.averageColour = PackedArgb::fromArgb ((uint8_t) (alphaTotal / pixelCount),
                                            clampByte ((float) red / weightSum),
                                            clampByte ((float) green / weightSum),
                                            clampByte ((float) blue / weightSum));

    // Lab is derived from the rounded bytes, so it matches averageColour exactly, not the sums
    // behind it.
    srgbToLab (f.labColour.L, f.labColour.a, f.labColour.b,
               PackedArgb::getRed (f.averageColour) / 255.0f,
               PackedArgb::getGreen (f.averageColour) / 255.0f,
               PackedArgb::getBlue (f.averageColour) / 255.0f);
}

//==============================================================================
const SpriteFrame& SpriteSheet::frame (int i) const
{
    // A bad index gets this shared blank frame, so the returned reference always has an object
    // behind it. A reference to a listed frame lasts only until the frame list changes.
    static const SpriteFrame none;
    return juce::isPositiveAndBelow (i, (int) frames.size()) ? frames[(size_t) i] : none;
}

// Returns a new picture that the atlas keeps no pointer to, or null for a bad index, an empty
// frame or a failed allocation.
SxImageRgbaBytes* SpriteSheet::frameImage (int i) const
{
    if (image == nullptr || ! juce::isPositiveAndBelow (i, (int) frames.size()))
        return nullptr;

    const SpriteFrame& f = frames[(size_t) i];
    float w, h;
    frameExtent (f, w, h);
    if (w < 1.0f || h < 1.0f)
        return nullptr;

    SxImageRgbaBytes* copy = SxImageRgbaBytes::tryCreateBlank ((int) w, (int) h);
    if (copy != nullptr)
        copy->copyFrom (*image, PixelRect (f.x0, f.y0, f.x1, f.y1), { 0.0f, 0.0f });
    return copy;
}

void SpriteSheet::setFrameTexCoords (int i, Sprite& dab) const
{
    if (image == nullptr || image->width < 1 || image->height < 1 || ! juce::isPositiveAndBelow (i, (int) frames.size()))
        return;

    const SpriteFrame& f = frames[(size_t) i];
    const float W = (float) image->width, H = (float) image->height;
    // Corners run top left, top right, bottom right, bottom left, as in the vertices. drawnPartOf
    // compares these floats for exact equality, so both places must keep the same expressions.
    dab.texCoords = { f.x0 / W, f.y0 / H,
                      f.x1 / W, f.y0 / H,
                      f.x1 / W, f.y1 / H,
                      f.x0 / W, f.y1 / H };
}

// Gives the left, top, right and bottom of the frame's non-zero area as fractions of the quad.
// False means no answer, and the part is left untouched.
bool SpriteSheet::drawnPartOf (const Sprite& dab, std::array<float, 4>& part) const
{
    const int i = dab.frameIndex;
    if (image == nullptr || image->pixels == nullptr || image->width < 1 || image->height < 1
         || ! juce::isPositiveAndBelow (i, (int) frames.size()))
        return false;
    const SpriteFrame& f = frames[(size_t) i];
    const float W = (float) image->width, H = (float) image->height;
    // Only the frame as setFrameTexCoords lays it on the quad: left to right, top to bottom.
    const std::array<float, 8> upright { f.x0 / W, f.y0 / H, f.x1 / W, f.y0 / H, f.x1 / W, f.y1 / H, f.x0 / W, f.y1 / H };
    // Flipped or turned coordinates fail the comparison. A frame one pixel wide or high is refused
    // because the fractions divide by x1 - x0 and y1 - y0.
    if (dab.texCoords != upright || ! (f.x1 > f.x0 && f.y1 > f.y0))
        return false;

    if (drawnParts.size() != frames.size())
        drawnParts.assign (frames.size(), DrawnPart());
    DrawnPart& known = drawnParts[(size_t) i];
    // An entry holds for one picture pointer and one set of corners, so scaled frames are measured
    // again. Pixels changed in place do not renew it. The cache is written without a lock although
    // the method is const.
    if (known.image != image || known.x0 != f.x0 || known.y0 != f.y0 || known.x1 != f.x1 || known.y1 != f.y1)
    {
        // A fetch at texel coordinate u (texel centres at k + 0.5) blends texels
        // floor (u - 0.5) and the next one: it reaches texel k only for u in
        // [k - 0.5, k + 1.5). The columns and rows the frame's coordinates reach:
        const int cx0 = std::max ((int) std::floor (f.x0 - 0.5f), 0), cx1 = std::min ((int) std::floor (f.x1 - 0.5f) + 1, image->width - 1);
        // Corners 10 and 41 reach texels 9 to 41, cut to the picture's edges.
        const int cy0 = std::max ((int) std::floor (f.y0 - 0.5f), 0), cy1 = std::min ((int) std::floor (f.y1 - 0.5f) + 1, image->height - 1);
        // The box starts inside out, so it only becomes valid once a non-zero pixel is met.
        int bx0 = cx1 + 1, bx1 = cx0 - 1, by0 = cy1 + 1, by1 = cy0 - 1;
        for (int y = cy0; y <= cy1; ++y)
        {
            const uint32_t* row = image->pixels + (size_t) y * (size_t) image->width;
            for (int x = cx0; x <= cx1; ++x)
                if (row[x] != 0)
                {
                    bx0 = std::min (bx0, x);
                    bx1 = std::max (bx1, x);
                    by0 = std::min (by0, y);
                    by1 = std::max (by1, y);
                }
        }
        // The whole quad is the starting answer, and it remains the answer for a frame whose
        // pixels are all zero.
        known = DrawnPart { image, f.x0, f.y0, f.x1, f.y1, { 0.0f, 0.0f, 1.0f, 1.0f } };
        if (bx1 >= bx0)
        {
            // Half a texel more on each side than the fetches reach: the quad's corners
            // and the coordinates the GL interpolates between them are rounded.
            const auto fraction = [] (float u, float from, float to) { return std::clamp ((u - from) / (to - from), 0.0f, 1.0f); };
            // Texel k is reached from k - 0.5 to k + 1.5, and the extra half makes that k - 1 to k
            // + 2. For a frame from 10 to 41 with pixels in columns 20 to 29, left is 9 / 31 =
            // 0.29 and right is 21 / 31 = 0.68.
            known.part = { fraction ((float) bx0 - 1.0f, f.x0, f.x1), fraction ((float) by0 - 1.0f, f.y0, f.y1),
                           fraction ((float) bx1 + 2.0f, f.x0, f.x1), fraction ((float) by1 + 2.0f, f.y0, f.y1) };
        }
    }
    part = known.part;
    return true;
}

// The parts themselves are discarded; the gain is the filled cache, which later drawnPartOf calls
// then only read while the picture and corners stay the same.
void SpriteSheet::measureDrawnParts() const
{
    std::array<float, 4> part;
    for (int i = 0; i < (int) frames.size(); ++i)
    {
        Sprite probe;
        probe.setSheetFrame (*this, i);
        drawnPartOf (probe, part);
    }
}

StrokePoint SpriteSheet::dabSizeForFrame (int i, const StrokePoint& requested) const
{
    const SpriteFrame& f = frame (i);
    float w, h;
    frameExtent (f, w, h);
    // A degenerate frame (no picture to clip it to) counts as square.
    const float aspect = (w >= 1.0f && h >= 1.0f) ? w / h : 1.0f;

    StrokePoint result;
    // A tall frame takes its height from the request, a wide or square one its width, and the
    // other side follows the aspect. For a 40 x 40 request at scale 1, a 32 x 64 frame gives 20 x
    // 40 and a 64 x 32 frame gives 40 x 20. The stroke width scale changes the width only.
    if (aspect < 1.0f)
    {
        result.y = requested.y;
        result.x = requested.y * aspect * f.strokeWidthScale;
    }
    else
    {
        result.x = requested.x * f.strokeWidthScale;
        result.y = requested.x / aspect;
    }
    return result;
}

float SpriteSheet::smallestFrameExtent (const StrokePoint& requested) const
{
    // This starting value is also the result when there are no frames.
    float smallest = 50000.0f;
    for (int i = 0; i < (int) frames.size(); ++i)
    {
        const StrokePoint s = dabSizeForFrame (i, requested);
        smallest = std::min (smallest, std::min (s.x, s.y));
    }
    return smallest;
}

void SpriteSheet::scaleFrames (int newWidth, int newHeight)
{
    if (image == nullptr || image->width < 1 || image->height < 1)
        return;
    // The ratio is taken against the picture's present size, so the picture must still have its
    // old size here. Going from 512 to 256 turns corners 10 and 41 into 5 and 20.5, which
    // frameExtent measures as 16. Only the corners change; vertices and average colours stay as
    // they were.
    const float sx = (float) newWidth / (float) image->width;
    const float sy = (float) newHeight / (float) image->height;
    for (auto& f : frames)
    {
        f.x0 *= sx;
        f.x1 *= sx;
        f.y0 *= sy;
        f.y1 *= sy;
    }
}
