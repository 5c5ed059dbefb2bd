#pragma once

#include "core/system/SxSmartPtr.h"

#include <initializer_list>
#include <memory>

namespace juce { class String; }
class LayerManager;
class SpriteList;
class SpriteRenderer2ColorBrush;
class SpriteSheet;
class SxImageAlphaByte;
class SxImageRgbaBytes;
struct StyleBrushSheet;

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

    /** Loads a brush sheet from its picture (the reference is taken over) and frame list;
        false, and nothing held, when either is missing or the list has no frames. */
    static bool loadBrushSheet (SpriteSheet& sheet, SxImageRgbaBytes* picture, const juce::String& atlasText, float scale);
    /** The same for a style's sheet, whose picture reference is taken over (and cleared). */
    static bool loadBrushSheet (SpriteSheet& sheet, StyleBrushSheet& source, float scale);

    /** The light the renderer lights its dabs from and the depth it gives them: the
        stages' one light and no depth, unless a style lights its dabs itself. */
    struct Lighting
    {
        float azimuth, elevation, depth;
    };
    static Lighting stageLighting() noexcept;

    /** The renderer of the pass: the brush sheet, the canvas texture at its drawn scale,
        the colour source, the fade sheet (taken over), the spill and the lighting. */
    static std::unique_ptr<SpriteRenderer2ColorBrush> createRenderer (SpriteSheet& brushSheet, const SxImageAlphaByte* canvas,
                                                                      float canvasScale, SxImageRgbaBytes* colourSource,
                                                                      std::unique_ptr<SpriteSheet> fadeSheet, float spill,
                                                                      const Lighting& lighting = stageLighting());

    /** Sets the renderer and its target up with an empty first pass, then draws the dabs
        (the list is emptied). */
    static void paint (SpriteRenderer2ColorBrush& renderer, SxImageRgbaBytes& strokeImage, SpriteList& dabs);
    /** The same with several runs of dabs, each drawn over the one before in its own
        pass (every list is emptied). */
    static void paint (SpriteRenderer2ColorBrush& renderer, SxImageRgbaBytes& strokeImage,
                       std::initializer_list<SpriteList*> runs);
};
