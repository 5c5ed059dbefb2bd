#pragma once

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <memory>
#include <vector>

class SpriteSheet;

/** The fade sheet of the dab pass: sixteen cells, each drawn from three fades the shared
    generator picks from the bundle's fade groups ("Brush_Fades", "Brush_Fades_2",
    "Canvas_Fades"). The same picks (the same seed) give the same atlas, so the one drawn
    last is kept and handed out again; the process also keeps the atlas any cache drew
    last, which another effect picking the same fades copies instead of drawing it. */
class FadeSheetCache
{
public:
    FadeSheetCache() = default;
    FadeSheetCache (const FadeSheetCache&) = delete;
    FadeSheetCache& operator= (const FadeSheetCache&) = delete;

    /** Picks the fades (drawing from the shared generator) and returns their atlas; null
        when a fade group is empty or memory runs out. */
    std::unique_ptr<SpriteSheet> load();

    /** How many atlases load has drawn or copied from another effect's (one this cache
        kept and handed out again does not count). */
    int drawn() const noexcept                    { return atlasesDrawn; }

    /** Forgets the kept atlas. */
    void forget();

private:
    SxRef<SxImageRgbaBytes> keptAtlas;            ///< the last atlas drawn (cells filled, colour word order)
    std::vector<const void*> keptPicks;           ///< the fades its cells were drawn from, in order
    unsigned int keptGeneration = 0;              ///< the picture cache's generation of the picks
    int atlasesDrawn = 0;
};
