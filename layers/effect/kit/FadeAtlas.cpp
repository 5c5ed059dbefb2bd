#include "layers/effect/kit/FadeAtlas.h"

#include "core/system/SharedRandom.h"

#include <algorithm>

FadeAtlas::FadeAtlas()
    : atlas (SxImageRgbaBytes::tryCreateBlank (kCell * kColumns, kCell * (kCells / kColumns)))
{
}

size_t FadeAtlas::pickFade (size_t n)
{
    return std::min (n - 1, (size_t) (sharedRandomFloat() * (float) n));
}

void FadeAtlas::place (const SxImageRgbaBytes& cellImage)
{
    const int index = (int) frames.size();
    const float x0 = (float) ((index % kColumns) * kCell), y0 = (float) ((index / kColumns) * kCell);
    atlas->copyFrom (cellImage, cellRect(), { x0, y0 });
    SpriteFrame frame;
    frame.x0 = x0;
    frame.y0 = y0;
    frame.x1 = x0 + (float) kCell - 1.0f;
    frame.y1 = y0 + (float) kCell - 1.0f;
    frames.push_back (frame);
}

std::unique_ptr<SpriteSheet> FadeAtlas::toSheet()
{
    auto sheet = std::make_unique<SpriteSheet>();
    sheet->setOwnsImage (true);
    sheet->setImage (atlas.release(), false);
    for (size_t i = 0; i < frames.size(); ++i)
        sheet->addFrame (frames[i], (int) i);
    sheet->setImage (sheet->getImage(), true); // R, G, B, A for the upload
    return sheet;
}
