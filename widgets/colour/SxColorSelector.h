#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/** The framework colour selector as the toolkit shows it: with sliders, each of
    red, green, blue and alpha has an editable 40 x 20 value box on its left and a
    capitalised caption ("Red", "Green", "Blue", "Alpha"). */
class SxColorSelector : public juce::ColourSelector
{
public:
    /** options: 1 alpha slider, 2 colour at the top, 4 red, green and blue sliders,
        8 colour space (the numbering the program stores and passes; the framework's
        own flags number them apart and are derived by frameworkFlags). */
    SxColorSelector (int options, int edgeGap, int gapAroundColourSpace);

    /** The framework selector's flags for the options (the colour at the top is not editable). */
    static int frameworkFlags (int options) noexcept;

    /** The options the selector was made with. */
    const int options;

    /** The selector's sliders in order (red, green, blue, alpha); empty without sliders. */
    juce::Array<juce::Slider*> getComponentSliders() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxColorSelector)
};
