#pragma once

// Finding the controls of a canvas tool's option bar, as the tool and strip tests
// read them: by ID, left to right, and the slider inside a labelled holder.

#include "layers/LayerTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

/** The controls of a tool's option bar, left to right, by ID. */
inline juce::StringArray toolOptionIds (LayerTool& tool)
{
    std::vector<juce::Component*> found;
    if (auto* options = tool.getOptionsPanel())
        for (auto* row : options->getChildren())
            for (auto* c : row->getChildren())
                found.push_back (c);
    std::stable_sort (found.begin(), found.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
    juce::StringArray ids;
    for (auto* c : found)
        ids.add (c->getComponentID());
    return ids;
}

/** The option bar's control with this ID, or null. */
inline juce::Component* toolOption (LayerTool& tool, const juce::String& id)
{
    if (auto* options = tool.getOptionsPanel())
        for (auto* row : options->getChildren())
            if (auto* c = row->findChildWithID (id))
                return c;
    return nullptr;
}

/** The slider of a control: the control itself or the first slider it holds. */
inline juce::Slider* sliderOf (juce::Component* control)
{
    if (control == nullptr)
        return nullptr;
    for (auto* child : control->getChildren())
        if (auto* s = dynamic_cast<juce::Slider*> (child))
            return s;
    return dynamic_cast<juce::Slider*> (control);
}

/** Lets pop-ups close (the brush-size preview keeps the window's keys while it shows). */
inline void waitForPopUpsToClose()
{
    const auto end = juce::Time::getMillisecondCounter() + 5000u;
    while (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0
           && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
