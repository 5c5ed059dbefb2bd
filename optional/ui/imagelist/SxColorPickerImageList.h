#pragma once

#include "widgets/base/ColourWords.h"
#include "widgets/imagelist/GenericImageList.h"

class SxLabelColorPicker;

/** A picture chooser with a labelled colour picker above its grid, bound to a
    colour word of its owner. It reports the chosen index also when its panel is
    cancelled, dismissed by a click outside (350 ms later) or its call-out closes.
    The picker is made the first time the list is built and goes with the list's
    panel. Message thread. */
class SxColorPickerImageList : public GenericImageList
{
public:
    /** The name is not used; colour is the owner's word (not owned); the options are
        the chooser's (fullWindow, inCallOut, panel bounds). */
    SxColorPickerImageList (const juce::String& name, const juce::String& pickerCaption, SxColourWord* colour,
                            bool fullWindow, bool inCallOut, const juce::String& layout);

    /** The chooser's list (built at once, never only on opening), then the picker
        above the grid; the picker reloads from the colour word. */
    void buildList (bool withoutItems) override;
    /** Forgets the picker, then the chooser's disposal. */
    void disposeList() override;
    /** Closes, then reports 350 ms later. */
    void modalClickOutside() override;
    /** The thumbnail first reloads the picker; a cancel also reports. */
    void buttonClicked (juce::Button* button) override;
    /** The call-out's dismissal reports; other controls are the chooser's. */
    void controlChanged (juce::Component* component) override;

    juce::String pickerCaption;
    SxColourWord* colour;                    ///< not owned
    SxLabelColorPicker* picker = nullptr;    ///< a child of the list's panel; null until built

    static constexpr int kReportTimer = 102;
};
