/*
 * Builds plain descriptions of a layer's controls, which hold no widgets themselves. Each factory
 * function fills one LayerControlSpec, mostly through the shared helper, and the row functions
 * then group the specs into single, paired, held or column layouts. A spec that edits something
 * keeps the address of the caller's variable, so that variable must stay in place for as long as
 * the spec or a copy of it is used. The control factory is one process-wide pointer, set and read
 * separately from the specs.
 */
#include "layers/LayerControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace
{
    // Atomic, so one thread can install a factory while another reads the pointer. This protects
    // only the pointer, not the lifetime of the object: nothing here deletes the factory.
    std::atomic<LayerControlFactory*> installedFactory { nullptr };

    /** A control of the kind with its id, caption and tooltip; the caller binds its value. */
    LayerControlSpec control (LayerControlKind kind, const juce::String& id, const juce::String& label = {},
                              const juce::String& tooltip = {})
    {
        // Fields not set below keep the defaults of the type; height, for example, is changed
        // afterwards only by segments and colourHistoryPicker.
        LayerControlSpec c;
        c.kind = kind;
        c.id = id;
        c.label = label;
        c.tooltip = tooltip;
        return c;
    }
}

// Replaces the earlier factory without deleting it; passing null uninstalls it.
void setLayerControlFactory (LayerControlFactory* factory) { installedFactory.store (factory); }
// Gives null until a factory has been installed, so callers must check the result.
LayerControlFactory* getLayerControlFactory()              { return installedFactory.load(); }

//==============================================================================
LayerControlSpec LayerControlSpec::slider (const juce::String& id, const juce::String& label, float& value,
                                           const juce::String& tooltip, double minimum, double maximum, double interval)
{
    auto c = control (LayerControlKind::slider, id, label, tooltip);
    // The address is kept, not the number, so a write through the spec changes the caller's float
    // directly.
    c.floatValue = &value;
    c.minimum = minimum;
    c.maximum = maximum;
    c.interval = interval;
    return c;
}

LayerControlSpec LayerControlSpec::segments (const juce::String& id, const juce::String& label, int& value,
                                             const juce::StringArray& items, const juce::StringArray& itemTooltips,
                                             const juce::String& tooltip)
{
    auto c = control (LayerControlKind::segments, id, label, tooltip);
    c.intValue = &value;
    c.items = items;
    c.itemTooltips = itemTooltips;
    c.height = 53;
    return c;
}

// Labels count from 1: a count of 3 gives "1", "2", "3", while zero or a negative count gives an
// empty array.
juce::StringArray LayerControlSpec::numberedItems (int count)
{
    juce::StringArray items;
    for (int i = 1; i <= count; ++i)
        items.add (juce::String (i));
    return items;
}

LayerControlSpec LayerControlSpec::imageList (const juce::String& id, const juce::String& label, int& index,
                                              const juce::String& bundleGroup, const juce::String& listTitle,
                                              const juce::String& buttonTooltip)
{
    auto c = control (LayerControlKind::imageList, id, label, buttonTooltip);
    c.intValue = &index;
    c.bundleGroup = bundleGroup;
    c.listTitle = listTitle;
    return c;
}

// The choice is bound as the entry's name, where imageList binds an index. The caption is left
// empty.
LayerControlSpec LayerControlSpec::pictureChooser (const juce::String& id, juce::String& entryName,
                                                   const juce::String& bundleGroup, const juce::String& listTitle,
                                                   const juce::String& buttonTooltip)
{
    auto c = control (LayerControlKind::pictureChooser, id, {}, buttonTooltip);
    c.textValue = &entryName;
    c.bundleGroup = bundleGroup;
    c.listTitle = listTitle;
    return c;
}

LayerControlSpec LayerControlSpec::colourChip (const juce::String& id, const juce::String& label, juce::Colour& colour,
                                               const juce::String& tooltip)
{
    auto c = control (LayerControlKind::colourChip, id, label, tooltip);
    // Bound as a juce::Colour, whereas colourSlider and colourHistoryPicker bind a 32-bit word in
    // another field, so code reading a spec must pick the pointer by kind.
    c.colourValue = &colour;
    return c;
}

LayerControlSpec LayerControlSpec::checkBox (const juce::String& id, const juce::String& label, bool& value,
                                             const juce::String& tooltip)
{
    auto c = control (LayerControlKind::checkBox, id, label, tooltip);
    c.boolValue = &value;
    return c;
}

LayerControlSpec LayerControlSpec::button (const juce::String& id, const juce::String& text, const juce::String& tooltip,
                                           juce::Colour c0, juce::Colour c1, juce::Colour c2, juce::Colour c3)
{
    // A button binds no value; its text travels in the label field.
    auto c = control (LayerControlKind::button, id, text, tooltip);
    c.colours[0] = c0;
    c.colours[1] = c1;
    c.colours[2] = c2;
    c.colours[3] = c3;
    return c;
}

LayerControlSpec LayerControlSpec::caption (const juce::String& id, const juce::String& text)
{
    return control (LayerControlKind::label, id, text);
}

LayerControlSpec LayerControlSpec::dial (const juce::String& id, float& angle, const juce::String& tooltip)
{
    auto c = control (LayerControlKind::dial, id, {}, tooltip);
    c.floatValue = &angle;
    return c;
}

LayerControlSpec LayerControlSpec::comboBox (const juce::String& id, const juce::String& label, int& value,
                                             const juce::StringArray& items, std::vector<int> itemIds,
                                             int itemIdOffset, int style, const juce::String& tooltip)
{
    auto c = control (LayerControlKind::comboBox, id, label, tooltip);
    c.intValue = &value;
    c.items = items;
    // The vector was taken by value, so moving it here saves a second copy.
    c.itemIds = std::move (itemIds);
    c.itemIdOffset = itemIdOffset;
    c.style = style;
    return c;
}

LayerControlSpec LayerControlSpec::colourSlider (const juce::String& id, const juce::String& label, std::uint32_t& colour,
                                                 float& value, const juce::String& sliderTooltip,
                                                 const juce::String& chipTooltip)
{
    // One spec binds two values, the colour word and the slider's float. The main tooltip belongs
    // to the slider and the second one to the chip.
    auto c = control (LayerControlKind::colourSlider, id, label, sliderTooltip);
    c.colourWord = &colour;
    c.floatValue = &value;
    c.secondTooltip = chipTooltip;
    return c;
}

LayerControlSpec LayerControlSpec::textEditor (const juce::String& id, juce::String& text, const juce::String& hint)
{
    auto c = control (LayerControlKind::textEditor, id);
    c.textValue = &text;
    // The hint uses the second tooltip field; the main tooltip stays empty.
    c.secondTooltip = hint;
    return c;
}

LayerControlSpec LayerControlSpec::drawing (const juce::String& id, std::vector<std::vector<StrokePoint>>& lists,
                                            SxImageAlphaByte* mask, float brushSize, bool drawingEnabled)
{
    auto c = control (LayerControlKind::drawing, id);
    c.strokeLists = &lists;
    c.inkMask = mask;
    // The brush size travels in the integer style field, so its fraction is dropped: 12.7 becomes
    // 12 and 0.5 becomes 0.
    c.style = (int) brushSize;
    c.enabled = drawingEnabled;
    return c;
}

LayerControlSpec LayerControlSpec::segmentBar (const juce::String& id, int& value, const juce::StringArray& items,
                                              const juce::String& tooltip, const juce::StringArray& itemImages,
                                              std::vector<float> itemImageCentres)
{
    LayerControlSpec c;
    c.kind = LayerControlKind::segmentBar;
    c.id = id;
    c.intValue = &value;
    c.items = items;
    c.tooltip = tooltip;
    c.itemImages = itemImages;
    c.itemImageCentres = std::move (itemImageCentres);
    return c;
}

LayerControlSpec LayerControlSpec::colourHistoryPicker (const juce::String& id, const juce::String& label,
                                                       std::uint32_t& colour, ColorHistoryAddon& history,
                                                       const juce::String& resetTooltip)
{
    LayerControlSpec c;
    c.kind = LayerControlKind::colourHistory;
    c.id = id;
    c.label = label;
    c.colourWord = &colour;
    c.colourHistory = &history;
    c.tooltip = resetTooltip;
    // The reset tooltip is also the switch: any non-empty text turns layerResets on, and an empty
    // one turns it off.
    c.layerResets = resetTooltip.isNotEmpty();
    c.height = 200;
    return c;
}

LayerControlRow LayerControlRow::single (const LayerControlSpec& control)
{
    LayerControlRow r;
    // The spec is copied, but the copy still points at the same bound value.
    r.controls.push_back (control);
    return r;
}

LayerControlRow LayerControlRow::pair (const LayerControlSpec& left, const LayerControlSpec& right)
{
    LayerControlRow r;
    r.controls = { left, right };
    return r;
}

LayerControlRow LayerControlRow::holder (const juce::String& id, int height, std::vector<LayerControlSpec> controls)
{
    LayerControlRow r;
    r.holderId = id;
    r.holderHeight = height;
    r.controls = std::move (controls);
    return r;
}

// Null when the component is null or is not a LayerTabPage, so the result must be checked before
// use.
LayerTabPage* asLayerTabPage (juce::Component* component)
{
    return dynamic_cast<LayerTabPage*> (component);
}

// Unlike holder, this sets the column flag and takes its bounds as text instead of a height. It
// can also carry nested rows, which are themselves LayerControlRow objects.
LayerControlRow LayerControlRow::columnOf (const juce::String& id, const juce::String& bounds,
                                           std::vector<LayerControlSpec> controls, std::vector<LayerControlRow> holders)
{
    LayerControlRow r;
    r.holderId = id;
    r.bounds = bounds;
    r.column = true;
    r.controls = std::move (controls);
    r.holders = std::move (holders);
    return r;
}

juce::String layerControlId (const juce::Component* component)
{
    if (component == nullptr)
        return {};
    // The component ID wins and the name is the fallback: an empty ID with the name "size" gives
    // "size". When both are empty the result is empty, the same as for a null component.
    return component->getComponentID().isNotEmpty() ? component->getComponentID() : component->getName();
}
