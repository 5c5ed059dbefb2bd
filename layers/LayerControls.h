#pragma once

#include <juce_graphics/juce_graphics.h>

#include "core/geometry/StrokePoint.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace juce { class Component; }
class BrushPreviewProvider;
class ColorHistoryAddon;
class Layer;
class SxImageAlphaByte;

/** A control bound to a layer field: refreshed from the field by Layer::updateControls. */
class LayerBoundControl
{
public:
    /** Not deleted by the layer (the page that holds the control owns it). */
    virtual ~LayerBoundControl() = default;

    /** Reloads the control from the value it is bound to, without notification. */
    virtual void update() = 0;
};

//==============================================================================
/** The kinds of control a layer can describe for its pages; the widget toolkit
    builds each kind from its own widgets. */
enum class LayerControlKind
{
    slider,          ///< a captioned slider bound to a float (the layer is its slider listener)
    segments,        ///< a captioned segment bar bound to an int
    imageList,       ///< a captioned picture chooser over a content-bundle group, bound to an index
    pictureChooser,  ///< a bare 50 x 50 picture chooser over a bundle group, bound to an entry name
    colourChip,      ///< a colour chip button bound to a colour (the layer hears its clicks)
    checkBox,        ///< a captioned check box bound to a bool
    button,          ///< a rounded text button (the layer hears its clicks)
    label,           ///< a plain caption
    dial,            ///< a direction dial bound to an angle in radians
    comboBox,        ///< a captioned combo box showing an int as an item ID (the layer hears its choices)
    colourSlider,    ///< a captioned slider bound to a float with a colour chip bound to a colour word
    textEditor,      ///< a multi-line text editor bound to a text (reports every edit)
    drawing,         ///< a drawing surface showing stroke lists inked into an 8-bit mask (255 = no ink)
    brushSizeSlider, ///< a tool strip's brush-size slider bound to a float (the layer is its slider listener)
    plainSlider,     ///< an uncaptioned slider bound to a float (the layer is its slider listener)
    imageButton,     ///< a small picture button showing the label's mark ("+", "-"; the layer hears its clicks)
    colourHistory,   ///< a captioned colour chip bound to a colour word beside a colour history's chips
    segmentBar       ///< an uncaptioned segment bar bound to an int, pictures on its segments
};

/** One control of a layer's page, described by the layer: what it shows, what it
    is bound to and how it reports. Its id is both its name and its component ID,
    so the layer's dispatcher recognises it by that text. */
struct LayerControlSpec
{
    LayerControlKind kind = LayerControlKind::slider;
    juce::String id;                  ///< name and component ID
    juce::String label;               ///< caption, button text or list title
    juce::String tooltip;             ///< on the slider, button, chooser button or segment bar
    float* floatValue = nullptr;      ///< slider value or dial angle
    int* intValue = nullptr;          ///< segment index or picture index
    bool* boolValue = nullptr;        ///< check box state
    juce::String* textValue = nullptr;     ///< chosen picture entry name (picture chooser)
    juce::Colour* colourValue = nullptr;   ///< chip colour
    double minimum = 0.0;             ///< slider range
    double maximum = 1.0;             ///< slider range
    double interval = 0.01;           ///< slider step; 0 is continuous
    juce::StringArray items;          ///< segment titles
    juce::StringArray itemTooltips;   ///< tooltips of the first segments
    juce::String bundleGroup;         ///< the chooser's content-bundle group of thumbnails
    juce::String listTitle;           ///< the chooser's panel title
    juce::String bounds;              ///< relative bounds inside a holder row (empty: the toolkit's layout)
    int height = 0;                   ///< the row height the control asks for (0: the widget's own)
    juce::Colour colours[4];          ///< a button's four colours in the widget's constructor order
    juce::Image checkedImage, uncheckedImage;   ///< a check box's pictures (null: the toolkit's)
    std::uint32_t* colourWord = nullptr;        ///< a colour slider's chip colour word (A, R, G, B bytes)
    juce::String secondTooltip;                 ///< the colour slider's chip tooltip; the editor's hint text;
                                                ///< the combo box's text while no item is chosen
    std::vector<int> itemIds;                   ///< combo-box item IDs (empty: 1 .. number of items)
    int itemIdOffset = 0;                       ///< combo box: the item shown is *intValue + itemIdOffset
    int style = 0;                              ///< combo-box style (label width); drawing: brush size;
                                                ///< segments: the bar's width (0: the row's)
    std::vector<std::vector<StrokePoint>>* strokeLists = nullptr;   ///< drawing: the strokes (700 x 250 frame)
    SxImageAlphaByte* inkMask = nullptr;        ///< drawing: the mask the strokes are inked into (not owned)
    bool enabled = true;                        ///< drawing: whether the mouse draws
    ColorHistoryAddon* colourHistory = nullptr; ///< colour history: the remembered colours shown (not owned)
    bool layerResets = false;                   ///< colour history: the reset button reports to the layer as
                                                ///< "resetToolButton" instead of emptying the history
    BrushPreviewProvider* brushPreview = nullptr;  ///< brush-size slider: draws its preview (not owned; none: a plain circle)
    bool previewStrokeSample = false;           ///< brush-size slider: handed to the preview
    bool previewFineScale = false;              ///< brush-size slider: handed to the preview
    juce::StringArray itemImages;               ///< segment bar: a picture name per segment (empty: none)
    std::vector<float> itemImageCentres;        ///< segment bar: each picture's centre as a fraction of the width

    /** A captioned slider bound to a float. */
    static LayerControlSpec slider (const juce::String& id, const juce::String& label, float& value,
                                    const juce::String& tooltip = {}, double minimum = 0.0,
                                    double maximum = 1.0, double interval = 0.01);
    /** A captioned segment bar bound to an int. */
    static LayerControlSpec segments (const juce::String& id, const juce::String& label, int& value,
                                      const juce::StringArray& items, const juce::StringArray& itemTooltips = {},
                                      const juce::String& tooltip = {});
    /** Segments titled "1" .. count. */
    static juce::StringArray numberedItems (int count);
    /** A captioned picture chooser over a bundle group, bound to the chosen index. */
    static LayerControlSpec imageList (const juce::String& id, const juce::String& label, int& index,
                                       const juce::String& bundleGroup, const juce::String& listTitle,
                                       const juce::String& buttonTooltip);
    /** A bare picture chooser over a bundle group, bound to the chosen entry name. */
    static LayerControlSpec pictureChooser (const juce::String& id, juce::String& entryName,
                                            const juce::String& bundleGroup, const juce::String& listTitle,
                                            const juce::String& buttonTooltip);
    /** A colour chip bound to a colour. */
    static LayerControlSpec colourChip (const juce::String& id, const juce::String& label, juce::Colour& colour,
                                        const juce::String& tooltip = {});
    /** A captioned check box bound to a bool. */
    static LayerControlSpec checkBox (const juce::String& id, const juce::String& label, bool& value,
                                      const juce::String& tooltip = {});
    /** A rounded text button with its four colours. */
    static LayerControlSpec button (const juce::String& id, const juce::String& text, const juce::String& tooltip,
                                    juce::Colour c0, juce::Colour c1, juce::Colour c2, juce::Colour c3);
    /** A plain caption. */
    static LayerControlSpec caption (const juce::String& id, const juce::String& text);
    /** A direction dial bound to an angle (radians). */
    static LayerControlSpec dial (const juce::String& id, float& angle, const juce::String& tooltip = {});

    /** A captioned combo box of the items (IDs 1 .. n unless given) showing value + offset. */
    static LayerControlSpec comboBox (const juce::String& id, const juce::String& label, int& value,
                                      const juce::StringArray& items, std::vector<int> itemIds = {},
                                      int itemIdOffset = 0, int style = 0, const juce::String& tooltip = {});
    /** A captioned slider with a colour chip: the slider bound to the float, the chip to the word. */
    static LayerControlSpec colourSlider (const juce::String& id, const juce::String& label, std::uint32_t& colour,
                                          float& value, const juce::String& sliderTooltip = {},
                                          const juce::String& chipTooltip = {});
    /** A multi-line text editor bound to the text, with its hint text. */
    static LayerControlSpec textEditor (const juce::String& id, juce::String& text, const juce::String& hint = {});
    /** A drawing surface over the stroke lists and their ink mask (drawing off: a preview). */
    static LayerControlSpec drawing (const juce::String& id, std::vector<std::vector<StrokePoint>>& lists,
                                     SxImageAlphaByte* mask, float brushSize, bool drawingEnabled);

    /** An uncaptioned segment bar bound to an int, with a 16 x 16 picture (by name)
        centred on each segment at the given fractions of the bar's width. */
    static LayerControlSpec segmentBar (const juce::String& id, int& value, const juce::StringArray& items,
                                        const juce::String& tooltip = {}, const juce::StringArray& itemImages = {},
                                        std::vector<float> itemImageCentres = {});
    /** A captioned colour chip bound to the word beside the history's colour chips
        (add, remove, Load and Save palettes, reset; 200 high). With a reset tooltip,
        the reset button carries it and reports to the layer instead of emptying the
        history. Every change reports the control to the layer. */
    static LayerControlSpec colourHistoryPicker (const juce::String& id, const juce::String& label, std::uint32_t& colour,
                                                 ColorHistoryAddon& history, const juce::String& resetTooltip = {});

    /** The same control placed by a relative-bounds expression inside its holder. */
    LayerControlSpec at (const juce::String& expression) const  { auto c = *this; c.bounds = expression; return c; }
    /** The same control asking for a row height. */
    LayerControlSpec withHeight (int h) const                  { auto c = *this; c.height = h; return c; }
};

/** One row of a layer's page: one control, two side by side, a holder (a plain
    component of its own ID and height) with controls placed inside it, or a column
    (a holder of its own bounds) that can hold further holders. */
struct LayerControlRow
{
    std::vector<LayerControlSpec> controls;   ///< the row's controls, left to right
    juce::String holderId;                    ///< non-empty: the controls sit in a holder of this ID
    int holderHeight = 0;                     ///< the holder's height
    juce::String bounds;                      ///< a column's or an inner holder's relative bounds
    std::vector<LayerControlRow> holders;     ///< holders inside this one (each placed by its bounds and
                                              ///< shown or hidden on its own)
    bool column = false;                      ///< the holder is a column that keeps its own bounds
    int offsetBefore = 0;                     ///< pixels this row (and so every row below) moves down
    int spaceAfter = 0;                       ///< extra pixels below this row
    bool first = false;                       ///< inserted as the page's first row instead of appended

    /** A row of one control. */
    static LayerControlRow single (const LayerControlSpec& control);
    /** Two controls side by side, the first on the left. */
    static LayerControlRow pair (const LayerControlSpec& left, const LayerControlSpec& right);
    /** A holder row of the ID and height with its controls. */
    static LayerControlRow holder (const juce::String& id, int height, std::vector<LayerControlSpec> controls);

    /** A column of the ID and relative bounds (the page sets only its top) holding
        the controls and the holders, each placed by its bounds. */
    static LayerControlRow columnOf (const juce::String& id, const juce::String& bounds,
                                     std::vector<LayerControlSpec> controls, std::vector<LayerControlRow> holders);

    /** The same holder placed by a relative-bounds expression inside its column. */
    LayerControlRow at (const juce::String& expression) const  { auto r = *this; r.bounds = expression; return r; }
    /** The same row inserted first. */
    LayerControlRow atTop() const                              { auto r = *this; r.first = true; return r; }
    /** The same row with extra space below it. */
    LayerControlRow withSpaceAfter (int pixels) const          { auto r = *this; r.spaceAfter = pixels; return r; }
    /** The same row moved down (with every row below). */
    LayerControlRow withOffsetBefore (int pixels) const        { auto r = *this; r.offsetBefore = pixels; return r; }
};

/** One page of a layer's controls, owned by the layer. The layer describes its rows
    (addRow) and the toolkit's page builds, finds, shows and hides them; a page that
    builds nothing (a stand-in) keeps the defaults. */
class LayerTabPage
{
public:
    /** Deletes the page. */
    virtual ~LayerTabPage() = default;

    /** Reloads every control of the page from its bound value. */
    virtual void update() = 0;

    /** Deletes every child control of the page. */
    virtual void deleteAllControls() = 0;

    /** Builds the row's controls on the page; sliders report to the layer as its
        slider listener, buttons as its button listener, and every other control
        through the layer's controlChanged, segmentChanged or imageListItemSelected.
        Returns the row's component (the holder for a holder row), or null. */
    virtual juce::Component* addRow (const LayerControlRow& row, Layer& owner)  { return nullptr; }

    /** The control of the page whose ID is the text (a row, a control of a pair, a
        control inside a holder), or null. */
    virtual juce::Component* findControl (const juce::String& id)              { return nullptr; }

    /** The IDs of the page's rows from top to bottom (a pair gives both IDs joined by
        "+", a holder its own ID). */
    virtual juce::StringArray getRowIds() const                                { return {}; }

    /** The page's title. */
    virtual void setTitle (const juce::String& title) {}

    /** Rebuilds the page's empty row container with rows spaced rowSpacing apart
        (negative overlaps them) and the first row topMargin from the top; any rows
        already on the page are deleted. Call it before the first row is added. */
    virtual void setRowLayout (int rowSpacing, int topMargin) {}

    /** Forgets queued show and hide requests. */
    virtual void clearPendingVisibility() {}

    /** Queues showing or hiding the row holding the control of the ID, or the holder
        of the ID inside a column (ignored when the page has no such control). */
    virtual void setRowShown (const juce::String& id, bool shown) {}

    /** Whether the row of the control is shown (false without such a control). */
    virtual bool isRowShown (const juce::String& id)                           { return false; }

    /** Applies the queued requests and lays the rows out: at once (finishing every
        running animation) or animated over 400 ms. */
    virtual void layoutRows (bool immediately) {}

    /** Places every row at once (after building the rows). */
    virtual void finishLayout() {}

    /** Gives a slider of the page a new range and step (its value kept inside). */
    virtual void setSliderRange (const juce::String& id, double minimum, double maximum, double interval) {}

    /** Enables or disables a control of the page. */
    virtual void setControlEnabled (const juce::String& id, bool enabled) {}

    /** Shows a value on a slider of the page without notification. */
    virtual void showSliderValue (const juce::String& id, double value) {}

    /** Shows the text on a label or button of the page (and as the button's tooltip). */
    virtual void setControlText (const juce::String& id, const juce::String& text) {}

    /** Gives a control of the page a new tooltip (a slider's help text). */
    virtual void setControlTooltip (const juce::String& id, const juce::String& tooltip) {}

    /** Opens the paint editor over the drawing control of the ID with a copy of its
        strokes and its mask: on Apply the bound strokes become the editor's, the
        control redraws and the layer hears controlChanged with the control. False
        when the page has no such control. */
    virtual bool openDrawingEditor (const juce::String& id, const juce::String& title, float brushSize) { return false; }

    /** The page as a component (its rows' parent), or null. */
    virtual juce::Component* asComponent()                                     { return nullptr; }
};

/** The layer page behind a page component handed to a layer's hooks, or null. */
LayerTabPage* asLayerTabPage (juce::Component* component);

/** Makes the widgets a layer owns. The widget toolkit installs its factory once
    (setLayerControlFactory); without one, layers build no controls. */
class LayerControlFactory
{
public:
    /** Not deleted through this interface by the layers. */
    virtual ~LayerControlFactory() = default;

    /** A new, empty control panel for a layer. */
    virtual std::unique_ptr<juce::Component> createPanel() = 0;

    /** A new tab page with the style, tagged with its index as text, bounds
        (0, 0, 256, 1000), visible only when the index is 0. */
    virtual std::unique_ptr<LayerTabPage> createTabPage (int style, int index) = 0;

    /** Builds the controls into a canvas tool's options panel, each placed by its
        relative bounds, reporting to the layer as a page's controls do. Returns the
        holder of the controls (a child of the panel, owned by it), or null when the
        toolkit builds none. */
    virtual juce::Component* fillToolOptions (juce::Component& optionsPanel, const std::vector<LayerControlSpec>& controls,
                                              Layer& owner)                  { return nullptr; }

    /** The layer-panel row of a layer: with the composite-mode combo box when
        compositeModeItem is set; its visibility toggle hidden when asked. */
    virtual std::unique_ptr<juce::Component> createLayerItem (Layer& layer, bool compositeModeItem,
                                                              bool hideVisibilityToggle) = 0;
};

/** Installs the widget factory (null uninstalls it). The caller keeps ownership. */
void setLayerControlFactory (LayerControlFactory* factory);

/** The installed widget factory, or null. */
LayerControlFactory* getLayerControlFactory();

/** The ID a control reports with: its component ID, else its name (empty for null). */
juce::String layerControlId (const juce::Component* component);
