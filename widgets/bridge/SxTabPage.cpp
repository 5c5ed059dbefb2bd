/*
 * Builds a page of control rows from layer specs and keeps each widget and its layer variable in
 * step. addRow makes the bridge to the layer, builds widgets through buildControl or buildHolder,
 * hands the row to the layout controller and files it in maps keyed by ID, which the later lookups
 * and setters use. User changes go into the bound variable first and are then reported to the
 * layer; update() carries values the other way. Visibility requests are collected by setRowShown
 * and applied by layoutRows. Widgets hold raw pointers to the relays, so teardown removes widgets
 * before relays.
 */
#include "widgets/bridge/SxTabPage.h"

#include "layers/Layer.h"
#include "widgets/base/ColourWords.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/SxUIComponent.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/bridge/LayerControlBuild.h"
#include "widgets/bridge/SxLayerControlBridge.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/buttons/SxComboBox.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxLabelComboBox.h"
#include "widgets/drawing/SxDrawCanvasDialogComponent.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/colour/SxLabelColorPickerWithColorHistory.h"
#include "widgets/imagelist/GenericImageList.h"
#include "widgets/imagelist/SxLabelImageList.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/panels/SxCheckbox.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxColorChipSelectionSlider.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxOffsetControl.h"

#include <cstring>
#include <functional>

/** Writes a widget's new value into the layer's bound variable, then passes the
    report on to the layer. */
class SxLayerRowRelay : public SxControlChangedCallback,
                        public GenericImageListCallback
{
public:
    explicit SxLayerRowRelay (SxLayerControlBridge& b) : bridge (b) {}

    void controlChanged (juce::Component* control) override
    {
        // The variable is written before the report goes on, so the layer's handler already finds
        // the new value there. A relay with no writer set simply forwards.
        if (writeControl)
            writeControl (control);
        bridge.controlChanged (control);
    }

    void imageListItemSelected (GenericImageList* list, int index) override
    {
        if (writeIndex)
            writeIndex (list, index);
        bridge.imageListItemSelected (list, index);
    }

    SxLayerControlBridge& bridge;
    std::function<void (juce::Component*)> writeControl;
    std::function<void (GenericImageList*, int)> writeIndex;
};

namespace
{
/** Widgets bound to a layer variable that the toolkit does not bind itself. */
struct BoundCheckbox : SxCheckbox
{
    BoundCheckbox (const juce::String& name, const juce::String& caption, bool* v)
        : SxCheckbox (name, caption, nullptr), value (v) {}
    // This direction only reads the variable. A click is written back by the relay that
    // buildControl attaches as the listener, so a box made without that relay would change on
    // screen and leave the variable as it was.
    void update() override { if (value != nullptr) setChecked (*value); }
    bool* value;
};

struct BoundLabelImageList : SxLabelImageList
{
    using SxLabelImageList::SxLabelImageList;
    void update() override { if (value != nullptr) selectItemByIndex (*value); }
    int* value = nullptr;
};

struct BoundPictureChooser : GenericImageList
{
    explicit BoundPictureChooser (juce::String* v) : GenericImageList (false, false, {}, false), value (v) {}
    // The bound text holds the entry's name, not its position, so the stored choice does not
    // depend on the order of the pictures.
    void update() override { if (value != nullptr) selectByName (*value); }
    juce::String* value;
};

struct BoundColourChip : SxColorButton
{
    BoundColourChip (const juce::String& name, juce::Colour* v)
        : SxColorButton (name, v != nullptr ? *v : juce::Colours::black, juce::Colours::transparentBlack, true), value (v) {}
    // The variable is read here and not written; a click on the chip goes to the layer, which
    // buildControl adds as the button's listener.
    void update() override { if (value != nullptr) { chipColour = *value; repaint(); } }
    juce::Colour* value;
};

struct BoundLabelComboBox : SxLabelComboBox
{
    using SxLabelComboBox::SxLabelComboBox;
    void update() override
    {
        // JUCE keeps item ID 0 for "nothing selected", so a variable that counts from 0 needs an
        // offset: with offset 1, value 0 selects the item with ID 1. The change is silent, so
        // refreshing the box does not report back to the layer.
        if (value != nullptr && comboBox != nullptr)
            comboBox->setSelectedId (*value + offset, juce::dontSendNotification);
    }
    int* value = nullptr;
    int offset = 0;
};

/** A multi-line editor bound to a text: each edit writes the text, then reports. */
struct BoundTextEditor : juce::TextEditor,
                         SxUpdateComponent
{
    BoundTextEditor (const juce::String& name, juce::String* v) : juce::TextEditor (name), value (v)
    {
        setMultiLine (true, true);
        setReturnKeyStartsNewLine (true);
        onTextChange = [this]
        {
            if (value != nullptr)
                *value = getText();
            if (reportTo != nullptr)
                reportTo->controlChanged (this);
        };
    }
    void update() override
    {
        // Equal text is left alone, so an update() that answers the user's own typing does not
        // disturb the caret. The false argument suppresses the change message, which would
        // otherwise run onTextChange and report an edit nobody made.
        if (value != nullptr && getText() != *value)
            setText (*value, false);
    }
    juce::String* value;
    SxControlChangedCallback* reportTo = nullptr;
};

/** A drawing surface showing its bound strokes inked into its mask; it redraws the
    mask only when the strokes changed. */
struct BoundDrawing : SxDrawOnCanvasComponent
{
    BoundDrawing (const juce::String& name, SxStrokeList* v) : SxDrawOnCanvasComponent (name, nullptr), value (v) {}
    void update() override
    {
        // Comparing first makes update() cheap enough to call on a refresh of the whole page,
        // since inking the strokes into the mask is skipped when nothing changed.
        if (value == nullptr || sameStrokes (*value, getStrokes()))
            return;
        setStrokes (*value);
        renderStrokes();
    }
    static bool sameStrokes (const SxStrokeList& a, const SxStrokeList& b)
    {
        if (a.size() != b.size())
            return false;
        // Point counts are compared before the bytes, so memcmp reads the same length from both
        // sides: two strokes of 3 points compare 3 * sizeof (StrokePoint) bytes. Empty strokes
        // skip memcmp because data() of an empty vector may be null.
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].size() != b[i].size()
                || (! a[i].empty() && std::memcmp (a[i].data(), b[i].data(), a[i].size() * sizeof (StrokePoint)) != 0))
                return false;
        return true;
    }
    SxStrokeList* value;
};

/** A colour chip with a colour history whose reset button, when the layer takes it
    over, reports to the layer (as "resetToolButton") instead of emptying the history. */
struct BoundColourHistoryPicker : SxLabelColorPickerWithColorHistory
{
    BoundColourHistoryPicker (const juce::String& name, const juce::String& caption, ColorHistoryAddon* history,
                              SxColourWord* bound, bool layerResets, const juce::String& resetTooltip)
        : SxLabelColorPickerWithColorHistory (name, caption, history, bound, false, true), resetReported (layerResets)
    {
        // The base constructor has already run, so the buttons it made can be searched by name
        // here. If none matches, resetButton stays null and buttonClicked passes each click to the
        // base class.
        for (auto* child : getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == "resetToolButton")
            {
                resetButton = button;
                button->setComponentID ("resetToolButton");
                if (resetTooltip.isNotEmpty())
                    button->setTooltip (resetTooltip);
            }
    }

    void buttonClicked (juce::Button* button) override
    {
        // Returning here keeps the click from the base class, which would handle it as its own
        // reset. When the layer has taken the button over but no listener is set, the click has no
        // effect.
        if (resetReported && button != nullptr && button == resetButton)
        {
            if (listener != nullptr)
                listener->controlChanged (button);
            return;
        }
        SxLabelColorPickerWithColorHistory::buttonClicked (button);
    }

    bool resetReported;
    juce::Button* resetButton = nullptr;
};

/** An uncaptioned segment bar bound to an int, with a picture centred on each
    segment. Its buttons take the bar's width when it is placed (and again when it
    changes), so a bar placed by relative bounds shows every segment whole. */
struct BoundSegmentBar : SegmentController,
                         SxUpdateComponent,
                         SegmentControllerCallback
{
    // The bar is its own callback: a choice arrives in segmentChanged below, which stores the
    // index and then tells the page's listener.
    explicit BoundSegmentBar (int* v) : SegmentController (true), value (v) { callback = this; }

    // The centre is a fraction of the bar's width, not pixels, so the picture can be placed again
    // at any width. The pictures array owns the component, as adding a child in JUCE does not pass
    // ownership, and centres must stay parallel to it.
    void addPicture (const juce::String& name, float centre)
    {
        auto* picture = pictures.add (new SxImageComponent (name));
        picture->setImage (getWidgetImage (name), juce::RectanglePlacement::centred);
        // The picture lies on top of a segment button, so it has to let clicks through for the
        // segment to be selectable there.
        picture->setInterceptsMouseClicks (false, false);
        picture->setSize (16, 16);
        addAndMakeVisible (picture);
        centres.push_back (centre);
    }

    void resized() override
    {
        // Titles have to be added before the bar gets its size, since without them there is
        // nothing to build. A repeated call at an unchanged width also stops here, which avoids
        // rebuilding the buttons.
        if (getWidth() <= 0 || getWidth() == builtWidth || getTitles().empty())
            return;
        // Recorded before the rebuild, so a nested resized() at the same width returns at once
        // instead of building again.
        builtWidth = getWidth();
        setSegmentTitle (0, getTitles().front());   // builds the buttons at this width
        // The selection is shown again from the variable because the buttons have just been
        // rebuilt.
        update();
        for (int i = 0; i < pictures.size(); ++i)
        {
            // A centre of 0.25 in a bar 200 wide puts the picture's middle at x = 50. Bringing it
            // to the front matters because the rebuilt buttons could otherwise cover it.
            pictures[i]->setCentrePosition (juce::roundToInt (centres[(size_t) i] * (float) getWidth()), getHeight() / 2);
            pictures[i]->toFront (false);
        }
    }

    void update() override
    {
        // Before the first resize there are no buttons and so nothing to select; resized() calls
        // this again once they exist.
        if (value != nullptr && ! getButtons().empty())
            setSelectedIndex (*value);
    }

    void segmentChanged (int index, juce::Component*) override
    {
        if (value != nullptr)
            *value = index;
        if (report != nullptr)
            report->controlChanged (this);
    }

    int* value;
    SxControlChangedCallback* report = nullptr;
    juce::OwnedArray<SxImageComponent> pictures;
    std::vector<float> centres;
    int builtWidth = 0;
};

} // namespace

/** The page's paint editor reports its Apply here: the drawing's strokes become the
    editor's, the drawing redraws and the layer hears of the editor. */
class SxTabPageDrawingRelay : public SxDrawCanvasDialogCallback
{
public:
    SxTabPageDrawingRelay (SxTabPage& p) : page (p) {}

    void drawDialogApplied (SxDrawCanvasDialogComponent* dialog, SxStrokeList strokes) override
    {
        // The drawing is looked up by ID at the moment of Apply instead of being kept as a
        // pointer, so if the page was rebuilt without it the call ends here and the layer is not
        // told.
        auto* drawing = dynamic_cast<BoundDrawing*> (page.findControl (drawingId));
        if (drawing == nullptr)
            return;
        // The strokes go into the bound variable, and update() then notices that they differ from
        // the shown ones, copies them in and redraws. The layer is told last, so it finds both the
        // variable and the mask up to date; the sender it sees is the dialog, not the drawing.
        if (drawing->value != nullptr)
            *drawing->value = strokes;
        drawing->update();
        if (layer != nullptr)
            layer->controlChanged (dialog);
    }

    SxTabPage& page;
    juce::String drawingId;
    Layer* layer = nullptr;
};

//==============================================================================
SxTabPage::SxTabPage (int pageStyle, int pageIndex)
    : SxMainTabComponent (0, pageStyle), style (pageStyle), index (pageIndex)
{
    setOwnedElsewhere (*this);
    setComponentID (juce::String (pageIndex));
    setBounds (0, 0, 256, 1000);
    // Page 0 is the one visible at the start; the others stay hidden until something shows them.
    setVisible (pageIndex == 0);
}

SxTabPage::~SxTabPage()
{
    // The editor goes before the controls because its callback looks them up on this page.
    drawDialog.reset();
    deleteAllControls();
}

void SxTabPage::update()
{
    SxUIComponent::updateDescendants (*this);
}

void SxTabPage::deleteAllControls()
{
    drawDialog.reset();
    // Animations are stopped first, as they may still be moving components that are deleted a few
    // lines below.
    animator.cancelAllAnimations (false);
    if (controller != nullptr)
        controller->finishAnimations();
    // These maps hold raw pointers to the widgets, so they are emptied before the widgets go and
    // no lookup can return a deleted one.
    controls.clear();
    rowsById.clear();
    rowIds.clear();
    innerHolders.clear();
    pendingInnerShown.clear();
    updateList.clear();
    deleteOwnedChildren (*this);
    // These point into the child tree just deleted. Clearing them is what makes the later null
    // tests on controller work: until there is a controller again, addRow returns null and
    // getRowIds returns an empty list.
    scroller = nullptr;
    inner = nullptr;
    controller = nullptr;
    // Relays go last because the widgets hold raw pointers to them as listener or callback.
    relays.clear();
}

void SxTabPage::setRowLayout (int rowSpacing, int topMargin)
{
    // Follows the order of deleteAllControls: dialog, running animations, lookup maps, then the
    // rows, and the relays only after the widgets that point to them.
    drawDialog.reset();
    if (controller != nullptr)
        controller->finishAnimations();
    controls.clear();
    rowsById.clear();
    rowIds.clear();
    innerHolders.clear();
    pendingInnerShown.clear();
    setupRows (rowSpacing, topMargin);   // the old scroller goes with its rows
    relays.clear();
}

//==============================================================================
juce::Component* SxTabPage::buildControl (const LayerControlSpec& spec, Layer& owner)
{
    // The default page width of 256 gives rows of 235; a page narrower than 121 still gets rows of
    // 100.
    const int rowWidth = juce::jmax (100, getWidth() - 21);

    switch (spec.kind)
    {
        case LayerControlKind::slider:
        {
            auto* s = new SxLabelSlider (spec.id, nullptr, spec.label, false);
            LayerControlBuild::bindSlider (*s, spec, owner);
            // The height rule used for most kinds: a positive spec height wins, otherwise the kind
            // has its own default, here 44.
            s->setSize (190, spec.height > 0 ? spec.height : 44);
            return s;
        }

        case LayerControlKind::segments:
        {
            auto* s = new SxLabelSegmentController (spec.id, spec.label, spec.intValue, false, false);
            LayerControlBuild::tag (*s, spec.id);
            // No relay is needed here, because the widget is given the int pointer itself; the
            // bridge just passes the choice on to the layer.
            s->changeListener = bridge.get();
            // For segments, spec.style is a width: 180 gives 180, while 0 falls back to the row
            // width. Other kinds read the same field differently, for example as the brush size of
            // a drawing.
            s->setSize (spec.style > 0 ? spec.style : rowWidth, spec.height > 0 ? spec.height : 53);
            for (auto& item : spec.items)
                s->addSegments (item, 1);
            for (auto& tip : spec.itemTooltips)
                s->addTooltip (tip);
            s->setCommonTooltip (spec.tooltip);
            s->buildSegments();
            s->update();
            return s;
        }

        case LayerControlKind::imageList:
        {
            auto* relay = relays.add (new SxLayerRowRelay (*bridge));
            int* value = spec.intValue;
            // The lambda copies the pointer and does not capture spec, which is a reference that
            // may end with the call. The variable itself has to live as long as the row.
            relay->writeIndex = [value] (GenericImageList*, int i) { if (value != nullptr) *value = i; };
            auto* row = new BoundLabelImageList (spec.id, spec.label, spec.bundleGroup, spec.listTitle, false, false,
                                                 "0, 0, left + parent.width, top + parent.height", true, true);
            row->value = value;
            // The outer row takes a suffixed ID so that the plain one belongs to the inner list,
            // which is the component that reports: a spec "frame" gives the row "frameRow" and the
            // list "frame".
            row->setComponentID (spec.id + "Row");
            LayerControlBuild::tag (*row->imageList, spec.id);
            row->imageList->callback = relay;
            if (row->imageList->thumbnailButton != nullptr)
                row->imageList->thumbnailButton->setTooltip (spec.tooltip);
            row->setSize (rowWidth, spec.height > 0 ? spec.height : 60);
            row->update();
            return row;
        }

        case LayerControlKind::pictureChooser:
        {
            auto* relay = relays.add (new SxLayerRowRelay (*bridge));
            auto* list = new BoundPictureChooser (spec.textValue);
            list->setComponentID (spec.id);
            configureThumbnailList (*list, spec.listTitle);
            list->setImageSource (spec.bundleGroup, {});
            list->rebuild();
            auto* name = spec.textValue;
            relay->writeIndex = [name] (GenericImageList* l, int i)
            {
                // An index outside the entries, such as -1, leaves the stored name untouched; the
                // report still goes on to the layer.
                if (name != nullptr && l != nullptr && juce::isPositiveAndBelow (i, l->entryNames.size()))
                    *name = l->entryNames[i];
            };
            list->callback = relay;
            if (list->thumbnailButton != nullptr)
                list->thumbnailButton->setTooltip (spec.tooltip);
            // Selecting by name needs the entries, so this comes after rebuild().
            list->update();
            return list;
        }

        case LayerControlKind::colourChip:
        {
            auto* chip = new BoundColourChip (spec.id, spec.colourValue);
            LayerControlBuild::tag (*chip, spec.id);
            chip->setTooltip (spec.tooltip);
            chip->addListener (&owner);
            chip->setSize (30, 24);
            return chip;
        }

        case LayerControlKind::checkBox:
        {
            auto* relay = relays.add (new SxLayerRowRelay (*bridge));
            auto* box = new BoundCheckbox (spec.id, spec.label, spec.boolValue);
            LayerControlBuild::tag (*box, spec.id);
            // Both pictures have to be valid before either is replaced, so a box does not end up
            // with one custom state and one standard state.
            if (spec.checkedImage.isValid() && spec.uncheckedImage.isValid())
            {
                box->checkedImage = spec.checkedImage;
                box->uncheckedImage = spec.uncheckedImage;
            }
            bool* value = spec.boolValue;
            // The new state is read from the box, not from the reported component. The captured
            // box pointer stays usable because the relay is called by that same box.
            relay->writeControl = [value, box] (juce::Component*) { if (value != nullptr) *value = box->isChecked(); };
            box->listener = relay;
            if (box->imageButton != nullptr)
                box->imageButton->setTooltip (spec.tooltip);
            box->setChecked (value != nullptr && *value);
            return box;
        }

        case LayerControlKind::button:
            return LayerControlBuild::makeButton (spec, owner, 150, 30);

        case LayerControlKind::label:
            return LayerControlBuild::makeLabel (spec);

        case LayerControlKind::dial:
        {
            auto* d = new SxOffsetControl (spec.id);
            d->setComponentID (spec.id);
            d->angleOnly = true;
            d->setAnglePointer (spec.floatValue);
            d->callback = bridge.get();
            d->setTooltip (spec.tooltip);
            d->setSize (54, 54);
            d->update();
            return d;
        }

        case LayerControlKind::comboBox:
        {
            auto* row = new BoundLabelComboBox (spec.id, spec.label, bridge.get(), spec.style);
            // A positioner could replace the size set further down, so any that came with the row
            // is removed first.
            row->setPositioner (nullptr);
            row->setComponentID (spec.id + "Row");
            LayerControlBuild::tag (*row->comboBox, spec.id);
            // Items without an ID of their own are numbered from 1: three items with itemIds {5}
            // get the IDs 5, 2 and 3.
            for (int i = 0; i < spec.items.size(); ++i)
                row->addItem (spec.items[i], i < (int) spec.itemIds.size() ? spec.itemIds[(size_t) i] : i + 1);
            row->comboBox->setTooltip (spec.tooltip);
            // Here secondTooltip is the placeholder text, as it is for the text editor; for a
            // colour slider it is the tooltip of the picker.
            row->comboBox->setTextWhenNothingSelected (spec.secondTooltip);
            row->value = spec.intValue;
            row->offset = spec.itemIdOffset;
            row->setSize (rowWidth, spec.height > 0 ? spec.height : 26);
            // Comes after value and offset are set, as update() works out the selected ID from
            // both.
            row->update();
            return row;
        }

        case LayerControlKind::colourSlider:
        {
            auto* s = new SxColorChipSelectionSlider (spec.id, nullptr, spec.label, spec.colourWord, false, false);
            // prepareSlider is used instead of bindSlider so that update() can wait until the
            // picker, the listeners and the size are set. The slider reports straight to the
            // layer, while controlListener goes through the bridge.
            LayerControlBuild::prepareSlider (*s, spec);
            if (s->colourPicker != nullptr)
                s->colourPicker->setTooltip (spec.secondTooltip);
            s->addListener (&owner);
            s->controlListener = bridge.get();
            s->setSize (rowWidth, spec.height > 0 ? spec.height : 45);
            s->update();
            return s;
        }

        case LayerControlKind::textEditor:
        {
            auto* editor = new BoundTextEditor (spec.id, spec.textValue);
            editor->setComponentID (spec.id);
            editor->setTextToShowWhenEmpty (spec.secondTooltip, juce::Colour (105, 105, 105));
            editor->setFont (juce::Font (16.0f));
            editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (52, 52, 52));
            editor->setColour (juce::TextEditor::textColourId, juce::Colour (250, 250, 250));
            editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (90, 90, 90));
            editor->reportTo = bridge.get();
            editor->setSize (rowWidth, spec.height > 0 ? spec.height : 86);
            editor->update();
            return editor;
        }

        case LayerControlKind::segmentBar:
        {
            auto* bar = new BoundSegmentBar (spec.intValue);
            LayerControlBuild::tag (*bar, spec.id);
            bar->report = bridge.get();
            bar->commonTooltip = spec.tooltip;
            for (auto& item : spec.items)
                bar->addSegments (item, 1);
            // At least 1, so the division below cannot be by zero when there are pictures but no
            // items.
            const int n = juce::jmax (1, spec.items.size());
            // Without an explicit centre, picture i sits in the middle of its equal share: i = 1
            // of 4 items gives 1.5 / 4 = 0.375. An empty image name leaves that segment without a
            // picture but still uses up its index.
            for (int i = 0; i < spec.itemImages.size(); ++i)
                if (spec.itemImages[i].isNotEmpty())
                    bar->addPicture (spec.itemImages[i], i < (int) spec.itemImageCentres.size()
                                                             ? spec.itemImageCentres[(size_t) i]
                                                             : ((float) i + 0.5f) / (float) n);
            // The size is set last because it triggers resized(), which builds the buttons and
            // places the pictures from what was added above.
            bar->setSize (spec.style > 0 ? spec.style : rowWidth, spec.height > 0 ? spec.height : 27);
            return bar;
        }

        case LayerControlKind::colourHistory:
        {
            auto* picker = new BoundColourHistoryPicker (spec.id, spec.label, spec.colourHistory, spec.colourWord,
                                                         spec.layerResets, spec.tooltip);
            LayerControlBuild::tag (*picker, spec.id);
            picker->listener = bridge.get();
            picker->setPositioner (nullptr);
            picker->setSize (rowWidth, spec.height > 0 ? spec.height : 200);
            picker->update();
            return picker;
        }

        case LayerControlKind::drawing:
        {
            auto* drawing = new BoundDrawing (spec.id, spec.strokeLists);
            drawing->setComponentID (spec.id);
            drawing->drawingEnabled = spec.enabled;
            drawing->setBrushSize ((float) (spec.style > 0 ? spec.style : 15));
            // The mask must be in place before update(), which inks the bound strokes into it.
            drawing->setMask (spec.inkMask);
            drawing->setSize (rowWidth, spec.height > 0 ? spec.height : 70);
            drawing->update();
            return drawing;
        }
    }
    // Reached for a kind with no case above; callers test for null and leave the control out.
    return nullptr;
}

bool SxTabPage::openDrawingEditor (const juce::String& id, const juce::String& title, float brushSize)
{
    auto* drawing = dynamic_cast<BoundDrawing*> (findControl (id));
    // There is no bridge until a row has been added, and without it there is no layer to report
    // Apply to.
    if (drawing == nullptr || bridge == nullptr)
        return false;
    if (drawingRelay == nullptr)
        drawingRelay = std::make_unique<SxTabPageDrawingRelay> (*this);
    // The relay and the dialog are made once and reused, so the target drawing and layer are set
    // again at each opening.
    drawingRelay->drawingId = id;
    drawingRelay->layer = &bridge->layer;
    if (drawDialog == nullptr)
    {
        drawDialog = std::make_unique<SxDrawCanvasDialogComponent> ("drawDialog", drawingRelay.get());
        drawDialog->setComponentID ("drawDialog");
    }
    drawDialog->showDialog (drawing->getStrokes(), drawing->getMask(), title);
    drawDialog->setBrushSize (brushSize);
    return drawDialog->getOverlay() != nullptr;
}

SxComponent* SxTabPage::buildHolder (const LayerControlRow& row, Layer& owner, int width, bool inner,
                                     juce::StringArray& ids)
{
    // A column keeps its own bounds; a holder inside another is a transparent panel
    // that the page shows and hides by itself.
    SxComponent* holder = nullptr;
    if (row.column)
        holder = new SxLayoutComponent (1, 0);
    else if (inner)
        holder = new ColorComponent();
    else
        holder = new SxUIComponent (row.holderId);
    LayerControlBuild::tag (*holder, row.holderId);
    holder->setSize (width, row.holderHeight);
    // Only a column is placed here. An inner holder gets its bounds from the calling level, after
    // it has been added to its parent.
    if (row.column && row.bounds.isNotEmpty())
        setRelativeBounds (*holder, row.bounds);
    controls[row.holderId] = holder;
    ids.add (row.holderId);

    for (auto& spec : row.controls)
        if (auto* c = buildControl (spec, owner))
        {
            holder->juce::Component::addAndMakeVisible (c);
            // Bounds are applied after the child has a parent, because expressions such as
            // parent.width are worked out against it.
            if (spec.bounds.isNotEmpty())
                setRelativeBounds (*c, spec.bounds);
            registerControl (spec.id, c);
            ids.add (spec.id);
        }

    for (auto& innerRow : row.holders)
    {
        // The recursion shares one ids list, so IDs from nested holders also reach addRow and are
        // mapped to the outermost row.
        auto* panel = buildHolder (innerRow, owner, holder->getWidth(), true, ids);
        holder->juce::Component::addAndMakeVisible (panel);
        if (innerRow.bounds.isNotEmpty())
            setRelativeBounds (*panel, innerRow.bounds);
        // Being listed here makes setRowShown and isRowShown treat the ID as a panel inside a row
        // and not as the row itself.
        innerHolders[innerRow.holderId] = panel;
    }
    return holder;
}

void SxTabPage::registerControl (const juce::String& id, juce::Component* c)
{
    // A captioned picture list is found by its chooser, which reports the choice.
    auto* labelled = dynamic_cast<SxLabelImageList*> (c);
    // A captioned combo box is likewise filed by its inner box, as that is the component JUCE
    // hands to comboBoxChanged. If an ID is used twice, the later control replaces the earlier one
    // in the map.
    auto* combo = dynamic_cast<SxLabelComboBox*> (c);
    controls[id] = labelled != nullptr ? labelled->imageList
                 : combo != nullptr ? static_cast<juce::Component*> (combo->comboBox) : c;
}

juce::Component* SxTabPage::addRow (const LayerControlRow& row, Layer& owner)
{
    if (controller == nullptr || (row.controls.empty() && row.holders.empty()))
        return nullptr;
    // The bridge is kept between calls for the same layer, because the widgets of earlier rows
    // hold raw pointers to it.
    if (bridge == nullptr || &bridge->layer != &owner)
        bridge = std::make_unique<SxLayerControlBridge> (owner);

    juce::Component* rowComponent = nullptr;
    juce::StringArray ids;

    // With a holder ID the whole row is one component containing its controls; without one, the
    // controls themselves become the row.
    if (row.holderId.isNotEmpty())
    {
        auto* holder = buildHolder (row, owner, juce::jmax (100, getWidth() - 21), false, ids);
        rowComponent = holder;
        if (row.first)
            insertRowFirst (holder, row.column);
        else
            addSxRow (holder, row.column);
    }
    else
    {
        std::vector<juce::Component*> made;
        for (auto& spec : row.controls)
            if (auto* c = buildControl (spec, owner))
            {
                made.push_back (c);
                registerControl (spec.id, c);
                ids.add (spec.id);
            }
        if (made.empty())
            return nullptr;
        rowComponent = addControlRow (row, made);
    }

    if (rowComponent == nullptr)
        return nullptr;
    if (row.offsetBefore != 0)
        setSpaceAbove (rowComponent, row.offsetBefore);
    if (row.spaceAfter != 0)
        setSpaceBelow (rowComponent, row.spaceAfter);
    // Each ID in the row leads to the same component, so rowOf() for a control inside a holder
    // returns the holder's row.
    for (auto& id : ids)
        rowsById[id] = rowComponent;
    // A row without a holder is named after its controls: "size" and "opacity" give
    // "size+opacity".
    rowIds[rowComponent] = row.holderId.isNotEmpty() ? row.holderId : ids.joinIntoString ("+");
    return rowComponent;
}

juce::Component* SxTabPage::addControlRow (const LayerControlRow& row, const std::vector<juce::Component*>& made)
{
    juce::Component* rowComponent = nullptr;
    if (made.size() >= 2)
    {
        addRowPair (made[0], made[1], false);
        // The component that wraps the pair is not returned by addRowPair, so it is picked up as
        // the last row. For a row wanted first it is then taken out and put back at the top.
        const auto& rows = controller->getRows();
        rowComponent = rows.empty() ? nullptr : rows.back();
        if (row.first && rowComponent != nullptr)
        {
            controller->removeRow (rowComponent);
            controller->insertRowAtTop (rowComponent, false);
        }
    }
    else
    {
        if (row.first)
            insertRowFirst (made[0], false);
        else if (auto* sx = dynamic_cast<SxComponent*> (made[0]))
            addSxRow (sx, false);
        else
            SxLayoutComponent::addRow (made[0], false);
        rowComponent = made[0];
    }
    return rowComponent;
}

juce::Component* SxTabPage::findControl (const juce::String& id)
{
    auto it = controls.find (id);
    return it != controls.end() ? it->second : nullptr;
}

juce::Component* SxTabPage::rowOf (const juce::String& id) const
{
    auto it = rowsById.find (id);
    return it != rowsById.end() ? it->second : nullptr;
}

juce::StringArray SxTabPage::getRowIds() const
{
    juce::StringArray ids;
    if (controller == nullptr)
        return ids;
    for (auto* row : controller->getRows())
    {
        auto it = rowIds.find (row);
        // A row that did not come from addRow has no entry in rowIds and is listed by its
        // component ID.
        ids.add (it != rowIds.end() ? it->second : row->getComponentID());
    }
    return ids;
}

juce::Component* SxTabPage::innerHolderOf (const juce::String& id) const
{
    auto it = innerHolders.find (id);
    return it != innerHolders.end() ? it->second : nullptr;
}

void SxTabPage::clearPendingVisibility()
{
    // Requests wait in two places, inner holders here and whole rows in the controller, so both
    // have to be dropped together.
    pendingInnerShown.clear();
    if (controller != nullptr)
        controller->clearPendingVisibility();
}

void SxTabPage::setRowShown (const juce::String& id, bool shown)
{
    // An inner holder's state is only noted here and takes effect in layoutRows; a second call
    // before then replaces the first. Any other ID acts on its entire row, so naming one control
    // of a holder shows or hides all of that holder.
    if (auto* holder = innerHolderOf (id))
        pendingInnerShown[holder] = shown;
    else if (controller != nullptr)
        if (auto* row = rowOf (id))
            controller->setItemShown (row, shown);
}

bool SxTabPage::isRowShown (const juce::String& id)
{
    // A row that is fading out is still visible to JUCE, so it is also checked for zero alpha and
    // for being on its way out.
    auto* row = rowOf (id);
    const bool rowShown = row != nullptr && row->isVisible() && row->getAlpha() > 0.0f
                           && (controller == nullptr || ! controller->isBeingHidden (row));
    if (auto* holder = innerHolderOf (id))
    {
        auto pending = pendingInnerShown.find (holder);
        // A waiting request counts more than the current state: a visible panel with a pending
        // false is already reported as hidden. The enclosing row must be shown as well.
        return rowShown && (pending != pendingInnerShown.end() ? pending->second : holder->isVisible());
    }
    return rowShown;
}

void SxTabPage::layoutRows (bool immediately)
{
    // Holders inside a column keep their place in it: they only appear or vanish.
    for (auto& [holder, shown] : pendingInnerShown)
        holder->setVisible (shown);
    // Cleared once applied, so that the next layout does not repeat old requests over a newer
    // state.
    pendingInnerShown.clear();
    if (controller == nullptr)
        return;
    relayout (immediately ? 0 : 400, immediately);
    if (immediately)
    {
        // An immediate layout ends any animation still running before placing the rows, so their
        // final positions hold when the call returns.
        controller->finishAnimations();
        layoutNow();
    }
}

void SxTabPage::finishLayout()
{
    if (controller != nullptr)
        layoutNow();
}

void SxTabPage::setSliderRange (const juce::String& id, double minimum, double maximum, double interval)
{
    if (auto* s = dynamic_cast<SxSlider*> (findControl (id)))
    {
        s->slider->setRange (minimum, maximum, interval);
        // Changing the range can push the slider's own value to a new limit, so the bound value is
        // shown afresh afterwards.
        s->update();
    }
}

void SxTabPage::setControlEnabled (const juce::String& id, bool enabled)
{
    if (auto* s = dynamic_cast<SxSlider*> (findControl (id)))
        s->setSliderEnabled (enabled);
    else if (auto* c = findControl (id))
        c->setEnabled (enabled);
}

void SxTabPage::showSliderValue (const juce::String& id, double value)
{
    if (auto* s = dynamic_cast<SxSlider*> (findControl (id)))
        s->slider->setValue (value, juce::dontSendNotification);
}

void SxTabPage::setControlTooltip (const juce::String& id, const juce::String& tooltip)
{
    auto* c = findControl (id);
    if (auto* s = dynamic_cast<SxSlider*> (c))
        s->slider->setTooltip (tooltip);   // where the row was built with its help text
    else if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (c))
        client->setTooltip (tooltip);
}

void SxTabPage::setControlText (const juce::String& id, const juce::String& text)
{
    auto* c = findControl (id);
    if (auto* label = dynamic_cast<juce::Label*> (c))
        label->setText (text, juce::dontSendNotification);
    else if (auto* button = dynamic_cast<juce::Button*> (c))
    {
        button->setButtonText (text);
        // The text replaces the tooltip too, so a different tooltip has to be set with
        // setControlTooltip after this call.
        button->setTooltip (text);
        // A rounded button shows its text on a caption of its own.
        if (auto* rounded = dynamic_cast<SxRoundRectangleButton*> (button))
        {
            // The text is stored as well as shown, since the caption component may be null at this
            // point.
            rounded->captionText = text;
            if (rounded->caption != nullptr)
                rounded->caption->setText (text, juce::dontSendNotification);
        }
        button->repaint();
    }
}
