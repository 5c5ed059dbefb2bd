/*
 * Puts the outline settings on the layer's detail page and reacts to the button among them. The
 * slider rows come in through addLeadingControls and the button through addTrailingControls; both
 * do nothing when the component they get is not a tab page. Changes of other controls pass on to
 * Macchia.
 */
#include "effects/oilcontours/OilContoursEffect.h"

#include "layers/LayerControls.h"

void OilContoursEffect::controlChanged (juce::Component* component)
{
    if (component != nullptr && component->getComponentID() == "varyBrushStrokesButton")
    {
        // The remainder wraps the step into 0..kMaxStrokeVariation: 999998 becomes 999999, and
        // 999999 goes back to 0. The step changes before pushUndoState and the render request, and
        // Macchia's handler is skipped.
        contours.strokeVariationSeed = (contours.strokeVariationSeed + 1) % (kMaxStrokeVariation + 1);
        pushUndoState();
        requestRender (nullptr);
        return;
    }
    Macchia::controlChanged (component);
}

void OilContoursEffect::createControls()
{
    createDetailPage();
}

void OilContoursEffect::addLeadingControls (juce::Component& pageComponent)
{
    if (auto* page = asLayerTabPage (&pageComponent))
    {
        page->addRow (LayerControlRow::single (LayerControlSpec::slider ("contourDetailSlider", "Contour Detail", contours.contourDetail,
                                                                         "Detail in the outline guiding brush opacity and direction")),
                      *this);
        page->addRow (LayerControlRow::single (LayerControlSpec::slider ("contourWidthSlider", "Contour Width", contours.contourWidth,
                                                                         "Width of the outline guide; Detail Size controls the brush footprint")),
                      *this);
    }
}

void OilContoursEffect::addTrailingControls (juce::Component& pageComponent)
{
    if (auto* page = asLayerTabPage (&pageComponent))
    {
        const auto button = LayerControlSpec::button ("varyBrushStrokesButton", "Vary Brush Strokes",
                                                      "Reshuffle brush marks while keeping the current contour, size, color, and bristle settings",
                                                      juce::Colour (69, 69, 69), juce::Colour (129, 129, 129),
                                                      juce::Colour (79, 195, 212), juce::Colour (59, 59, 59));
        page->addRow (LayerControlRow::single (button.at ("0, 0, left + 220, top + 30")), *this);
    }
}
