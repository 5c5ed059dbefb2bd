/*
 * Lays out six sliders as three rows of two on a tab page, with captions and order fixed here and
 * the rest taken from the struct's fields.
 */
#include "optional/imaging/formflow/SettleControlRows.h"

#include "layers/LayerControls.h"

void SettleControlRows::addTo (LayerTabPage& page, Layer& owner) const
{
    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
    page.addRow (Row::pair (Spec::slider (bleed.id, "Along Bleed", bleed.value, bleed.tooltip),
                            Spec::slider (relief.id, "Relief Blend", relief.value, relief.tooltip)), owner);
    // Only the passes slider is given a range of its own, 1 to 8.
    page.addRow (Row::pair (Spec::slider (reach.id, "Bleed Reach", reach.value, reach.tooltip),
                            Spec::slider (passes.id, "Blend Passes", passes.value, passes.tooltip, 1.0, 8.0, 1.0)), owner);
    page.addRow (Row::pair (Spec::slider (protection.id, "Edge Protection", protection.value, protection.tooltip),
                            Spec::slider (tolerance.id, "Color Tolerance", tolerance.value, tolerance.tooltip)), owner);
}
