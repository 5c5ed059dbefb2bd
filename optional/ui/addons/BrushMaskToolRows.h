#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Layer;
class SxBrushTool;
class SxSlider;

/** The pieces the brush add-ons share: their pair of brush tools and the option row
    each tool carries ("Brush Size:" with a size slider, then "Mask:" with Fill,
    Clear and Invert buttons), and the "[" / "]" size keys. */
namespace BrushMaskToolRows
{
    /** The mark a drawn tool picture carries. */
    enum class Mark { brush, eraser, ellipse, plus, minus };

    /** How one brush tool is made: its component name, erase flag, button images
        (normal and hover share one), bounds expression and tooltip. */
    struct ToolLook
    {
        juce::String name;
        bool shouldErase = false;
        juce::String image, activeImage;
        juce::String bounds;
        juce::String tooltip;
        Mark mark = Mark::brush;
    };

    /** The named picture of the program's table, or, where it carries none, a
        50 x 27 rounded tile with the mark (lit for the active picture). */
    juce::Image toolPicture (const juce::String& name, Mark mark, bool active);

    /** "brushOnTool" (images "icon_Mtab_brush-on") and "brushOffTool" ("icon_Mtab_eraser"). */
    ToolLook brushOnLook();
    ToolLook brushOffLook();

    /** Gives a new tool its name's images, bounds and tooltip. */
    void styleTool (SxBrushTool& tool, const ToolLook& look);

    /** The two size sliders the rows hold (owned by the rows). */
    struct Sliders
    {
        SxSlider* first = nullptr;    ///< in the brush-on tool's row
        SxSlider* second = nullptr;   ///< in the brush-off tool's row
    };

    /** Fills both tools' option rows: per row a "brushSize" label and a
        "manualBrushSizeSlider" (5 to 250 in steps of 1, at size), then per row a
        "strokesLabel1"/"strokesLabel2" label, then "fillButton", "clearButton" and
        "invertButton" with the row's digit. The layer hears every slider and
        button. firstSizeTooltip goes on the first row's slider, the second row's
        says "Changes the diameter of the brush.". */
    Sliders fillRows (SxBrushTool& onTool, SxBrushTool& offTool, Layer& layer, float size,
                      const juce::String& firstSizeTooltip);

    /** The size range of the sliders the rows build. */
    inline constexpr float kMinimumSize = 5.0f, kMaximumSize = 250.0f;

    /** "[" makes the size smaller and "]" larger by trunc(maximum x 0.1), held to
        the range; false (size untouched) for any other key or when the size
        already sits at the bound it moves towards. */
    bool stepSizeByKey (const juce::KeyPress& key, float& size, double minimum, double maximum);

    /** Whether the component is the inner slider of the row slider. */
    bool isInnerSliderOf (const juce::Component* component, const SxSlider* rowSlider);
}
