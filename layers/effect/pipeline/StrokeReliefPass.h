#pragma once

#include "core/system/SxSmartPtr.h"

#include <functional>
#include <memory>

class SpriteList;
class SpriteSheet;
class SxImageAlphaByte;
struct StyleBrushSheet;

/** The relief of the stroke families, beside the base's DepthReliefPass: the family's
    own depth strokes drawn in grey over mid grey with the style's depth sheet, read as a
    height field and shaded from the effect's light. The depth sheet depends on the
    bundle alone: it is loaded once per bundle generation and kept. */
class StrokeReliefPass
{
public:
    /** The light and depth the height field is shaded with. */
    struct Shading
    {
        float azimuth = -0.375f;   ///< fraction of a turn
        float elevation = 0.5f;    ///< fraction of a quarter turn
        float depth = 6.0f;
    };

    /** Loads the depth sheet's picture and frame list (the picture's reference is taken over). */
    using SheetSource = std::function<StyleBrushSheet()>;

    StrokeReliefPass();
    ~StrokeReliefPass();
    StrokeReliefPass (const StrokeReliefPass&) = delete;
    StrokeReliefPass& operator= (const StrokeReliefPass&) = delete;

    /** Draws the depth dabs (the list is emptied) over mid grey with the kept depth sheet
        (loaded through source when the bundle changed) and shades the heights into a
        fresh width x height shade. The shade stays null when memory runs out. */
    void paint (int width, int height, SpriteList& depthDabs, const SheetSource& source, const Shading& shading,
                SxRef<SxImageAlphaByte>& shade);

    /** How many times the depth sheet was loaded. */
    int sheetLoads() const noexcept               { return depthSheetLoads; }

private:
    /** The depth sheet, loaded once per bundle generation; null when it has no frames. */
    SpriteSheet* keptSheet (const SheetSource& source);

    std::unique_ptr<SpriteSheet> depthSheet;   ///< the kept depth sheet (sizes equalised)
    unsigned int depthSheetGeneration = 0;     ///< the bundle generation it was loaded in
    bool depthSheetLoaded = false;             ///< a load was tried for that generation
    int depthSheetLoads = 0;
};
