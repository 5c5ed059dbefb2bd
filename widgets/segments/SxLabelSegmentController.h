#pragma once

#include "widgets/base/SxComponent.h"
#include "widgets/segments/SegmentController.h"

class SxLabel;

/** A caption above (or beside) a segment bar bound to an int of its owner: a user
    choice writes the variable and tells the change listener; update reloads it. */
class SxLabelSegmentController : public SxComponent,
                                 public SegmentControllerCallback
{
public:
    /** labelInline: the bar sits right of the caption's text; compact: a 22 px bar (else 27). */
    SxLabelSegmentController (const juce::String& name, const juce::String& caption, int* valuePointer,
                              bool labelInline, bool compact);

    ~SxLabelSegmentController() override;

    void addSegments (const juce::String& text, int count)      { segmentController->addSegments (text, count); }
    void addTooltip (const juce::String& text)                  { segmentController->addTooltip (text); }
    void setCommonTooltip (const juce::String& text)            { segmentController->commonTooltip = text; }
    void buildSegments()                                        { segmentController->buildButtons(); }
    /** Chooses the segment without notification. */
    void setSelectedIndex (int index)                           { segmentController->setSelectedIndex (index); }
    /** The captions' font height (12 by default). */
    void setFontSize (int height)                               { segmentController->fontHeight = height; }
    void setValuePointer (int* pointer)                         { valuePointer = pointer; }
    void clearSegments()                                        { segmentController->clearSegments(); }
    /** Rebuilds the bar from comma-separated titles (at least two: blanks are added). */
    void setSegmentsFromList (const juce::String& text);
    /** The titles joined with ",". */
    juce::String getSegmentsAsList() const;

    /** Stores the index, writes the variable and tells the change listener. */
    void segmentChanged (int index, juce::Component* source) override;
    /** Chooses the bound variable's value without notification (0 when unbound). */
    void update() override;

    SegmentController* segmentController = nullptr;        ///< a child
    SxControlChangedCallback* changeListener = nullptr;     ///< not owned
    bool labelInline;
    int* valuePointer = nullptr;                            ///< the owner's int, or null
    int selectedIndex = 0;
    SxLabel* caption = nullptr;                             ///< a child
};

//==============================================================================
/** A row of image buttons with captions; a ready piece that nothing creates. */
class SxTiledButtons : public SxComponent,
                       public juce::Button::Listener
{
public:
    explicit SxTiledButtons (bool centred);

    ~SxTiledButtons() override;

    /** A button with three pictures and a caption, kept until built. */
    void addButton (const juce::Image& normal, const juce::Image& over, const juce::Image& down, const juce::String& caption);
    /** An extra picture, kept and never shown. */
    void addImage (const juce::Image& image);
    /** Lays the buttons out side by side in a holder (needs at least one button). */
    void buildButtons();

    /** Reads the button's name and does nothing else. */
    void buttonClicked (juce::Button* button) override;

    bool centred;
    juce::OwnedArray<juce::Component> buttons;      ///< owned until built, then children
    juce::OwnedArray<juce::Component> images;       ///< never shown
    juce::StringArray captions;
};
