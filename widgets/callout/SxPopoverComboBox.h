#pragma once

#include "widgets/base/SxComponent.h"

#include <vector>

class SxCallOutBox;
class SxImageButton;
class SxPopoverComboBox;
class SxScroller;

/** Hears of a pop-over list's outcome. */
class SxPopoverComboBoxCallback
{
public:
    virtual ~SxPopoverComboBoxCallback() = default;

    /** The user chose the row; the box still exists and must not be deleted here. */
    virtual void popoverItemSelected (SxPopoverComboBox* box, int index) {}

    /** The list was dismissed (Escape or a click outside). */
    virtual void popoverClosed (SxPopoverComboBox* box) {}
};

//==============================================================================
/** A list of text or picture rows shown once in a call-out box pointing at a
    button. An owner builds a new box for every pop-up: adds rows, sets the
    callback and shows it; it deletes the box when it no longer needs it (a box
    deleted while its list is open closes the list). */
class SxPopoverComboBox : public SxComponent,
                          public juce::Button::Listener,
                          public SxControlChangedCallback
{
public:
    /** style is handed to the call-out box (a place below or above the button). */
    SxPopoverComboBox (const juce::String& name, int listWidth, int maximumListHeight, bool style);

    /** Closes an open list (ending its overlay), then deletes the children. */
    ~SxPopoverComboBox() override;

    virtual void setRowHeight (int pixels);
    /** An enabled text row. */
    virtual void addItem (const juce::String& text, float fontHeight, juce::Colour textColour);
    /** A disabled text row that keeps its text colour (a heading). */
    virtual void addInactiveItem (const juce::String& text, float fontHeight, juce::Colour textColour);
    /** A row drawn with its own picture. */
    virtual void addImageItem (const juce::String& text, const juce::Image& image);
    /** Opens the list in a call-out box pointing at the anchor; the box becomes the
        main component's modal overlay. */
    virtual void showPopover (juce::Component* anchor);
    /** Enables or disables every row with that text. */
    virtual void setItemEnabled (const juce::String& text, bool enabled);
    /** The text of the row at a valid index. */
    virtual juce::String getItemText (int index);

    void buttonClicked (juce::Button* button) override;
    /** The call-out's dismissal: tells the callback. */
    void controlChanged (juce::Component* control) override;

    /** The row count. */
    int getNumItems() const noexcept                      { return (int) rows.size(); }
    /** The row's button. */
    SxImageButton* getRowButton (int index) const         { return rows[(size_t) index].button; }

    SxPopoverComboBoxCallback* callback = nullptr;   ///< not owned
    SxCallOutBox* callOut = nullptr;                 ///< the open call-out, or null
    SxScroller* scroller = nullptr;                  ///< made when shown
    juce::Component* inner = nullptr;                ///< the scroller's content

private:
    struct Row
    {
        juce::String text;
        SxImageButton* button = nullptr;
    };

    void addRow (const juce::String& text, const juce::Image& image, bool isPicture, bool enabled,
                 float fontHeight, juce::Colour textColour);
    void closeCallOut();

    int listWidth, maximumListHeight;
    bool style;
    std::vector<Row> rows;
    int rowHeight = 32;
};
