/*
 * Adds the stroke direction rows to Macchia's controls, handles their changes and shows the angle
 * dial only for Directional strokes.
 */
#include "effects/macchia/PetalStrokeEffect.h"

void PetalStrokeEffect::controlChanged (juce::Component* component)
{
    // The dial writes its angle into direction itself; both controls then refresh the
    // panel, record an undo state and ask for a render.
    const auto id = component != nullptr ? component->getComponentID() : juce::String();
    // Both ids must match those given to the rows in createControls. A null component yields an
    // empty id and falls through to Macchia.
    if (id == "directionSlider" || id == "strokeDirectionSegment")
    {
        updateControls();
        pushUndoState();
        requestRender (nullptr);
        return;
    }
    Macchia::controlChanged (component);
}

void PetalStrokeEffect::createControls()
{
    // Set before Macchia builds its controls, so that they start from these shadow values.
    setSoftFullReliefShadows();
    Macchia::createControls();
    auto* page = controlRows.firstPage();
    if (page == nullptr)
        return;

    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
    page->addRow (Row::single (Spec::segments ("strokeDirectionSegment", "Stroke Direction", petal.strokeDirectionStyle,
                                               { "Dynamic", "Directional" })).atTop(), *this);
    page->addRow (Row::holder ("directionComponent", 54,
                               { Spec::caption ("directionLabel", "Direction").at ("0, 15, left + 100, top + 23"),
                                 Spec::dial ("directionSlider", petal.direction, "Sets the angle for all strokes in degrees")
                                     .at ("100, 0, left + 54, top + 54") }).atTop(), *this);
    page->finishLayout();
    // These rows did not exist while Macchia built its own, so the dial's row gets its first shown
    // or hidden state here.
    enableDetailControls (true);
}

void PetalStrokeEffect::enableDetailControls (bool immediately)
{
    Macchia::enableDetailControls (immediately);
    if (auto* page = controlRows.firstPage())
    {
        // Style 1 is Directional, the second segment.
        page->setRowShown ("directionComponent", petal.strokeDirectionStyle == 1);
        page->layoutRows (immediately);
    }
}
