#pragma once

#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/SpriteSheet.h"

#include <memory>
#include <vector>

/** The fade sheet of the painting effects: a 4 x 4 atlas of 250-pixel cells that the
    effect draws one at a time (from fades it picks with pickFade) and places in order. */
class FadeAtlas
{
public:
    static constexpr int kCell = 250;      ///< edge of a cell
    static constexpr int kColumns = 4;     ///< cells a row
    static constexpr int kCells = 16;      ///< cells of the atlas

    /** Allocates the atlas; isValid tells whether that worked. */
    FadeAtlas();

    /** An atlas whose kCells cells are already filled (a copy of an earlier atlas's
        image): every frame is placed. */
    explicit FadeAtlas (SxRef<SxImageRgbaBytes> filledAtlas);

    /** The atlas picture (colour word order) while it is not spent. */
    const SxImageRgbaBytes* getImage() const noexcept { return atlas.get(); }

    /** False when the atlas could not be allocated. */
    bool isValid() const noexcept                   { return atlas != nullptr; }

    /** The rectangle of one cell image: 0, 0, kCell x kCell. */
    static PixelRect cellRect() noexcept            { return PixelRect::ofSize (kCell, kCell); }

    /** An index below n drawn from the shared generator (n > 0). */
    static size_t pickFade (size_t n);

    /** Copies the cell image's cellRect into the next free cell and records its frame. */
    void place (const SxImageRgbaBytes& cellImage);

    /** The sheet of the placed cells, owning the atlas, with its image in R, G, B, A
        order for the upload. The atlas is spent afterwards. */
    std::unique_ptr<SpriteSheet> toSheet();

private:
    SxRef<SxImageRgbaBytes> atlas;
    std::vector<SpriteFrame> frames;

    JUCE_DECLARE_NON_COPYABLE (FadeAtlas)
};
