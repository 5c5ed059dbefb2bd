#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The toolkit's picture of that name from the embedded picture table, decoded once
    through the framework's image cache; an invalid image when the table does not
    hold it. */
juce::Image getWidgetImage (const juce::String& name);

/** Places a component by a relative-rectangle expression ("left, top, right, bottom"
    over parent.width, parent.height, left and top); a dynamic expression installs a
    positioner that keeps it placed when the parent changes size. */
void setRelativeBounds (juce::Component& component, const juce::String& expression);

/** The last expression given to setRelativeBounds, kept as text; empty when none. */
juce::String getRelativeBoundsExpression (const juce::Component& component);

/** Removes the positioner, so that explicit bounds stick; the expression text stays. */
void dropRelativeBounds (juce::Component& component);
