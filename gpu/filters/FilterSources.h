#pragma once

#include <juce_core/juce_core.h>

/** Assembling fragment texts from the shader files: the preludes in front of a
    body, and the text forms of the numbers that replace placeholders. */
namespace filtersources
{
    /** The text of a file under gpu/shaders/. */
    juce::String file (const char* name);

    /** The colour-order prelude followed by the body. */
    juce::String withSwizzle (const juce::String& body);

    /** The colour-order prelude, the straight/premultiplied pair, then the body. */
    juce::String withAlphaWeighting (const juce::String& body);

    /** The colour-order prelude, the colour-space prelude, then the body. */
    juce::String withColourSpace (const juce::String& body);

    /** A length as a whole number of at least 1 ("7" for 7.9, "1" for 0.3). */
    juce::String wholeLengthText (float length);

    /** A number with exactly two decimals ("5.00", "0.35"). */
    juce::String twoDecimalsText (float value);

    /** A number in the shortest form that still reads as a GLSL float ("12.0", "2.5"). */
    juce::String glslFloatText (float value);

    /** A number the way C's "%f" writes it (six decimals). */
    juce::String sixDecimalsText (double value);
}
