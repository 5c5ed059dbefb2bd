/*
 * Builds a strip of child widgets from a list of control descriptions and connects them to one
 * layer. The constructor passes each description to buildControl, which creates the widget, gives
 * it a starting size and attaches it to the layer, and then stores the pointer under its ID for
 * findControl. The bridge is created before the first control and destroyed after the last,
 * because the destructor body deletes the children before the members go.
 */
#include "widgets/bridge/SxToolOptionRow.h"

#include "layers/Layer.h"
#include "widgets/base/ColourWords.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/bridge/LayerControlBuild.h"
#include "widgets/bridge/SxLayerControlBridge.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/sliders/SxBrushSizeSlider.h"
#include "widgets/sliders/SxLabelSlider.h"

using LayerControlBuild::bindSlider;
using LayerControlBuild::tag;

SxToolOptionRow::SxToolOptionRow (const std::vector<LayerControlSpec>& specs, Layer& owner)
    : SxUIComponent ("toolOptionRow"), bridge (std::make_unique<SxLayerControlBridge> (owner))
{
    setComponentID ("toolOptionRow");
    // A null from buildControl drops the description altogether: it gets no child and no ID entry.
    for (const auto& spec : specs)
        if (auto* c = buildControl (spec, owner))
        {
            addAndMakeVisible (c);
            // Without bounds, a slider or image button keeps the size buildControl gave it and
            // stays at the row's top-left corner.
            if (spec.bounds.isNotEmpty())
                setRelativeBounds (*c, spec.bounds);
            // These are plain pointers to children, so a child deleted before the row would leave
            // its entry dangling.
            controls.emplace_back (spec.id, c);
        }
}

SxToolOptionRow::~SxToolOptionRow()
{
    // The children report to the bridge until they are gone.
    deleteAllChildren();
}

juce::Component* SxToolOptionRow::findControl (const juce::String& id) const
{
    // With duplicate IDs the first one built wins; the comparison is case-sensitive.
    for (const auto& entry : controls)
        if (entry.first == id)
            return entry.second;
    return nullptr;
}

// For 50 x 27 the area inside the 1 px margin is 48 x 25, so arm is 25 * 0.28 = 7 and the bar is
// 14 x 2. A "+" adds an upright 2 x 14 bar; any other mark shows the horizontal bar alone.
juce::Image SxToolOptionRow::markButtonPicture (const juce::String& mark, int width, int height, bool down)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat().reduced (1.0f);
    g.setColour (down ? juce::Colour (79, 195, 212) : juce::Colour (99, 99, 99));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colours::white);
    const auto centre = area.getCentre();
    const float arm = juce::jmin (area.getWidth(), area.getHeight()) * 0.28f;
    g.fillRect (juce::Rectangle<float> (arm * 2.0f, 2.0f).withCentre (centre));
    if (mark == "+")
        g.fillRect (juce::Rectangle<float> (2.0f, arm * 2.0f).withCentre (centre));
    return image;
}

// The returned widget has no owner until the constructor adds it as a child.
juce::Component* SxToolOptionRow::buildControl (const LayerControlSpec& spec, Layer& owner)
{
    switch (spec.kind)
    {
        case LayerControlKind::label:
            return LayerControlBuild::makeLabel (spec);

        case LayerControlKind::brushSizeSlider:
        {
            SxBrushSizeSlider* s = spec.label.isNotEmpty()
                                       ? new SxBrushSizeLabelSlider (spec.id, spec.label, true)
                                       : new SxBrushSizeSlider (spec.id);
            // The preview settings go in ahead of bindSlider, so they are in place when the slider
            // is bound.
            s->brushPreviewProvider = spec.brushPreview;
            s->previewStrokeSample = spec.previewStrokeSample;
            s->previewFineScale = spec.previewFineScale;
            bindSlider (*s, spec, owner);
            // A height of 0 or less means the default: 0 gives 110 x 21, 30 gives 110 x 30.
            s->setSize (110, spec.height > 0 ? spec.height : 21);
            return s;
        }

        case LayerControlKind::plainSlider:
        {
            auto* s = new SxSlider (spec.id, nullptr);
            bindSlider (*s, spec, owner);
            s->setSize (150, spec.height > 0 ? spec.height : 21);
            return s;
        }

        case LayerControlKind::slider:
        {
            auto* s = new SxLabelSlider (spec.id, nullptr, spec.label, true);
            bindSlider (*s, spec, owner);
            s->setSize (190, spec.height > 0 ? spec.height : 50);
            return s;
        }

        case LayerControlKind::button:
            return LayerControlBuild::makeButton (spec, owner, 55, 20);

        case LayerControlKind::imageButton:
        {
            auto* b = new juce::ImageButton (spec.id);
            tag (*b, spec.id);
            const auto normal = markButtonPicture (spec.label, 50, 27, false);
            const auto down = markButtonPicture (spec.label, 50, 27, true);
            // Hovering reuses the normal picture and only raises its opacity from 0.9 to 1.0;
            // pressing swaps in the lit one.
            b->setImages (false, true, true, normal, 0.9f, {}, normal, 1.0f, {}, down, 1.0f, {});
            b->setTooltip (spec.tooltip);
            b->addListener (&owner);
            b->setSize (50, 27);
            return b;
        }

        default:
            return nullptr;
    }
}
