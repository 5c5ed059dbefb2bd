#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

/** The framework slider as every toolkit slider uses it: it writes its value into a
    bound variable of its owner when a change is committed, shows and reads values
    of ranges narrower than 3 as whole percentages, and draws with the shared
    slider look-and-feel. */
class SxSliderBase : public juce::Slider
{
public:
    /** A linear horizontal slider with that name, the shared slider look-and-feel,
        nothing bound and the mouse wheel off. */
    explicit SxSliderBase (const juce::String& name);

    ~SxSliderBase() override;

    /** Binds a float (null unbinds it); the byte binding is left as it is. */
    void setValuePointer (float* pointer)            { valuePointer = pointer; }

    /** Binds an 8-bit variable and unbinds the float. */
    void setByteValuePointer (uint8_t* pointer)      { valuePointer = nullptr; byteValuePointer = pointer; }

    /** Sets the slider to the bound float, then to the bound byte, without notifying. */
    void refreshFromValuePointer();

    /** Installs the slider's look-and-feel again, then enables or disables it. */
    virtual void setEnabledWithLook (bool shouldBeEnabled);

    /** Writes the committed value into the bound float (as a float) and the bound
        byte (truncated, low 8 bits), unless the write is deferred. */
    void valueChanged() override;

    /** Writes the current value into the bound variables. */
    void writeBoundValue();

    /** Reads typed text: leading blanks, the suffix and leading "+" signs are
        dropped; the leading run of "0123456789.,-" is read as a number (divided by
        100 for ranges below 3). Text with no number in it gives 0. */
    double getValueFromText (const juce::String& text) override;

    /** The value as a whole number (x 100 for ranges below 3; halves to even), with
        the suffix. */
    juce::String getTextFromValue (double value) override;

    /** The look-and-feel the slider draws with (not owned). */
    juce::LookAndFeel* lookAndFeel = nullptr;
    /** The owner's float, or null. */
    float* valuePointer = nullptr;
    /** The owner's byte, or null. */
    uint8_t* byteValuePointer = nullptr;
    /** Set by widgets that write the bound variables themselves after the owners'
        listeners have heard of a step (the brush-size sliders). */
    bool deferBoundWrite = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxSliderBase)
};
