#pragma once

#include "core/geometry/StrokePoint.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <array>
#include <vector>

class Sprite;
class SxImageRgbaBytes;

/** One frame of a brush atlas. */
struct SpriteFrame
{
    /** The CIE L*a*b* form of a colour: a word (0) followed by L*, a*, b*. */
    struct LabColour
    {
        uint32_t word = 0;   ///< always 0
        float L = 0.0f;      ///< lightness
        float a = 0.0f;      ///< green-red
        float b = 0.0f;      ///< blue-yellow
    };

    juce::String name;             ///< from the frame list; empty when it gives none
    float x0 = 0.0f;               ///< left column in atlas pixels
    float y0 = 0.0f;               ///< top row
    float x1 = 0.0f;               ///< right column, inclusive (x0 + width - 1)
    float y1 = 0.0f;               ///< bottom row, inclusive
    float strokeWidthScale = 1.0f; ///< factor on a dab's width sized from this frame
    bool flag = false;             ///< read by nothing
    int32_t firstIndex = 0;        ///< 6 x the frame's number
    uint32_t averageColour = 0;    ///< mean colour, bytes A, R, G, B
    LabColour labColour;           ///< averageColour's R, G, B in L*a*b*
};

/** A frame corner for a GL array buffer: position relative to the frame's top-left
    corner and texture coordinates; 16 bytes. */
struct SpriteVertex
{
    float x = 0.0f;  ///< pixels from the frame's left
    float y = 0.0f;  ///< pixels from the frame's top
    float u = 0.0f;  ///< texture coordinate across
    float v = 0.0f;  ///< texture coordinate down
};

static_assert (sizeof (SpriteVertex) == 16, "vertices are uploaded back to back");

//==============================================================================
/** A brush atlas: one picture holding many brush-dab pictures (its frames) and the
    list of the frames' rectangles.

    While the atlas holds a picture it has converted, the picture's bytes are in
    R, G, B, A order (for upload); a borrowed picture (ownsImage false) is turned
    back to A, R, G, B when the atlas lets it go. Frame rectangles are kept inside
    the picture: a frame list that reaches outside is clipped to it.

    The frame list is a property-list text: "count", then per frame n (from 1)
    "n_name", "n_strokeWidthScale", "n_x", "n_y", "n_width", "n_height". */
class SpriteSheet
{
public:
    /** No frames, no picture; owns and converts pictures it is given. */
    SpriteSheet() = default;

    /** Lets the picture go (deleted when owned, else turned back to A, R, G, B). */
    virtual ~SpriteSheet();

    /** Takes the picture (and its reference) and builds the frames from the frame-list
        text, every position and size multiplied by the scale; then converts the
        picture for upload when convertsImage is set. False when the text is not a
        property list (the atlas then has the picture and no frames). */
    bool loadAtlas (SxImageRgbaBytes* picture, const juce::String& frameListText, float scale);

    /** Loads the picture (imageGroup, imageEntry) and its frame list (atlasGroup,
        atlasEntry) from the content bundle and builds the atlas as loadAtlas does.
        False, with the atlas unchanged, when either entry is missing or the picture
        does not decode. */
    bool loadAtlasFromBundle (const juce::String& imageGroup, const juce::String& imageEntry,
                              const juce::String& atlasGroup, const juce::String& atlasEntry, float scale);

    /** Stores the picture without changing ownsImage; convert turns it to R, G, B, A now. */
    virtual void setImage (SxImageRgbaBytes* picture, bool convert);

    /** Sets whether the atlas deletes its picture. */
    virtual void setOwnsImage (bool owns)          { ownsImage = owns; }

    /** Appends a frame (clipped to the picture) with its four vertices, six indices,
        average colour and L*a*b* colour. */
    virtual void addFrame (const SpriteFrame& frame, int frameNumber);

    /** Appends the frames as addFrame does, numbered on from the frames already
        held; their average colours are worked out on several threads. */
    void addFrames (const std::vector<SpriteFrame>& newFrames);

    /** Sets whether the atlas converts its picture's byte order. */
    void setConvertsImage (bool converts)          { convertsImage = converts; }

    /** Frame i (an empty frame outside the range). */
    const SpriteFrame& frame (int i) const;

    /** Number of frames. */
    int getNumFrames() const noexcept              { return (int) frames.size(); }

    /** A new image (count 1, the caller's) with a copy of frame i's pixels in the
        picture's current byte order; null without a picture or outside the range. */
    SxImageRgbaBytes* frameImage (int i) const;

    /** Writes frame i's four texture-coordinate pairs into the dab (corner order);
        outside the range or without a picture the dab is left alone. */
    void setFrameTexCoords (int i, Sprite& dab) const;

    /** The size of a dab drawn with frame i for the requested size (width, height, 1,
        0, 0, 0): wide and square frames take the requested width (times the frame's
        scale), tall frames the requested height. */
    StrokePoint dabSizeForFrame (int i, const StrokePoint& requested) const;

    /** The smallest dab width or height over all frames at the requested size;
        50000 without frames. */
    float smallestFrameExtent (const StrokePoint& requested) const;

    /** Scales every frame's columns by newWidth / picture width and rows by
        newHeight / picture height; the picture is left alone. */
    void scaleFrames (int newWidth, int newHeight);

    /** Where in dab (whose texture coordinates may be anything) the brush can draw: the
        dab's part, as fractions {left, top, right, bottom} of its quad, outside which every
        texel a filtered fetch of this atlas reaches is 0 in all four bytes. Returns false
        (the whole quad) unless the dab shows frame dab.frameIndex of this picture as
        setFrameTexCoords gives it, upright. Not thread-safe: measures a frame on first use. */
    bool drawnPartOf (const Sprite& dab, std::array<float, 4>& part) const;
    /** Measures every frame for drawnPartOf now: later calls only read, from any thread,
        until the frames or the picture change. */
    void measureDrawnParts() const;

    /** The picture; null until set. */
    SxImageRgbaBytes* getImage() const noexcept    { return image; }

    /** True when the picture's bytes are now in R, G, B, A order. */
    bool isImageConverted() const noexcept         { return imageConverted; }

    /** True when the atlas deletes its picture. */
    bool getOwnsImage() const noexcept             { return ownsImage; }

    /** The frames' vertices, four per frame. */
    const std::vector<SpriteVertex>& getVertices() const noexcept { return vertices; }

    /** The frames' indices, six per frame. */
    const std::vector<int32_t>& getIndices() const noexcept       { return indices; }

    /** The GL texture name last given by a SpriteSheetList; 0 before. */
    unsigned int textureId = 0;

    /** The frames in frame-number order (a dab's frame index is a position here). */
    std::vector<SpriteFrame> frames;

private:
    friend class SpriteSheetList;

    void letImageGo();
    void convertImageForUpload();
    void appendFrame (const SpriteFrame& frame, int frameNumber);
    void computeAverageColour (SpriteFrame& f) const;

    SxImageRgbaBytes* image = nullptr;
    bool ownsImage = true;
    bool convertsImage = true;
    bool imageConverted = false;
    struct DrawnPart
    {
        const SxImageRgbaBytes* image = nullptr;   ///< the picture measured (null: not measured)
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;   ///< the frame rectangle measured
        std::array<float, 4> part { 0.0f, 0.0f, 1.0f, 1.0f };
    };
    mutable std::vector<DrawnPart> drawnParts;
    std::vector<SpriteVertex> vertices;
    std::vector<int32_t> indices;

    JUCE_DECLARE_NON_COPYABLE (SpriteSheet)
};
