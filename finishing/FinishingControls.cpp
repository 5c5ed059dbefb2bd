/*
 * Finds and titles the first tab page of a finishing layer and describes the accent buttons placed
 * on it. openAdjustPage builds the base controls first, because firstPage finds nothing until
 * pages exist.
 */
#include "finishing/FinishingControls.h"

#include "layers/Layer.h"

namespace FinishingControls
{
LayerTabPage* firstPage (const Layer& layer)
{
    auto pages = layer.getTabPages();
    return pages.empty() ? nullptr : pages.front();
}

LayerTabPage* beginAdjustPage (Layer& layer)
{
    auto* page = firstPage (layer);
    if (page != nullptr)
        page->setTitle ("Adjust");
    return page;
}

LayerTabPage* openAdjustPage (Layer& layer)
{
    // Qualified so that the base version runs: a virtual call would reach the layer's own
    // createControls, which calls this helper, and recurse.
    layer.Layer::createControls();
    return beginAdjustPage (layer);
}

LayerControlSpec accentButton (const juce::String& id, const juce::String& text, const juce::String& tooltip)
{
    return LayerControlSpec::button (id, text, tooltip, juce::Colour (69, 69, 69), juce::Colour (129, 129, 129),
                                     juce::Colour (79, 195, 212), juce::Colour (59, 59, 59));
}

LayerControlRow centredButtonRow (const juce::String& holderId, int height, const juce::String& buttonId,
                                  const juce::String& text, int buttonWidth, const juce::String& tooltip)
{
    const juce::String w (buttonWidth);
    // The expression gives left, top, right and bottom: a 150 px button in a 300 px parent spans x
    // 75 to 225 and y 5 to 35.
    return LayerControlRow::holder (holderId, height,
                                    { accentButton (buttonId, text, tooltip)
                                          .at ("(parent.width - " + w + ") / 2, 5, left + " + w + ", top + 30") });
}

juce::String idOf (const juce::Component* component)
{
    return component != nullptr ? component->getComponentID() : juce::String();
}
}
