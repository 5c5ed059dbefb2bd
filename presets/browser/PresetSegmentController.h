#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class PresetSegmentController;

/** Hears which segment of a preset segment row the user clicked. */
class PresetSegmentControllerCallback
{
public:
    virtual ~PresetSegmentControllerCallback() = default;

    /** The user clicked the segment at that index (never the selected one). */
    virtual void segmentChosen (int index, PresetSegmentController* source, juce::Button* segment) {}
};

//==============================================================================
/** The row of picture segments with text labels across the top of the preset bar:
    one segment per style, category or application, exactly one selected. A
    passive widget: its owner adds the segments, lays them out once and hears of
    clicks through the callback. Segment pictures are drawn at half their pixel
    width. Message thread. */
class PresetSegmentController : public juce::Component,
                                public juce::Button::Listener
{
public:
    /** With centred, the row of segments is centred in the controller's width. */
    explicit PresetSegmentController (bool centred);
    ~PresetSegmentController() override;

    /** Appends a segment (its height is the controller's present height). */
    void addSegment (const juce::Image& normal, const juce::Image& over, const juce::Image& down, const juce::String& name);

    /** Builds the container, the widths and the labels; selects segment 0. */
    void layoutSegments();

    /** Changes the selection without telling the callback; an index outside the
        segments leaves it as it was. */
    void selectSegment (int index);

    int segmentWidth (int index) const;
    int segmentOffset (int index) const;
    int totalWidth() const;
    int widestSegment() const;

    /** The index of the selected segment, or -1. */
    int getSelectedIndex() const;
    int getNumSegments() const noexcept                   { return (int) segments.size(); }
    juce::ImageButton* getSegment (int index) const       { return index >= 0 && index < getNumSegments() ? segments[(size_t) index] : nullptr; }
    const juce::StringArray& getSegmentNames() const noexcept { return segmentNames; }
    juce::Component* getContainer() const noexcept         { return container; }

    /** Records the state too: clicks are ignored while disabled. */
    void enablementChanged() override;
    void paint (juce::Graphics&) override {}
    void buttonClicked (juce::Button* button) override;

    const bool centred;
    int defaultSegmentWidth = 0;
    int segmentHeight = 0;
    bool fitToLabels = false;
    std::vector<int> segmentWidths;
    juce::Colour selectedTextColour { juce::Colours::white };
    juce::Colour normalTextColour { juce::Colours::black };
    PresetSegmentControllerCallback* callback = nullptr;   ///< not owned

private:
    std::vector<juce::ImageButton*> segments;   ///< children of the container once laid out
    std::vector<std::unique_ptr<juce::ImageButton>> pending;   ///< added, not yet laid out
    juce::StringArray segmentNames;
    juce::ImageButton* selectedSegment = nullptr;
    juce::Image savedImages[3];
    juce::Component* container = nullptr;
    bool enabled = true;

    static void giveImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& over, const juce::Image& down);
    static juce::Label* labelOf (juce::ImageButton& button);

    JUCE_DECLARE_NON_COPYABLE (PresetSegmentController)
};
