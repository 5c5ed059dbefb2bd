#pragma once

#include "widgets/base/SxComponent.h"
#include "widgets/colour/SxColorPicker.h"

#include <array>

class SxColorButton;

/** What every picker row does with a report of one of its pickers: when the picker's
    bound word already holds the colour, nothing; otherwise the word is stored, the
    owner hears of it with the row as source, and the row reloads. A picker with no
    bound word skips the store and the comparison. */
class SxColorPickerRowBase : public SxComponent,
                             public juce::Button::Listener,
                             public SxColorPickerCallback
{
public:
    explicit SxColorPickerRowBase (const juce::String& name) : SxComponent (name) {}

    void buttonClicked (juce::Button*) override {}
    void colorChanged (juce::Component* source, SxColourWord word) override;

    SxColorPickerCallback* ownerCallback = nullptr;   ///< not owned; owners assign it

protected:
    /** The bound word of a picker of this row, or null. */
    virtual SxColourWord* boundWordOf (juce::Component* picker) = 0;
    /** Whether the source is one of this row's pickers. */
    virtual bool isOwnPicker (juce::Component* picker) = 0;

    /** A picker of the rows: opaque white chip and border, reporting to the row. */
    SxColorPicker* addRowPicker (const juce::String& name, bool fullWindow);
};

//==============================================================================
/** One picker filling its parent; the caption text is not shown. */
class SxColorPickerStandAlone : public SxColorPickerRowBase
{
public:
    SxColorPickerStandAlone (const juce::String& name, const juce::String& captionText, SxColourWord* boundColour, bool fullWindow);

    void setColourPointer (SxColourWord* pointer)   { boundColour = pointer; }
    void update() override;

    SxColorPicker* picker = nullptr;   ///< a child
    SxColourWord* boundColour;         ///< not owned

protected:
    SxColourWord* boundWordOf (juce::Component* p) override { return p == picker ? boundColour : nullptr; }
    bool isOwnPicker (juce::Component* p) override          { return p == picker; }
};

//==============================================================================
/** A right-aligned caption with a picker at the row's right end (35 high; tall:
    60 high with a 50 x 50 chip). */
class SxLabelColorPicker : public SxColorPickerRowBase
{
public:
    SxLabelColorPicker (const juce::String& name, const juce::String& captionText, SxColourWord* boundColour,
                        bool tall, bool fullWindow);

    void setColourPointer (SxColourWord* pointer)   { boundColour = pointer; }
    void update() override;

    juce::Label* caption = nullptr;    ///< a child
    SxColorPicker* picker = nullptr;   ///< a child
    SxColourWord* boundColour;         ///< not owned

protected:
    SxColourWord* boundWordOf (juce::Component* p) override { return p == picker ? boundColour : nullptr; }
    bool isOwnPicker (juce::Component* p) override          { return p == picker; }
};

//==============================================================================
/** A caption above N pickers spread over the row's width (23 x 23 chips at y 25). */
template <int N>
class SxLabelMultiColorPickers : public SxColorPickerRowBase
{
public:
    SxLabelMultiColorPickers (const juce::String& name, const juce::String& captionText,
                              const std::array<SxColourWord*, N>& boundColours, bool fullWindow);

    void setColourPointer (int index, SxColourWord* pointer)  { boundColours[(size_t) index] = pointer; }
    void update() override;
    void resized() override;

    /** The x of each chip for a row width (the table of the row's steps). */
    static std::array<int, N> chipPositions (int rowWidth);

    juce::Label* caption = nullptr;
    std::array<SxColorPicker*, N> pickers {};
    std::array<SxColourWord*, N> boundColours;

protected:
    SxColourWord* boundWordOf (juce::Component* p) override;
    bool isOwnPicker (juce::Component* p) override;
};

/** Five pickers under a caption. */
class SxLabelFiveColorPickers : public SxLabelMultiColorPickers<5>
{
public:
    using SxLabelMultiColorPickers<5>::SxLabelMultiColorPickers;
};

/** Six pickers under a caption. */
class SxLabelSixColorPickers : public SxLabelMultiColorPickers<6>
{
public:
    using SxLabelMultiColorPickers<6>::SxLabelMultiColorPickers;

    /** Gives the text to all six pickers. */
    void setTooltip (const juce::String& text);
};

//==============================================================================
/** A caption above seven plain colour buttons showing seven consecutive colour
    words; clicks go on to the owner's button listener. */
class SxLabelSevenColorButton : public SxComponent,
                                public juce::Button::Listener
{
public:
    SxLabelSevenColorButton (const juce::String& name, const juce::String& captionText, SxColourWord* firstColour);

    ~SxLabelSevenColorButton() override;

    void buttonClicked (juce::Button* button) override;
    void resized() override;

    /** Gives the text to the first chip only. */
    void setTooltip (const juce::String& text);

    juce::Label* caption = nullptr;
    std::array<SxColorButton*, 7> chips {};
    juce::Button::Listener* ownerListener = nullptr;   ///< not owned; owners assign it
    SxColourWord* boundColours;                         ///< seven consecutive words, not owned
};
