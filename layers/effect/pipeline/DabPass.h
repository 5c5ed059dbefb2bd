#pragma once

#include "core/system/SxSmartPtr.h"

#include <memory>

class LayerManager;
class SpriteList;
class SpriteRenderer2ColorBrush;
class SpriteSheet;
class SxImageAlphaByte;
class SxImageRgbaBytes;

/** The dab pass of the painting-effect base: the generated dabs drawn on the GPU in two
    colours over the document's canvas texture, with the fade sheet and the effect's
    spill, into the stroke picture. */
class DabPass
{
public:
    /** The document's canvas: its texture style (0 large weave, else medium) and the
        scale setting of its weave. */
    struct DocumentCanvas
    {
        int style = 0;
        float scaleSetting = 0.125f;

        /** The texture picture of the style (the caller's reference); null when the bundle lacks it. */
        SxImageAlphaByte* loadTexture() const;
        /** The scale the texture is drawn at for a render at the scale. */
        float drawnScale (float renderScale) const noexcept { return (scaleSetting * 0.25f + 0.125f) * renderScale; }
    };

    /** The canvas of the manager's document; the defaults without one. */
    static DocumentCanvas documentCanvas (const LayerManager* manager);

    /** The renderer of the pass: the brush sheet, the canvas texture at its drawn scale,
        the colour source, the fade sheet (taken over) and the spill. */
    static std::unique_ptr<SpriteRenderer2ColorBrush> createRenderer (SpriteSheet& brushSheet, const SxImageAlphaByte* canvas,
                                                                      float canvasScale, SxImageRgbaBytes* colourSource,
                                                                      std::unique_ptr<SpriteSheet> fadeSheet, float spill);

    /** Sets the renderer and its target up with an empty first pass, then draws the dabs
        (the list is emptied). */
    static void paint (SpriteRenderer2ColorBrush& renderer, SxImageRgbaBytes& strokeImage, SpriteList& dabs);
};
