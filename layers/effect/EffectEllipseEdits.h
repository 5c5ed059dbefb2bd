#pragma once

#include "layers/effect/SxEllipseToolCallback.h"

class Layer;

/** What the ellipse tool asks of a painting effect: the focus ellipses it edits (the
    effect's list; inside them the strokes get the detail size) and what a change does
    (the controls show it, the undo history keeps it). Held by the effect. */
class EffectEllipseEdits : public SxEllipseToolCallback
{
public:
    /** The layer and its ellipse list (neither owned; both outlive this). */
    EffectEllipseEdits (Layer& layer, std::vector<SxEllipse>& ellipses) noexcept
        : ellipses (ellipses), layer (layer) {}

    /** updateControls, then an undo snapshot. */
    void ellipsesChanged() override;
    /** The focus ellipses. */
    std::vector<SxEllipse>& getEllipses() override           { return ellipses; }

    /** Clears the selected flag of every ellipse. */
    void deselectAll() noexcept;

private:
    std::vector<SxEllipse>& ellipses;
    Layer& layer;

    EffectEllipseEdits (const EffectEllipseEdits&) = delete;
    EffectEllipseEdits& operator= (const EffectEllipseEdits&) = delete;
};
