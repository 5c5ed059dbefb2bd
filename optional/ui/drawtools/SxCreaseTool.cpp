/*
 * Lets creases be placed and edited on the canvas, with each segment's settings held at the same
 * index in a second list that the callback owns. Adding, cloning and erasing therefore change both
 * lists before the selection is reported. The base class reaches this code through the overrides
 * for button hits, button releases and appended segments, and the outcome goes to the owner by
 * selectSegment and reportCreaseChanged. The edit button builds a panel of controls bound straight
 * to the crease's settings and shows it in a call-out, which closeEditor takes down again.
 */
#include "optional/ui/drawtools/SxCreaseTool.h"

#include "app/shell/document/GenericAppDocument.h"
#include "optional/ui/drawtools/SegmentEditing.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxLabelTwoSliders.h"
#include "widgets/sliders/SxSliderBase.h"

namespace
{
    // Set on the box and compared in controlChanged, which tells a dismissal from a changed choice
    // by this name alone.
    const char* const kCreaseEditorCalloutName = "SegmentEditCalloutBox";
    /** Where the short layout places its controls within the editor's column. */
    const char* const kShortLayoutPlacement = "10, 4, left + parent.width - 20, top + parent.height";
}

SxCreaseTool::SxCreaseTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                            const juce::Image& down, SxCreaseToolCallback& cb)
    : SxSegmentTool (name, normal, over, down, nullptr),
      creaseCallback (cb), segments (&cb.getSegments()), creases (&cb.getCreases()),
      clonePicture (SegmentEditing::buttonPicture ("butn_clone")), editPicture (SegmentEditing::buttonPicture ("butn_edit"))
{
    selectedIndex = -1;
    keepOverlayDuringFullRender = true;
}

SxCreaseTool::~SxCreaseTool()
{
    // An open box holds a plain pointer to this tool as its dismissListener and is deleted only
    // later, so it has to be detached before the tool goes.
    closeEditor();
}

//==============================================================================
void SxCreaseTool::selectSegment (int index)
{
    // Stored before the callback runs, so an owner that reads it back sees the new selection; -1
    // stands for none.
    selectedIndex = index;
    creaseCallback.segmentSelected (index);
}

void SxCreaseTool::reportCreaseChanged()
{
    creaseCallback.creaseChanged (selectedIndex);
}

void SxCreaseTool::addSegment (const StrokePoint& first, const StrokePoint& second)
{
    segments->emplace_back (first, second);
    creases->push_back (creaseCallback.newCreaseData());
    selectSegment ((int) segments->size() - 1);
}

void SxCreaseTool::removeSegment (int index)
{
    eraseSegment (index);
    repaintCanvas();
}

void SxCreaseTool::eraseSegment (int index)
{
    // Each list is checked on its own, and an index out of range, such as -1, erases nothing.
    // Later elements move down by one, so selectedIndex may then name another crease until the
    // caller selects again.
    if (index >= 0 && index < (int) segments->size())
        segments->erase (segments->begin() + index);
    if (index >= 0 && index < (int) creases->size())
        creases->erase (creases->begin() + index);
}

void SxCreaseTool::segmentAppended()
{
    // Adds only the settings half; the segment has to be in its list already for the two to stay
    // in step.
    creases->push_back (creaseCallback.newCreaseData());
}

void SxCreaseTool::setSelected (bool shouldBeSelected)
{
    if (! shouldBeSelected)
        return SxTool::setSelected (false);
    overlayHidden = false;
    SxTool::setSelected (true);
    selectSegment (segments->empty() ? -1 : 0);
}

//==============================================================================
// Buttons

juce::Point<float> SxCreaseTool::deleteButtonCentre() const
{
    const auto mid = isInList (selectedIndex) ? SegmentEditing::viewMidpoint (*this, (*segments)[(size_t) selectedIndex]) : juce::Point<float>();
    // With three buttons delete sits above the middle; with two it takes the edit button's place
    // on the left. For a middle at (100, 100) that is (100, 72) or (75, 88), with clone at (125,
    // 88).
    return showEditButton ? juce::Point<float> (mid.x, mid.y - 28.0f) : juce::Point<float> (mid.x - 25.0f, mid.y - 12.0f);
}

juce::Point<float> SxCreaseTool::cloneButtonCentre() const
{
    const auto mid = isInList (selectedIndex) ? SegmentEditing::viewMidpoint (*this, (*segments)[(size_t) selectedIndex]) : juce::Point<float>();
    return { mid.x + 25.0f, mid.y - 12.0f };
}

juce::Point<float> SxCreaseTool::editButtonCentre() const
{
    const auto mid = isInList (selectedIndex) ? SegmentEditing::viewMidpoint (*this, (*segments)[(size_t) selectedIndex]) : juce::Point<float>();
    return { mid.x - 25.0f, mid.y - 12.0f };
}

SxSegmentTool::DragMode SxCreaseTool::buttonAt (juce::Point<float> p) const
{
    if (hideButtons)
        return DragMode::none;
    if (SegmentEditing::hitsButton (cloneButtonCentre(), p))
        return DragMode::cloneButton;
    // The flag matters beyond visibility: the edit centre is exactly where delete sits when there
    // are two buttons, so an unguarded test here would take the delete clicks.
    if (showEditButton && SegmentEditing::hitsButton (editButtonCentre(), p))
        return DragMode::editButton;
    if (SegmentEditing::hitsButton (deleteButtonCentre(), p))
        return DragMode::deleteButton;
    return DragMode::none;
}

void SxCreaseTool::buttonReleased (DragMode button)
{
    // buttonAt does not look at the selection, and with none the centres fall around the view's
    // origin, so a hit there is dropped here.
    if (! isInList (selectedIndex))
        return;

    switch (button)
    {
        case DragMode::deleteButton:
            eraseSegment (selectedIndex);
            // The last remaining crease is selected: of three, deleting index 0 leaves two and
            // picks 1; deleting the only one gives -1. The report after it carries this new index,
            // not the erased one.
            selectSegment ((int) segments->size() - 1);
            reportCreaseChanged();
            break;
        case DragMode::cloneButton:
        {
            // Both records are copied out by value first, since a reference into either list may
            // not survive the push_back that grows it. Moving both ends by the same 50 keeps
            // length and angle: (10, 20) becomes (60, 70).
            SxSegment copy = (*segments)[(size_t) selectedIndex];
            copy.mPt1.x += 50.0f;  copy.mPt1.y += 50.0f;
            copy.mPt2.x += 50.0f;  copy.mPt2.y += 50.0f;
            const SxCreaseData settings = (*creases)[(size_t) selectedIndex];
            segments->push_back (copy);
            creases->push_back (settings);
            selectSegment ((int) segments->size() - 1);
            reportCreaseChanged();
            break;
        }
        case DragMode::editButton:
            openSegmentEditor (selectedIndex);
            break;
        default:
            break;
    }
}

//==============================================================================
bool SxCreaseTool::overlayShown() const
{
    auto* canvas = getCanvas();
    if (canvas == nullptr || overlayHidden)
        return false;
    return keepOverlayDuringFullRender || ! canvas->hidesToolDrawing;
}

void SxCreaseTool::paintOverlay (juce::Graphics& g, const PixelRect&)
{
    if (! overlayShown())
        return;

    juce::Graphics::ScopedSaveState state (g);
    SegmentEditing::paintSegments (g, *this, *segments, selectedIndex);
    if (! isInList (selectedIndex) || dragging || hideButtons)
        return;
    SegmentEditing::paintButtonPicture (g, closePicture, deleteButtonCentre());
    SegmentEditing::paintButtonPicture (g, clonePicture, cloneButtonCentre());
    if (showEditButton)
        SegmentEditing::paintButtonPicture (g, editPicture, editButtonCentre());
}

//==============================================================================
// The settings call-out

void SxCreaseTool::openSegmentEditor (int index)
{
    auto* main = getMainAppComponent();
    auto* canvas = getCanvas();
    if (main == nullptr || canvas == nullptr || ! isInList (index))
        return;
    // Comes after the checks, so a request that cannot be met leaves an open editor alone, while
    // one that can replaces it.
    closeEditor();

    const auto mid = SegmentEditing::viewMidpoint (*this, (*segments)[(size_t) index]);
    const auto at = main->getLocalPoint (canvas, juce::Point<int> ((int) mid.x, (int) mid.y));

    editorPanel = new SxLayoutComponent (0, 0);
    // Tells closeEditor to delete this panel; one given to setEditorPanel stays with its owner.
    ownsEditorPanel = true;
    editorPanel->setupRows (-5, -10);
    editorPanel->setBounds (0, 0, 250, 220);
    buildEditorPanel (index);

    // Worked out after the panel is built, as the layout can change its height. In a main
    // component 700 high, a point at 500 with a 220 panel needs 740, so the anchor goes above the
    // point to 480; with 768 it would go below it to 520.
    const int top = at.y + 20 + editorPanel->getHeight() < main->getHeight() ? at.y + 20 : at.y - 20;
    editorCallOut = std::make_unique<SxCallOutBox> (*editorPanel, juce::Rectangle<int> (at.x - 1, top, 5, 5), main, false);
    editorCallOut->backgroundAlpha = 0.75f;
    editorCallOut->dismissListener = this;
    editorCallOut->setName (kCreaseEditorCalloutName);
    if (auto* host = getWidgetHost())
        host->beginModalOverlay (*editorCallOut, false);
}

void SxCreaseTool::buildEditorPanel (int index)
{
    if (editorPanel == nullptr)
        return;
    editorControls.clear();

    // Decided once, before rows are added, because laying them out can change the height.
    const bool tall = editorPanel->getHeight() >= 150;
    editorPanel->setupRows (tall ? -5 : 0, tall ? 0 : 15);
    if (! tall)
        setRelativeBounds (*editorPanel->controller, kShortLayoutPlacement);
    const int w = editorPanel->controller->getWidth();
    if (index < 0 || index >= (int) creases->size())
        return finishEditorLayout (tall);

    // The controls get the addresses of this element's fields and so write straight into the
    // owner's list. Those addresses hold only while the list neither grows nor shrinks.
    auto& crease = (*creases)[(size_t) index];
    auto* style = new SxLabelSegmentController ("bulbStyleSegment", tall ? "Crease Style" : "", &crease.mCreaseType, false, ! tall);
    auto* direction = new SxLabelSegmentController ("foldDirection", tall ? "Direction" : "", &crease.mWayup, false, ! tall);
    for (auto* choice : { style, direction })
    {
        // The bar is laid out for the size it has when its segments are given.
        if (tall)
            choice->setSize (w - 10, 50);
        else
            choice->setSize ((w - 10) / 2, 33);
        choice->setComponentID (choice->getName());
        choice->changeListener = this;
        editorControls.push_back (choice);
    }
    style->setSegmentsFromList ("Crease,Fold");
    direction->setSegmentsFromList ("Down,Up");

    if (tall)
    {
        editorPanel->addRow (style, false);
        editorPanel->addRow (direction, false);

        struct SliderRow { const char* name; const char* caption; float* value; const char* tip; };
        const SliderRow rows[] = {
            { "depthSlider", "Depth", &crease.mDepth, "How deep the crease presses into the paper." },
            { "crinkleSlider", "Crinkle", &crease.mUneven, "How unevenly the paper crinkles along the crease." },
            { "widthSlider", "Width", &crease.mWidth, "How wide the crease is." },
        };
        for (const auto& row : rows)
        {
            auto* slider = new SxLabelSlider (row.name, getMainAppComponent(), row.caption, false);
            slider->setComponentID (row.name);
            slider->setValuePointer (row.value);
            slider->addListener (this);
            slider->slider->setTooltip (row.tip);
            slider->setSize (w - 10, slider->getHeight() > 0 ? slider->getHeight() : 44);
            editorPanel->addRow (slider, false);
            editorControls.push_back (slider);
        }
    }
    else
    {
        editorPanel->addRowPair (style, direction, false);

        auto* sliders = new SxLabelThreeSliders ("outlineSmoothingStrengthAndWidthSlider", getMainAppComponent(),
                                                 "Depth", "Crinkle", "Width");
        sliders->setComponentID (sliders->getName());
        // The order must follow the captions above: Depth, Crinkle, Width.
        sliders->setValuePointer (&crease.mDepth);
        sliders->setSecondValuePointer (&crease.mUneven);
        sliders->setThirdValuePointer (&crease.mWidth);
        sliders->addSliderListener (this);
        sliders->setSize (w - 10, sliders->getHeight() > 0 ? sliders->getHeight() : 44);
        editorPanel->addRow (sliders, false);
        editorControls.push_back (sliders);
    }

    finishEditorLayout (tall);
    refreshEditorControls();
}

void SxCreaseTool::finishEditorLayout (bool tall)
{
    editorPanel->layoutNow();
    // Stacking the rows fits the column to them and puts the controller back at the
    // column's edge; the short layout keeps it inset within the fitted column.
    if (! tall)
        setRelativeBounds (*editorPanel->controller, kShortLayoutPlacement);
}

void SxCreaseTool::refreshEditorControls()
{
    for (auto* control : editorControls)
        control->update();
}

void SxCreaseTool::controlChanged (juce::Component* control)
{
    if (control != nullptr && control->getName() == kCreaseEditorCalloutName)
        return closeEditor();
    reportCreaseChanged();
}

void SxCreaseTool::closeEditor()
{
    editorControls.clear();
    if (editorCallOut != nullptr)
    {
        // Cut off first, otherwise dismissBox could call controlChanged and re-enter this method.
        editorCallOut->dismissListener = nullptr;
        if (! editorCallOut->dismissed)
            editorCallOut->dismissBox();
        // The panel is taken out of the box so that the two can be deleted separately, or the
        // panel left to its owner.
        if (editorPanel != nullptr)
            editorCallOut->removeChildComponent (editorPanel);
        // The box may be on the stack of its own dismissal: it goes on a later turn.
        SxComponent::deleteWhenIdle (editorCallOut.release());
    }
    if (ownsEditorPanel && editorPanel != nullptr)
        SxComponent::deleteWhenIdle (editorPanel);
    // An owner's panel keeps its pointer. A second call finds no box and no owned panel, so the
    // destructor can call this whether or not an editor is open.
    if (ownsEditorPanel)
        editorPanel = nullptr;
    ownsEditorPanel = false;
}
