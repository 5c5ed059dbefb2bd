#pragma once

#include <functional>
#include <memory>
#include <vector>

class Sprite;
class SpriteList;
class SpriteRenderer2ColorBrush;
class SpriteSheet;
class SxImageRgbaBytes;

/** The manual dabs of a painting: the dab lists the brush-on and brush-off tools and
    the recipes laid, drawn over the strokes after the dab pass. Dabs loaded from a file
    take their rotation and colours from the next render's colour source; recipe dabs
    and every dab under sub-layers take their colours afresh. */
class ManualDabPass
{
public:
    ManualDabPass();
    ~ManualDabPass();
    ManualDabPass (const ManualDabPass&) = delete;
    ManualDabPass& operator= (const ManualDabPass&) = delete;

    /** The dab lists, in drawing order (owned). */
    std::vector<std::unique_ptr<SpriteList>>& lists() noexcept { return dabLists; }

    /** The next draw re-derives rotation and colours of the two-colour dabs (after a load). */
    void refreshOnNextDraw() noexcept             { needsRefresh = true; }
    /** The next draw samples the two-colour dabs' colours afresh (recipe dabs). */
    void recolourOnNextDraw() noexcept            { recolourPending = true; }

    /** What the dabs are drawn into and with (not owned; any may be null). */
    struct Target
    {
        const SxImageRgbaBytes* colourSource = nullptr;  ///< the colours the dabs sample
        SxImageRgbaBytes* strokeImage = nullptr;         ///< the painted strokes
        SpriteRenderer2ColorBrush* renderer = nullptr;   ///< the dab pass's renderer
        SpriteSheet* brushSheet = nullptr;               ///< the brush style's sheet
        const SxImageRgbaBytes* output = nullptr;        ///< the layer's output (its size bounds the erase dabs)
    };

    /** Refreshes and recolours the dabs as due, then draws every list (erase lists with
        the default brush) and leaves the renderer's spill at `spill`. freshTarget goes
        false once a list is drawn. adjustStrokeAngle turns the field angle of a
        refreshed dab (empty: unchanged). */
    void draw (const Target& target, bool hasSubLayers, float spill, bool& freshTarget,
               const std::function<float (float)>& adjustStrokeAngle);

private:
    /** Rotation and colours of every two-colour dab from the colour source and the stroke field. */
    void refresh (const SxImageRgbaBytes& colourSource, const SxImageRgbaBytes& strokeImage,
                  const std::function<float (float)>& adjustStrokeAngle);

    std::vector<std::unique_ptr<SpriteList>> dabLists;
    bool needsRefresh = false;                    ///< dabs need rotation and colours (after a load)
    bool recolourPending = false;                 ///< dabs need colours (recipe dabs)
};
