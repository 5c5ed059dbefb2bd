#pragma once


/** What a painting style is, as opposed to what a user sets: its names, which tools
    and panel rows it offers, the sizes and factors its render is built from and which
    renderer it paints with. Every painting-effect class hands its row to the base
    (first thing in its constructor), built from its parent's row with the values it
    changes, so a style is a row of constants rather than a set of overridden hooks.
    The defaults are the base's own values. A family adds its own section beside it
    (ImpressionismTraits, MacchiaTraits, KnifeTraits), a row of its own over this one. */
struct PaintingEffectTraits
{
    //==============================================================================
    // Identity

    const char* displayName = "Layer";     ///< the name the panel and the layer list show
    const char* typeKey = nullptr;         ///< presets and prototypes are keyed by it; null: the display name

    //==============================================================================
    // Panel, tools and stack

    bool ellipseTool = true;               ///< the tool strip offers the focus-ellipse tool
    bool compactMaskBar = false;           ///< manual edits are mask strokes (with the compact mask bar) instead of dabs
    bool overlayTexture = false;           ///< the artistic finish texture is laid over the colour source
    bool acceptsBeforeSubLayers = true;    ///< the stack may hold sub-layers applied before it
    bool acceptsAfterSubLayers = true;     ///< the stack may hold sub-layers applied after it
    bool appliedMaskSelectsMaskFill = false; ///< a mask the wizard applies switches the fill style to Selective Mask

    //==============================================================================
    // The base's render

    /** The render reads nothing beyond the base's own hooks and pictures: it decodes the
        next render's bundle pictures ahead and keeps the colour source while the photo,
        base, saturation and sizes stay. */
    bool rendersWithTheBaseHooksOnly = false;
    /** The unpremultiplied stroke copy gets the shades whatever the mask bar (otherwise
        only without the compact mask bar). */
    bool shadesStrokeCopyAlways = false;
    /** Whether the unpremultiplied stroke copy gets the shades: not with the compact mask
        bar, unless shadesStrokeCopyAlways. */
    bool shadesStrokeCopy() const noexcept   { return shadesStrokeCopyAlways || ! compactMaskBar; }
    float minStrokeSize = 10.0f;           ///< the stroke size at size 0 (pixels of the brush reference)
    float maxStrokeSize = 85.0f;           ///< the stroke size at size 1
    float dabSizeFactor = 1.35f;           ///< a dab's size over the stroke size
    float manualBrushScale = 1.0f;         ///< the manual brush's dab scale: size x this + manualBrushOffset
    float manualBrushOffset = 0.0f;        ///< added to the manual brush's scaled size
    /** The manual brush's dab scale for a size. */
    float mapManualBrushScale (float size) const noexcept   { return size * manualBrushScale + manualBrushOffset; }
    int brushSheetCount = -1;              ///< brush styles offered; -1: every row of the brush-style table
};
