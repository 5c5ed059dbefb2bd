/*
 * Puts shader texts together and formats the numbers set into them. Preludes go ahead of the body
 * because GLSL needs a name declared before its use. The formatters replace NaN and infinity with
 * a plain number, as neither has a GLSL literal.
 */
#include "gpu/filters/FilterSources.h"

#include "gpu/ShaderFiles.h"
#include "gpu/ShaderText.h"

#include <cmath>
#include <cstdio>

namespace filtersources
{
    juce::String file (const char* name)
    {
        return shaderFile (name);
    }

    juce::String withSwizzle (const juce::String& body)
    {
        return juce::String (swizzlePreludeText()) + body;
    }

    juce::String withAlphaWeighting (const juce::String& body)
    {
        return juce::String (swizzlePreludeText()) + file ("AlphaWeighting.glsl") + body;
    }

    juce::String withColourSpace (const juce::String& body)
    {
        return juce::String (swizzlePreludeText()) + file ("ColourSpacePrelude.glsl") + body;
    }

    juce::String wholeLengthText (float length)
    {
        // A length that is no number counts as the shortest one.
        const int whole = std::isfinite (length) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, length) : 1;
        // The cast drops the fraction, so 0.3 becomes 0 and is raised to 1 here, as are negative
        // lengths.
        return juce::String (juce::jmax (whole, 1));
    }

    juce::String twoDecimalsText (float value)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%.2f", std::isfinite (value) ? (double) value : 0.0);
        return text;
    }

    juce::String glslFloatText (float value)
    {
        juce::String text (std::isfinite (value) ? value : 0.0f);
        // GLSL reads digits alone as an int, so "12" becomes "12.0"; a text with a point or an
        // exponent is already a float.
        if (! text.containsAnyOf (".eE"))
            text << ".0";
        return text;
    }

    juce::String sixDecimalsText (double value)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%f", std::isfinite (value) ? value : 0.0);
        return text;
    }
}
