#include "layers/LayerControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace
{
    std::atomic<LayerControlFactory*> installedFactory { nullptr };
}

void setLayerControlFactory (LayerControlFactory* factory) { installedFactory.store (factory); }
LayerControlFactory* getLayerControlFactory()              { return installedFactory.load(); }

//==============================================================================
LayerControlSpec LayerControlSpec::slider (const juce::String& id, const juce::String& label, float& value,
                                           const juce::String& tooltip, double minimum, double maximum, double interval)
{
    LayerControlSpec c;
    c.kind = LayerControlKind::slider;
    c.id = id;
    c.label = label;
    c.tooltip = tooltip;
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
    LayerControlSpec c;
    c.kind = LayerControlKind::segments;
    c.id = id;
    c.label = label;
    c.intValue = &value;
    c.items = items;
    c.itemTooltips = itemTooltips;
    c.tooltip = tooltip;
    c.height = 53;
    return c;
}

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
    LayerControlSpec c;
    c.kind = LayerControlKind::imageList;
    c.id = id;
    c.label = label;
    c.intValue = &index;
    c.bundleGroup = bundleGroup;
    c.listTitle = listTitle;
    c.tooltip = buttonTooltip;
    return c;
}

LayerControlSpec LayerControlSpec::pictureChooser (const juce::String& id, juce::String& entryName,
                                                   const juce::String& bundleGroup, const juce::String& listTitle,
                                                   const juce::String& buttonTooltip)
{
    LayerControlSpec c;
    c.kind = LayerControlKind::pictureChooser;
    c.id = id;
    c.textValue = &entryName;
    c.bundleGroup = bundleGroup;
    c.listTitle = listTitle;
    c.tooltip = buttonTooltip;
    return c;
}

LayerControlSpec LayerControlSpec::colourChip (const juce::String& id, const juce::String& label, juce::Colour& colour,
                                               const juce::String& tooltip)
{
    LayerControlSpec c;
    c.kind = LayerControlKind::colourChip;
    c.id = id;
    c.label = label;
    c.colourValue = &colour;
    c.tooltip = tooltip;
    return c;
}

LayerControlSpec LayerControlSpec::checkBox (const juce::String& id, const juce::String& label, bool& value,
                                             const juce::String& tooltip)
{
    LayerControlSpec c;
    c.kind = LayerControlKind::checkBox;
    c.id = id;
    c.label = label;
    c.boolValue = &value;
    c.tooltip = tooltip;
    return c;
}

LayerControlSpec LayerControlSpec::button (const juce::String& id, const juce::String& text, const juce::String& tooltip,
                                           juce::Colour c0, juce::Colour c1, juce::Colour c2, juce::Colour c3)
{
    LayerControlSpec c;
    c.kind = LayerControlKind::button;
    c.id = id;
    c.label = text;
    c.tooltip = tooltip;
    c.colours[0] = c0;
    c.colours[1] = c1;
    c.colours[2] = c2;
    c.colours[3] = c3;
    return c;
}

LayerControlSpec LayerControlSpec::caption (const juce::String& id, const juce::String& text)
{
    LayerControlSpec c;
    c.kind = LayerControlKind::label;
    c.id = id;
    c.label = text;
    return c;
}

LayerControlSpec LayerControlSpec::dial (const juce::String& id, float& angle, const juce::String& tooltip)
{
    LayerControlSpec c;
    c.kind = LayerControlKind::dial;
    c.id = id;
    c.floatValue = &angle;
    c.tooltip = tooltip;
    return c;
}

LayerControlSpec LayerControlSpec::comboBox (const juce::String& id, const juce::String& label, int& value,
                                             const juce::StringArray& items, std::vector<int> itemIds,
                                             int itemIdOffset, int style, const juce::String& tooltip)
{
    LayerControlSpec c;
    c.kind = LayerControlKind::comboBox;
    c.id = id;
    c.label = label;
    c.intValue = &value;
    c.items = items;
    c.itemIds = std::move (itemIds);
    c.itemIdOffset = itemIdOffset;
    c.style = style;
    c.tooltip = tooltip;
    return c;
}

LayerControlSpec LayerControlSpec::colourSlider (const juce::String& id, const juce::String& label, std::uint32_t& colour,
                                                 float& value, const juce::String& sliderTooltip,
                                                 const juce::String& chipTooltip)
{
    LayerControlSpec c;
    c.kind = LayerControlKind::colourSlider;
    c.id = id;
    c.label = label;
    c.colourWord = &colour;
    c.floatValue = &value;
    c.tooltip = sliderTooltip;
    c.secondTooltip = chipTooltip;
    return c;
}

LayerControlSpec LayerControlSpec::textEditor (const juce::String& id, juce::String& text, const juce::String& hint)
{
    LayerControlSpec c;
    c.kind = LayerControlKind::textEditor;
    c.id = id;
    c.textValue = &text;
    c.secondTooltip = hint;
    return c;
}

LayerControlSpec LayerControlSpec::drawing (const juce::String& id, std::vector<std::vector<StrokePoint>>& lists,
                                            SxImageAlphaByte* mask, float brushSize, bool drawingEnabled)
{
    LayerControlSpec c;
    c.kind = LayerControlKind::drawing;
    c.id = id;
    c.strokeLists = &lists;
    c.inkMask = mask;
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
    c.layerResets = resetTooltip.isNotEmpty();
    c.height = 200;
    return c;
}

LayerControlRow LayerControlRow::single (const LayerControlSpec& control)
{
    LayerControlRow r;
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

LayerTabPage* asLayerTabPage (juce::Component* component)
{
    return dynamic_cast<LayerTabPage*> (component);
}
