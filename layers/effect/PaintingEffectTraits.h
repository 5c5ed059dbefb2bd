#pragma once

#include <array>
#include <optional>

/** What makes a brush of the thick-paint family a fine-detail pass over the painting:
    the same stroke generator and renderer held to small strokes. The row gives the
    range of its detail size, the factors on its brush, the rows of its short panel
    page, where a new look's detail size is drawn from, and the look values the pass
    holds (besides the ones every detail pass holds). */
struct FineDetailTraits
{
    float minSize = 0.0f;                  ///< smallest detail size (the stroke size setting)
    float maxSize = 1.0f;                  ///< largest detail size
    /** The factor on the brush's size is sizeScale (sizeTaper - sizeTaperSlope t) (1 + sizeGrowth t),
        t the detail size placed in its range (0..1). */
    float sizeScale = 1.0f;
    float sizeTaper = 1.0f;                ///< see sizeScale
    float sizeTaperSlope = 0.0f;           ///< see sizeScale
    float sizeGrowth = 0.0f;               ///< see sizeScale
    float densityScale = 1.0f;             ///< the factor on the brush's density
    float maxBristleDepth = 1.0f;          ///< largest bristle depth
    bool showsFillStyle = true;            ///< the page offers the fill style and the mask holder
    bool showsBristleDepth = true;         ///< the page offers the bristle depth
    bool usesBristleControls = true;       ///< bristle strength and texture are the user's (else strength 0.35)
    float firstSizeLow = 0.0f;             ///< a new look's detail size is firstSizeLow + firstSizeSpan r
    float firstSizeSpan = 0.0f;            ///< see firstSizeLow
    std::optional<float> heldWetness;      ///< wetness the pass holds
    std::optional<float> heldBlendAcross;  ///< oil blend across the pass holds
    std::optional<float> heldReliefFusion; ///< oil relief fusion the pass holds
    std::optional<int> heldFillStyle;      ///< fill style the pass holds (its strokes then unclipped)
};

/** What a painting style is, as opposed to what a user sets: its names, which tools
    and panel rows it offers, the sizes and factors its render is built from and which
    renderer it paints with. Every painting-effect class hands its row to the base
    (first thing in its constructor), built from its parent's row with the values it
    changes, so a style is a row of constants rather than a set of overridden hooks.
    The defaults are the base's own values. */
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

    //==============================================================================
    // The base's render

    /** The render reads nothing beyond the base's own hooks and pictures: it decodes the
        next render's bundle pictures ahead and keeps the colour source while the photo,
        base, saturation and sizes stay. */
    bool rendersWithTheBaseHooksOnly = false;
    /** The unpremultiplied stroke copy gets the shades whatever the mask bar (otherwise
        only without the compact mask bar). */
    bool shadesStrokeCopyAlways = false;
    float minStrokeSize = 10.0f;           ///< the stroke size at size 0 (pixels of the brush reference)
    float maxStrokeSize = 85.0f;           ///< the stroke size at size 1
    float dabSizeFactor = 1.35f;           ///< a dab's size over the stroke size
    int brushSheetCount = -1;              ///< brush styles offered; -1: every row of the brush-style table

    //==============================================================================
    // The brush family (Impressionism and the classes over it)

    bool paintDetailPasses = true;         ///< the paint-detail and extra-detail runs are made
    float spillFactor = 0.0f;              ///< the share of the renderer's spill (0 keeps spill at 0)
    float depthFactor = 1.5f;              ///< the relief's depth over the bristle depth
    std::array<float, 6> dabScale { 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f }; ///< width and height factors of every dab, then four further values

    //==============================================================================
    // Thick paint (Macchia and the classes over it)

    bool wetMode = true;                   ///< dabs pick up wet colour from the paint underneath
    std::optional<bool> glossAndShadow;    ///< gloss and shadow are offered; none: as wetMode
    std::optional<float> shininess;        ///< the specular exponent; none: 18 in wet mode, else 10
    std::optional<bool> shadowTuning;      ///< shadow softness is offered; none: not in wet mode
    bool followsContours = false;          ///< stroke chains follow the image's flow
    bool wetOilRendererAlways = false;     ///< paints through the wet-oil renderer whatever wetMode (chains above 0.01)
    std::optional<float> brushSizeScale;   ///< the factor on the brush's size; none: 1 - 0.2 clamp(size, 0, 1)
    std::optional<float> foundationDensity; ///< none: 1 with a fill style, else the randomized density

    //==============================================================================
    // Palette knife and oil

    bool combinedKnifeAtlas = true;        ///< the brush is the knife and flat sheets packed into one atlas
    float flatSheetWidthScale = 2.0f;      ///< width scale written for the frames of the atlas's second sheet
    float patternParticipationBoost = 0.0f; ///< how many more dabs join the brush pattern
    float patternReachBoost = 0.0f;        ///< how much further the pattern reaches
    float patternOverlapRelaxation = 0.0f; ///< how much the pattern's overlap test relaxes

    //==============================================================================
    // Fine detail

    /** The row of a fine-detail pass; none: the effect paints the picture. */
    std::optional<FineDetailTraits> fineDetail;
};
