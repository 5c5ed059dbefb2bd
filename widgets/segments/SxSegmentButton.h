#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Hears of a user's choice on a segment bar (never of an owner's selection). */
class SegmentControllerCallback
{
public:
    /** The user chose the segment at index on the bar (a SegmentController or an
        SxScrollingSegmentController); empty by default. */
    virtual void segmentChanged (int index, juce::Component* source) {}

protected:
    ~SegmentControllerCallback() = default;   // never deleted through this interface
};

//==============================================================================
/** One segment of a segment bar, drawn from a three-slice picture set (small under
    27 px of height, large from 27): the chosen set when held down or selected.
    Its caption is a child that the button deletes. */
class SxSegmentButton : public juce::Button   // with the framework button's settable tooltip
{
public:
    explicit SxSegmentButton (const juce::String& name);

    /** Deletes the caption and any other child. */
    ~SxSegmentButton() override;

    /** The slices at full opacity, 40 % when the owner (or an ancestor) is disabled. */
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    bool selected = false;                 ///< this is the chosen segment
    juce::Component* owner = nullptr;      ///< the bar; its enabled state dims the button

    /** A new button for place index of a bar of count segments, named after its
        index: the left end first, the right end last, inner segments between; its
        owner is the bar. */
    static SxSegmentButton* createAt (int index, int count, juce::Component* bar);
    /** Makes the bar's button at index (in range) the chosen one: the previous choice
        deselected, both repainted; nothing when it is already selected. */
    static void choose (const std::vector<SxSegmentButton*>& bar, size_t index, SxSegmentButton*& chosen);
    /** The index of the bar's first selected button, or -1. */
    static int indexOfSelected (const std::vector<SxSegmentButton*>& bar);

protected:
    /** The picture-name prefixes of the kind: left cap, right cap, and their chosen forms. */
    virtual void getSliceNames (bool small, bool chosen, juce::String& left, juce::String& right) const = 0;
    /** Whether a selected button draws at full opacity even when dimmed. */
    virtual bool staysBrightWhenSelected() const { return false; }
};

/** The first segment of a bar (rounded left end). */
class SxSegmentLeftButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
protected:
    void getSliceNames (bool small, bool chosen, juce::String& left, juce::String& right) const override;
};

/** An inner segment. */
class SxSegmentCenterButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
protected:
    void getSliceNames (bool small, bool chosen, juce::String& left, juce::String& right) const override;
};

/** The last segment of a bar (rounded right end); never dimmed when chosen. */
class SxSegmentRightButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
protected:
    void getSliceNames (bool small, bool chosen, juce::String& left, juce::String& right) const override;
    bool staysBrightWhenSelected() const override { return true; }
};
