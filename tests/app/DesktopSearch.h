#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Finding the windows and buttons a person would see, as the window tests do. */
namespace desktopsearch
{
    /** The topmost showing desktop window of this type, or null. */
    template <class Type>
    Type* findOnDesktop()
    {
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* c = dynamic_cast<Type*> (juce::Desktop::getInstance().getComponent (i)))
                if (c->isShowing())
                    return c;
        return nullptr;
    }

    /** The first child of this type at any depth inside the parent, or null. */
    template <class Type>
    Type* findChildOfType (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<Type*> (child))
                return found;
            if (auto* deeper = findChildOfType<Type> (*child))
                return deeper;
        }
        return nullptr;
    }

    /** The button with this caption inside a window (its own, not a copy), or null. */
    inline juce::Button* findButton (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child))
                if (button->getButtonText() == text)
                    return button;
            if (auto* deeper = findButton (*child, text))
                return deeper;
        }
        return nullptr;
    }
}
