#pragma once

#include "core/system/SxSmartPtr.h"

#include <cstdint>
#include <functional>

class SxImageRgbaBytes;
struct RenderRequest;

/** The first stage of a painting: the colours the dabs sample. The photo with the
    colour enhance, the style's own steps over it, the base picture's alpha, fitted to
    the brush reference size outside previews. A colour source made from the same photo,
    base, saturation and sizes as the one before is kept, where the style says its own
    steps read nothing else. */
class ColourSourceStage
{
public:
    ColourSourceStage() = default;
    ColourSourceStage (const ColourSourceStage&) = delete;
    ColourSourceStage& operator= (const ColourSourceStage&) = delete;

    /** What the colour source is made from. */
    struct Inputs
    {
        const SxImageRgbaBytes& photo;      ///< the picture the colours come from (the render's size)
        const SxImageRgbaBytes* base;       ///< the base picture whose alpha is laid over it; null for none
        float saturation;                   ///< the colour enhance
        bool keepable;                      ///< the style's own steps read nothing but these inputs
        const RenderRequest& request;       ///< preview and size of the render
        /** A colour enhance of the style's own, made over a copy of the photo in place of
            the saturation adjustment; none: the saturation adjustment. */
        std::function<void (SxImageRgbaBytes&)> enhance = {};
    };

    /** Makes the colour source into colourSource, or keeps the one held when it was made
        from the same inputs. styleSteps runs over a fresh one after the colour enhance.
        False when no picture could be had (colourSource is then empty). */
    bool make (SxRef<SxImageRgbaBytes>& colourSource, const Inputs& inputs,
               const std::function<void (SxImageRgbaBytes&)>& styleSteps);

    /** How many colour sources make has made (one kept does not count). */
    int made() const noexcept                     { return sourcesMade; }

    /** For a full render (not a preview), scales the colour source to fit centred inside
        the brush reference bounds: its spans between first and last pixels scaled in whole
        pixels into the bounds' spans. It stays as it is when that size is its own, it is
        narrower or lower than 2 pixels, or memory runs out. */
    static void fitToBrushReference (SxRef<SxImageRgbaBytes>& colourSource, const RenderRequest& request);

private:
    const SxImageRgbaBytes* kept = nullptr;       ///< the colour source make made itself
    std::uint64_t keptKey = 0;                    ///< the fingerprint of what it was made from
    int sourcesMade = 0;

};
