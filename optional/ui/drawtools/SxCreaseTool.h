#pragma once

#include "optional/ui/creases/SxCreaseData.h"
#include "optional/ui/drawtools/SxSegmentTool.h"
#include "widgets/base/SxWidgetCallbacks.h"

#include <memory>
#include <vector>

class SxCallOutBox;
class SxLayoutComponent;

/** The owner of the creases a crease tool edits: two lists side by side (element i
    of the settings belongs to segment i). The tool never deletes it. */
class SxCreaseToolCallback
{
public:
    /** The segment list, asked for once: it must outlive the tool and stay in place. */
    virtual std::vector<SxSegment>& getSegments() = 0;
    /** The settings list, asked for once, under the same conditions. */
    virtual std::vector<SxCreaseData>& getCreases() = 0;
    /** The settings a new crease starts with. */
    virtual SxCreaseData newCreaseData() = 0;
    /** The selected crease changed (moved, created, cloned, deleted or edited). */
    virtual void creaseChanged (int index) = 0;
    /** selectSegment picked a crease. */
    virtual void segmentSelected (int index) = 0;

protected:
    ~SxCreaseToolCallback() = default;
};

/**
    A canvas tool for placing paper creases and folds: segments drawn, moved, picked
    and deleted as with the segment tool, each with its settings record kept in step
    in the owner's second list. The selected crease carries a close, a clone (a copy
    50 image pixels lower and to the right) and an edit button; the edit button
    opens the crease's settings (style, direction, depth, crinkle, width) in a
    call-out, where every change is reported at once. Keys are not used. Message
    thread.
*/
class SxCreaseTool : public SxSegmentTool,
                     public SxControlChangedCallback,
                     public juce::Slider::Listener
{
public:
    /** The tool button with its pictures; asks the callback (required) for both lists. */
    SxCreaseTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                  const juce::Image& down, SxCreaseToolCallback& callback);
    /** Closes an open settings call-out. */
    ~SxCreaseTool() override;

    /** Stores the index and tells the callback (segmentSelected). */
    void selectSegment (int index) override;
    /** Tells the callback that the selected crease changed (creaseChanged). */
    virtual void reportCreaseChanged();
    void reportSegmentChanged() override                    { reportCreaseChanged(); }
    /** Appends a segment, and the callback's new settings, and selects it (reported). */
    void addSegment (const StrokePoint& first, const StrokePoint& second) override;
    /** Erases segment and settings at the index and repaints; no report, the
        selection stays. */
    virtual void removeSegment (int index);
    /** Opens the settings of the crease at the index in a call-out at its middle. */
    virtual void openSegmentEditor (int index);
    /** Reloads every control of the settings panel from the crease. */
    virtual void refreshEditorControls();
    /** Fills the settings panel (when there is one) with the controls of the crease at
        the index, laid out for the panel's height: 150 or more one control a row,
        else the two choices side by side over one three-slider row. */
    virtual void buildEditorPanel (int index);
    /** Uses the owner's panel for the settings (the owner shows it, then calls
        buildEditorPanel). */
    virtual void setEditorPanel (SxLayoutComponent* panel)  { editorPanel = panel; }

    /** On selection the overlay is shown again and the first crease (or none) is
        selected, reported. */
    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const PixelRect& shownImageRect) override;
    bool toolKeyPressed (const juce::KeyPress&) override    { return false; }

    /** The call-out's dismissal closes it; a choice of the panel is reported. */
    void controlChanged (juce::Component* control) override;
    /** A slider of the panel moved: reported. */
    void sliderValueChanged (juce::Slider*) override        { reportCreaseChanged(); }

    /** The centres of the selected crease's buttons (view pixels). */
    juce::Point<float> cloneButtonCentre() const;
    juce::Point<float> editButtonCentre() const;
    juce::Point<float> deleteButtonCentre() const;

    //==============================================================================
    SxCreaseToolCallback& creaseCallback;           ///< not owned
    std::vector<SxSegment>* segments;               ///< the owner's list
    std::vector<SxCreaseData>* creases;             ///< the owner's list, parallel to segments
    bool showEditButton = true;                     ///< three buttons instead of two
    bool hideButtons = false;                       ///< no buttons drawn or hit

    std::unique_ptr<SxCallOutBox> editorCallOut;    ///< the open settings call-out
    SxLayoutComponent* editorPanel = nullptr;       ///< owned while the call-out is open
    std::vector<SxUpdateComponent*> editorControls; ///< the panel's bound controls (the panel owns them)

protected:
    std::vector<SxSegment>* segmentList() const override    { return segments; }
    DragMode buttonAt (juce::Point<float> viewPoint) const override;
    bool usesMidpointAndBodyTests() const override          { return ! hideButtons; }
    void segmentAppended() override;
    void buttonReleased (DragMode button) override;
    void eraseSegment (int index) override;
    bool overlayShown() const override;

private:
    void closeEditor();
    /** Stacks the editor's rows and fits the column to them; the short layout then
        places the controller inset again. */
    void finishEditorLayout (bool tall);

    juce::Image clonePicture, editPicture;
    bool ownsEditorPanel = false;

    JUCE_DECLARE_NON_COPYABLE (SxCreaseTool)
};
