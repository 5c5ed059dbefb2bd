#pragma once

#include "optional/ui/placeditems/SxBubbleLookAndFeel.h"
#include "optional/ui/placeditems/SxFunItem.h"
#include "widgets/base/ColourWords.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/segments/SxSegmentButton.h"

#include "core/geometry/PixelRect.h"

class SegmentController;
class SxComboBox;
class SxThreeImageButton;

/**
    A fun item that shows a speech-bubble picture with a line of text written into
    it. Its edit panel has a text editor, a font list of every installed typeface, a
    text colour, a button that inserts today's date and a left / centre / right
    alignment control; every change draws the text anew into a copy of the picture
    (getImage) and asks for the item's region to be composited.

    The owner gives the picture and its text box (the picture's area for the text,
    picture pixels, inclusive). Stored keys beyond the item's: "currentSelectedFont",
    "alignmentMode", "text" and "textColorRed", "textColorGreen", "textColorBlue",
    "textColorAlpha". Message thread.
*/
class SxBubbleItem : public SxFunItem,
                     public juce::ComboBox::Listener,
                     public SxColorPickerCallback,
                     public juce::Button::Listener,
                     public SegmentControllerCallback,
                     public juce::TextEditor::Listener
{
public:
    /** A random font and greeting, centred, opaque black; no picture yet. */
    SxBubbleItem();
    ~SxBubbleItem() override;

    //==============================================================================
    /** The item's copy, plus text, colour, alignment, text box and a clone of the
        drawn picture. */
    void copyFrom (const SxFunItem& other) override;
    std::unique_ptr<SxFunItem> createInstance() const override;
    /** 340 x 330. */
    juce::Point<float> getEditPanelSize() const override;
    void fillEditPanel (SxComponent& content) override;
    /** 200 x the canvas scale high, the picture's aspect; a square without a picture. */
    juce::Point<float> getDefaultSize() override;
    /** The date button inserts today's date; the close button closes the panel. */
    void editControlClicked (juce::Component* control) override;
    /** Draws the text when not drawn yet and opens the edit panel. */
    void itemClicked (const juce::MouseEvent& e) override;
    void readItemKeys (const SxPropertySet& set) override;
    void writeItemKeys (SxPropertySet& set) const override;
    /** "BubbleItem". */
    juce::String getTypeName() const override;
    /** The drawn picture when there is one, else the bare picture. */
    SxImageRgbaBytes* getImage() const override;

    /** Nothing. */
    virtual void bubbleHook() {}
    /** The alignment control shows alignmentMode (no report). */
    virtual void syncAlignmentControl();
    /** Puts colour, font and text into the panel's controls. */
    virtual void syncControls();
    /** Draws the text into a copy of the picture and asks for the item's region. */
    virtual void renderBubble();
    /** Refreshes the controls, tells editPanelClosed and takes the panel off the main component. */
    virtual void closeEditPanel();

    //==============================================================================
    void comboBoxChanged (juce::ComboBox* box) override;
    void colorChanged (juce::Component* source, SxColourWord word) override;
    void buttonClicked (juce::Button* button) override;
    void segmentChanged (int index, juce::Component* source) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;

    /** The date as the date button writes it: month-day-year without leading zeros. */
    static juce::String dateText (const juce::Time& when);
    /** The font at the index, or the default font when out of range. */
    juce::Font fontAt (int index) const;

    /** The name a host gives the panel's close button. */
    static constexpr const char* kCloseButtonName = "SxBubbleItemCloseButton";

    //==============================================================================
    std::unique_ptr<SxBubbleLookAndFeel> lookAndFeel;   ///< made with the panel
    SxImageRgbaBytes* renderedImage = nullptr;          ///< the picture with the text (owned)
    int fontIndex = 0;                                  ///< into fonts
    int alignmentMode = 1;                              ///< 0 left, 1 centred, 2 right
    SxColourWord textColour = 0x000000ffu;              ///< opaque black (bytes A, R, G, B)
    juce::String text;
    PixelRect textBox;                                  ///< picture pixels; unset: the whole picture
    juce::TextEditor* textEditor = nullptr;             ///< panel control
    std::unique_ptr<SxComboBox> fontList;               ///< "textFontComboBox" (owned by the item)
    SxColorPicker* colourPicker = nullptr;              ///< panel control
    SxThreeImageButton* dateButton = nullptr;           ///< panel control
    SegmentController* alignmentControl = nullptr;      ///< panel control
    juce::Array<juce::Font> fonts;                      ///< one per installed typeface

private:
    void drawFontIndex();

    JUCE_DECLARE_NON_COPYABLE (SxBubbleItem)
};
