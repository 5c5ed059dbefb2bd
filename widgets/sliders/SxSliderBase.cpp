/*
 * Keeps a slider and its owner's variables in step: refreshFromValuePointer() copies a bound
 * variable in without notifying, while a notified change runs valueChanged(), which writes the
 * value back. Text conversion in both directions shares one test for percentages.
 */
#include "widgets/sliders/SxSliderBase.h"

#include "widgets/lookandfeel/SxSliderLookAndFeel.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace
{
    // A range of 0 to 1 shows 0.25 as 25, while 0 to 3 is already wide enough to show plain
    // numbers.
    bool usesPercent (const juce::Slider& s)   { return s.getMaximum() - s.getMinimum() < 3.0; }
}

SxSliderBase::SxSliderBase (const juce::String& name)
    : juce::Slider (name)
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    lookAndFeel = &getSharedSliderLookAndFeel();
    setLookAndFeel (lookAndFeel);
    setScrollWheelEnabled (false);
}

SxSliderBase::~SxSliderBase()
{
    setLookAndFeel (nullptr);
}

void SxSliderBase::refreshFromValuePointer()
{
    if (valuePointer != nullptr)
        setValue (*valuePointer, juce::dontSendNotification);
    // Read last, so the byte wins when both variables are bound.
    if (byteValuePointer != nullptr)
        setValue (*byteValuePointer, juce::dontSendNotification);
}

void SxSliderBase::setEnabledWithLook (bool shouldBeEnabled)
{
    setLookAndFeel (lookAndFeel);
    setEnabled (shouldBeEnabled);
}

void SxSliderBase::valueChanged()
{
    if (! deferBoundWrite)
        writeBoundValue();
}

void SxSliderBase::writeBoundValue()
{
    const double value = getValue();
    if (valuePointer != nullptr)
        *valuePointer = (float) value;
    // Only the low 8 bits are kept: 200.7 is stored as 200 and 256 as 0.
    if (byteValuePointer != nullptr)
        *byteValuePointer = (uint8_t) ((long long) value & 0xff);
}

double SxSliderBase::getValueFromText (const juce::String& typed)
{
    juce::String text = typed.trimStart();
    const juce::String suffix = getTextValueSuffix();
    if (suffix.isNotEmpty() && text.endsWith (suffix))
        text = text.dropLastCharacters (suffix.length());
    while (text.startsWithChar ('+'))
        text = text.substring (1).trimStart();

    // Read in the classic locale, so a decimal point is a point whatever the user's locale.
    std::istringstream in (text.initialSectionContainingOnly ("0123456789.,-").toStdString());
    in.imbue (std::locale::classic());
    double number = 0.0;
    // Reading stops at a comma in this locale, so "12,5" gives 12, which a percentage range turns
    // into 0.12.
    if (! (in >> number))
        return 0.0;   // nothing readable gives 0 (the slider then limits it to its range)

    return usesPercent (*this) ? number / 100.0 : number;
}

juce::String SxSliderBase::getTextFromValue (double value)
{
    const double shown = usesPercent (*this) ? value * 100.0 : value;
    return juce::String ((long long) std::nearbyint (shown)) + getTextValueSuffix();
}
