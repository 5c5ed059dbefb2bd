/*
 * Builds the tool pictures, looks and option rows for the brush add-ons and handles their size
 * keys, keeping no state of its own. An add-on makes its two tools from the looks, passes each
 * through styleTool, then hands both to fillRows, which returns the size sliders for the add-on to
 * remember. Later stepSizeByKey and isInnerSliderOf help it interpret keys and slider changes. The
 * order of creation in fillRows matters, because button positions are expressions that name
 * components built earlier.
 */
#include "optional/ui/addons/BrushMaskToolRows.h"

#include "layers/Layer.h"
#include "tools/brush/SxBrushTool.h"
#include "widgets/base/ColourWords.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/sliders/SxSlider.h"

namespace
{
    const juce::Colour kLabelColour (250, 250, 250);

    SxLabel* addRowLabel (juce::Component& row, const juce::String& name, const juce::String& text, const juce::String& bounds)
    {
        auto* label = new SxLabel (name, text);
        // Name and component ID are the same text, which is also what the bounds expressions in
        // fillRows use to name their anchor.
        label->setComponentID (name);
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::Label::textColourId, kLabelColour);
        label->setJustificationType (juce::Justification::centredLeft);
        row.addAndMakeVisible (label);   // the row deletes its children with the tool
        setRelativeBounds (*label, bounds);
        return label;
    }

    SxSlider* addSizeSlider (juce::Component& row, Layer& layer, float size, const juce::String& tooltip)
    {
        auto* slider = new SxSlider ("manualBrushSizeSlider", nullptr);
        slider->setComponentID ("manualBrushSizeSlider");
        slider->slider->setRange (BrushMaskToolRows::kMinimumSize, BrushMaskToolRows::kMaximumSize, 1.0);
        // The range is set first because a JUCE slider holds its value to the range it has at that
        // moment.
        slider->slider->setValue (size, juce::dontSendNotification);
        slider->slider->setTooltip (tooltip);
        slider->addListener (&layer);
        row.addAndMakeVisible (slider);
        // Spans x 65 to 215, ending 5 pixels before the "Mask:" label at 220. The size label's box
        // runs underneath to 190; the slider is added later and so lies on top.
        slider->setBounds (65, 5, 150, 21);
        return slider;
    }

    void addMaskButton (juce::Component& row, Layer& layer, const juce::String& name, const juce::String& text,
                        const juce::String& tooltip, const juce::String& bounds)
    {
        auto* button = new SxRoundRectangleButton (name, text, tooltip, 3, makeColourWord (255, 69, 69, 69),
                                                   makeColourWord (255, 129, 129, 129), makeColourWord (255, 79, 195, 212),
                                                   makeColourWord (255, 59, 59, 59));
        button->setComponentID (name);
        button->addListener (&layer);
        row.addAndMakeVisible (button);
        // Placed after joining the row, because the expression names a sibling and a component has
        // siblings only once it has a parent.
        setRelativeBounds (*button, bounds);
    }
}

juce::Image BrushMaskToolRows::toolPicture (const juce::String& name, Mark mark, bool active)
{
    // A picture found by name wins; mark and active count only for the drawn tile.
    auto named = getWidgetImage (name);
    if (named.isValid())
        return named;

    // Matches the 50 x 27 size styleTool gives the tool. The image starts cleared, so the corners
    // outside the rounded tile stay transparent.
    juce::Image image (juce::Image::ARGB, 50, 27, true);
    juce::Graphics g (image);
    const juce::Colour ground = active ? juce::Colour (79, 195, 212) : juce::Colour (99, 99, 99);
    g.setColour (ground);
    g.fillRoundedRectangle (1.0f, 1.0f, 48.0f, 25.0f, 4.0f);
    g.setColour (juce::Colours::white);
    switch (mark)
    {
        case Mark::brush:   g.fillEllipse (18.0f, 6.0f, 14.0f, 14.0f); break;
        // The bar is drawn in the tile's own colour, so it looks like a slot cut through the white
        // disc.
        case Mark::eraser:
            g.fillEllipse (18.0f, 6.0f, 14.0f, 14.0f);
            g.setColour (ground);
            g.fillRect (20.0f, 12.0f, 10.0f, 2.0f);
            break;
        case Mark::ellipse: g.drawEllipse (13.0f, 7.0f, 24.0f, 13.0f, 2.0f); break;
        // Both bars centre on (25, 13.5), the middle of the tile: 24 + 1 across and 7 + 6.5 down.
        case Mark::plus:    g.fillRect (24.0f, 7.0f, 2.0f, 13.0f); g.fillRect (18.5f, 12.5f, 13.0f, 2.0f); break;
        case Mark::minus:   g.fillRect (18.5f, 12.5f, 13.0f, 2.0f); break;
    }
    return image;
}

BrushMaskToolRows::ToolLook BrushMaskToolRows::brushOnLook()
{
    return { "brushOnTool", false, "icon_Mtab_brush-on", "icon_Mtab_brush-on_active", "0, 0, left + 50, top + 27",
             "Remove the effect on specific parts of the image.", Mark::brush };
}

BrushMaskToolRows::ToolLook BrushMaskToolRows::brushOffLook()
{
    // Starting at 48 makes this tool overlap the 50 pixel wide brush-on tool by 2 pixels.
    return { "brushOffTool", true, "icon_Mtab_eraser", "icon_Mtab_eraser_active", "48, 0, left + 50, top + 27",
             "Add back the effect that was removed.", Mark::eraser };
}

void BrushMaskToolRows::styleTool (SxBrushTool& tool, const ToolLook& look)
{
    tool.setComponentID (look.name);
    tool.setSize (50, 27);
    setRelativeBounds (tool, look.bounds);
    tool.setTooltip (look.tooltip);
}

BrushMaskToolRows::Sliders BrushMaskToolRows::fillRows (SxBrushTool& onTool, SxBrushTool& offTool, Layer& layer, float size,
                                                        const juce::String& firstSizeTooltip)
{
    juce::Component* rows[] = { onTool.getOptionsPanel(), offTool.getOptionsPanel() };
    Sliders sliders;
    // If either row is missing, neither is filled and both sliders come back null, which the
    // add-ons check for before use.
    if (rows[0] == nullptr || rows[1] == nullptr)
        return sliders;

    for (int i = 0; i < 2; ++i)
    {
        addRowLabel (*rows[i], "brushSize", "Brush Size:", "0, 3, left + 190, top + 23");
        auto* slider = addSizeSlider (*rows[i], layer, size, i == 0 ? firstSizeTooltip : juce::String ("Changes the diameter of the brush."));
        (i == 0 ? sliders.first : sliders.second) = slider;
    }
    for (int i = 0; i < 2; ++i)
        addRowLabel (*rows[i], "strokesLabel" + juce::String (i + 1), "Mask:", "220, 3, left + 42, top + 23");

    struct ButtonLook { const char* name; const char* text; const char* tooltip; const char* anchor; };
    const ButtonLook buttons[] = {
        { "fillButton", "Fill", "Fill in the stroke mask. Will put paint on the entire image.", "strokesLabel%d.right + 1" },
        { "clearButton", "Clear", "Clear the stroke mask. Will clear any paint strokes off the image.", "fillButton%d.right + 7" },
        { "invertButton", "Invert", "Invert the strokes in the image.", "clearButton%d.right + 7" },
    };
    // Each button anchors on the one before it, so the table order must stay and the labels must
    // already exist. In row 1 the label ends at 220 + 42 = 262, so Fill spans 263 to 328, Clear
    // 335 to 400 and Invert 407 to 472.
    for (const auto& look : buttons)
        for (int i = 0; i < 2; ++i)
        {
            const juce::String digit (i + 1);
            const auto anchor = juce::String (look.anchor).replace ("%d", digit);
            addMaskButton (*rows[i], layer, look.name + digit, look.text, look.tooltip, anchor + ", 5, left + 65, top+20");
        }
    return sliders;
}

bool BrushMaskToolRows::stepSizeByKey (const juce::KeyPress& key, float& size, double minimum, double maximum)
{
    // The typed character comes first, since some keyboard layouts need a modifier to type a
    // bracket; the key code is used only when the event carries no character.
    const int c = key.getTextCharacter() != 0 ? (int) key.getTextCharacter() : key.getKeyCode();
    // The cast drops the fraction: 250 gives 25, and a maximum of 255 would also give 25. A
    // maximum below 10 would give a step of 0.
    const float step = (float) (int) (maximum * 0.1);
    if (c == '[')
    {
        // The exact comparison works because the clamp below lands precisely on the bound. From 20
        // a step of 25 stops at 5, and the next "[" returns false.
        if (size == (float) minimum)
            return false;
        size = juce::jmax ((float) minimum, size - step);
        return true;
    }
    if (c == ']')
    {
        if (size == (float) maximum)
            return false;
        size = juce::jmin ((float) maximum, size + step);
        return true;
    }
    return false;
}

bool BrushMaskToolRows::isInnerSliderOf (const juce::Component* component, const SxSlider* rowSlider)
{
    // Accepts the wrapper as well as its inner slider. A null row slider gives false, so a caller
    // may use the slider's pointer after a true result.
    return rowSlider != nullptr && component != nullptr
           && (component == rowSlider->slider || component == rowSlider);
}
