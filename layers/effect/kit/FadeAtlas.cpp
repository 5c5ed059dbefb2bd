/*
 * Fills a grid atlas cell by cell and finally turns it into a sprite sheet. The frame count
 * doubles as the index of the next free cell, and toSheet hands the picture on, which leaves the
 * atlas invalid.
 */
#include "layers/effect/kit/FadeAtlas.h"

#include "core/system/SharedRandom.h"

#include <algorithm>

namespace
{
    /** The frame of cell index of the atlas, rows of kColumns cells. */
    SpriteFrame cellFrame (int index)
    {
        // The far edges are inclusive: index 6 is column 2, row 1, so x runs from 500 to 749 and y
        // from 250 to 499.
        SpriteFrame frame;
        frame.x0 = (float) ((index % FadeAtlas::kColumns) * FadeAtlas::kCell);
        frame.y0 = (float) ((index / FadeAtlas::kColumns) * FadeAtlas::kCell);
        frame.x1 = frame.x0 + (float) FadeAtlas::kCell - 1.0f;
        frame.y1 = frame.y0 + (float) FadeAtlas::kCell - 1.0f;
        return frame;
    }
}

FadeAtlas::FadeAtlas()
    : atlas (SxImageRgbaBytes::tryCreateBlank (kCell * kColumns, kCell * (kCells / kColumns)))
{
}

FadeAtlas::FadeAtlas (SxRef<SxImageRgbaBytes> filledAtlas) : atlas (std::move (filledAtlas))
{
    if (atlas == nullptr || atlas->width != kCell * kColumns || atlas->height != kCell * (kCells / kColumns))
    {
        atlas.reset();
        return;
    }
    for (int index = 0; index < kCells; ++index)
        frames.push_back (cellFrame (index));
}

size_t FadeAtlas::pickFade (size_t n)
{
    // The clamp catches a product that rounds up to n.
    return std::min (n - 1, (size_t) (sharedRandomFloat() * (float) n));
}

void FadeAtlas::place (const SxImageRgbaBytes& cellImage)
{
    // Needs a valid atlas with fewer than kCells cells placed.
    const SpriteFrame frame = cellFrame ((int) frames.size());
    atlas->copyFrom (cellImage, cellRect(), { frame.x0, frame.y0 });
    frames.push_back (frame);
}

std::unique_ptr<SpriteSheet> FadeAtlas::toSheet()
{
    auto sheet = std::make_unique<SpriteSheet>();
    sheet->setOwnsImage (true);
    sheet->setImage (atlas.release(), false);
    sheet->addFrames (frames);
    sheet->setImage (sheet->getImage(), true); // R, G, B, A for the upload
    return sheet;
}
