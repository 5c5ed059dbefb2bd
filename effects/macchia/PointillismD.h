#pragma once

#include "effects/macchia/Macchia.h"

/** "Pointillism": small round dots from four dot brushes with a colour jitter of their
    own and a strong relief; no gloss or cast-shadow controls. */
class PointillismD : public Macchia
{
public:
    /** Macchia's construction with the dot family's random look. */
    PointillismD();

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<PointillismD>(); }
    /** Macchia's row with "Pointillism": dry, no detail runs or spill, depth 1, four dot
        brushes, strokes 5..35, dab factor 1.5. */
    static MacchiaTraits traitsRow();
    /** The dot family's random look (gloss, shadow and the foundation stay). */
    void randomize() override;
    /** Width 0.5 and height 0.5 (0.625 for style 3) of the dot. */
    std::array<float, 6> getDabScale() const override;
    /** Hue and lightness moves by the colour shift, with darker dots near the chain ends. */
    StrokeColourJitter drawStrokeColourJitter (int flag, float t) const override;
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    /** The row of the style (row 0 out of range), dampened normals and depth fusion 3. */
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;
};
