/*
 * Builds the rows of a layer panel and carries user input from their widgets to the Layer each row
 * refers to and to the panel. A row is given its bounds text and its panel pointer first, and
 * buildControls() then creates the child widgets, including one nested row per sub-layer. Clicks,
 * renames and slider moves come back through controlChanged(), nameChanged() and the mouse
 * handlers, while update() carries state the other way, from layer to widgets. The nested rows in
 * subRows follow the order of the layer's sub-layer list but are stacked in reverse, so the last
 * entry is at the top.
 */
#include "panels/layers/LayerItem.h"

#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "panels/layers/LayerController.h"
#include "panels/layers/LayerPanelPictures.h"
#include "panels/source/SelectSourceWizard.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/lookandfeel/SxSliderLookAndFeel.h"
#include "widgets/sliders/SxSliderBase.h"

namespace
{
    // The normal picture also serves as the mouse-over picture, so hovering changes nothing. The
    // transparent overlay colours leave the pictures untinted.
    void setButtonImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& down, bool keepProportions)
    {
        // The first two flags keep the button at its assigned size and scale the picture to it,
        // rather than resizing the button to fit the picture.
        button.setImages (false, true, keepProportions,
                          normal, 1.0f, juce::Colours::transparentBlack,
                          normal, 1.0f, juce::Colours::transparentBlack,
                          down, 1.0f, juce::Colours::transparentBlack);
    }

    /** Splits a bounds text at its commas; four parts or none. */
    juce::StringArray boundsParts (const juce::Component& c)
    {
        // "0, 40, left + parent.width, top + 26" gives four parts, three of them with a leading
        // space, which is why rewriteBoundsHeight() trims what it reuses. Any other count yields
        // an empty array, which callers treat as "leave the bounds alone".
        juce::StringArray parts;
        parts.addTokens (getRelativeBoundsExpression (c), ",", {});
        return parts.size() == 4 ? parts : juce::StringArray();
    }
}

//==============================================================================
LayerCenterItem::LayerCenterItem (const juce::String& t, LayerCenterItemCallback* c)
    : text (t), callback (c)
{
}

// Children are painted in the order they are added, so the stretched picture has to come before
// the transparent label that sits on it.
void LayerCenterItem::buildNameField()
{
    auto* field = new SxImageComponent ({});
    field->setImage (getLayerPanelPicture ("nameField"), juce::RectanglePlacement::stretchToFit);
    field->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (field);
    setRelativeBounds (*field, "0, 0, left + parent.width, top + parent.height");

    label = new SxLabel ({}, {});
    label->setText (text, juce::dontSendNotification);
    label->setFont (juce::Font (12.0f));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::highlightColourId, juce::Colour (142, 210, 219));
    label->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    // Two separate registrations: the listener reports finished edits to labelTextChanged(), and
    // the mouse listener, which also covers nested children such as the open text editor, brings
    // clicks on the label to mouseUp().
    label->addListener (this);
    label->addMouseListener (this, true);
    addAndMakeVisible (label);
    setRelativeBounds (*label, "3, -1, left + 95, top + 22");
}

// The plain variant for sub-rows has no picture behind the text and registers no label listener,
// so edits are not reported from here. Mouse events are still forwarded.
void SubLayerCenterItem::buildNameField()
{
    label = new SxLabel ({}, {});
    label->setText (text, juce::dontSendNotification);
    label->setFont (juce::Font (12.0f));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colour (52, 52, 52));
    label->addMouseListener (this, true);
    addAndMakeVisible (label);
    setRelativeBounds (*label, "0, 0, left + 95, top + 20");
}

// Keeps the local copy in step and then passes the text on. When the callback is a LayerItem,
// nameChanged() stores it in the layer.
void LayerCenterItem::labelTextChanged (juce::Label* l)
{
    text = l->getText();
    if (callback != nullptr)
        callback->nameChanged (text);
}

// Handles clicks on the name, which LayerItem::mouseUp() ignores because they did not start on the
// row itself.
void LayerCenterItem::mouseUp (const juce::MouseEvent& e)
{
    if (owner == nullptr || owner->panel == nullptr || e.mods.isPopupMenu())
        return;
    if (dynamic_cast<SubLayerItem*> (owner) != nullptr)
        return;   // the sub-row's own handler selects it
    // An already selected row is left alone so that the click can open the label's editor, which
    // update() allows only while the layer is selected. The first click therefore selects and a
    // later one edits. A release that ends a drag does neither.
    if (! owner->dragMoved && ! owner->layer.isSelected())
        owner->panel->selectRow (owner, false, false);
}

//==============================================================================
SubLayerDisclosureButton::SubLayerDisclosureButton() : juce::Button ("subLayerDisclosureButton")
{
}

void SubLayerDisclosureButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    juce::Colour c (81, 196, 212);
    // Dividing by 1.15 darkens the colour while hovered or pressed: (81, 196, 212) becomes (70,
    // 170, 184) after truncation.
    if (isMouseOver || isButtonDown)
        c = juce::Colour ((juce::uint8) (c.getRed() / 1.15f), (juce::uint8) (c.getGreen() / 1.15f), (juce::uint8) (c.getBlue() / 1.15f));
    // Integer halving keeps the centre on a whole pixel. At the 14 by 18 size set in
    // buildControls() it is (7, 9), so the expanded arrow has its corners at (3, 7), (11, 7) and
    // (7, 12).
    const float cx = (float) (getWidth() / 2), cy = (float) (getHeight() / 2);
    juce::Path p;
    // Toggle on means expanded and points down; off points right.
    if (getToggleState())
        p.addTriangle (cx - 4, cy - 2, cx + 4, cy - 2, cx, cy + 3);
    else
        p.addTriangle (cx - 2, cy - 4, cx - 2, cy + 4, cx + 3, cy);
    g.setColour (c);
    g.fillPath (p);
}

//==============================================================================
LayerItem::LayerItem (Layer& layerToShow) : layer (layerToShow)
{
    pinned = layer.isPinnedAboveBase();
    setWantsKeyboardFocus (true);
}

LayerItem::~LayerItem()
{
    // Passing false stops the animations where they are instead of jumping the components to their
    // final bounds.
    animator.cancelAllAnimations (false);
    stopTimer (150);
}

// With three sub-layers shown, the result is the row height plus 78. A collapsed row counts only
// itself, whatever its sub-layers.
int LayerItem::getTotalHeight()
{
    return getRowHeight() + (layer.subLayersShown ? 26 * getSubRowCount() : 0);
}

bool LayerItem::hasSelectedSubRow()
{
    for (auto* row : subRows)
        if (row->layer.isSelected())
            return true;
    return false;
}

// Counts the layer's list, not the widgets in subRows. The two differ briefly in addSubLayerRow(),
// where the height is recomputed before the new row widget exists.
int LayerItem::getSubRowCount()
{
    return layer.acceptsSubLayers() ? (int) layer.getSubLayers().size() : 0;
}

juce::Image LayerItem::getBackgroundImage (bool selected)
{
    return getLayerPanelPicture (selected ? "layerRowSelected" : "layerRow");
}

// Replaces only the bottom edge of the bounds text. With a total height of 96, "0, 40, left +
// parent.width, top + 44" becomes "0, 40, left + parent.width, top + 96". With useCurrentY the top
// becomes the present pixel position, which matters when the row has been moved since its text was
// written.
void LayerItem::rewriteBoundsHeight (bool useCurrentY)
{
    auto parts = boundsParts (*this);
    if (parts.isEmpty())
        return;
    const juce::String top = useCurrentY ? juce::String (getY()) : parts[1].trim();
    setRelativeBounds (*this, parts[0].trim() + ", " + top + ", " + parts[2].trim() + ", top + " + juce::String (getTotalHeight()));
}

// Needs panel to be set beforehand, because the sub-rows copy the pointer and their mouse handlers
// do nothing without it. The bounds text must also exist already, or the height rewrite below has
// nothing to work on.
void LayerItem::buildControls()
{
    background = new SxImageComponent ({});
    // Clicks have to fall through to the row: mouseUp() accepts only events whose original
    // component is the row itself.
    background->setInterceptsMouseClicks (false, false);
    background->setImage (getBackgroundImage (layer.isSelected()), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (background);
    setRelativeBounds (*background, "0, 0, left + parent.width, top + " + juce::String (getRowHeight()));

    nameField = new LayerCenterItem (layer.getLayerName(), this);
    nameField->buildNameField();
    nameField->setSize (100, 20);
    nameField->setCentrePosition (130, 22);
    // LayerCenterItem::mouseUp() ignores clicks as long as owner is null.
    nameField->owner = this;
    addAndMakeVisible (nameField);

    if (layer.showsOpacitySlider())
    {
        opacitySlider = new SxSliderBase ("layerOpacitySlider");
        opacitySlider->setSliderStyle (juce::Slider::LinearBar);
        opacitySlider->setLookAndFeel (&getSharedSliderLookAndFeel());
        opacitySlider->setBounds (192, 15, 33, 14);
        opacitySlider->setRange (0.0, 1.0, 0.01);
        // A drag gives one notification, on release, so controlChanged() does not run for every
        // intermediate value.
        opacitySlider->setChangeNotificationOnlyOnRelease (true);
        opacitySlider->setScrollWheelEnabled (false);
        // Silent, so that showing the stored opacity does not count as a user change.
        opacitySlider->setValue (layer.opacity, juce::dontSendNotification);
        opacitySlider->setPopupDisplayEnabled (false, false, nullptr);
        opacitySlider->setTextValueSuffix ("%");
        opacitySlider->setColour (juce::Slider::thumbColourId, juce::Colour (65, 65, 65));
        opacitySlider->setColour (juce::Slider::backgroundColourId, juce::Colour (109, 109, 109));
        opacitySlider->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
        opacitySlider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (109, 109, 109));
        opacitySlider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::black);
        opacitySlider->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (142, 210, 219));
        opacitySlider->setTooltip ("Change the layers opacity click then drag left or right or click in the box then type the number.");
        opacitySlider->addListener (this);
        addAndMakeVisible (opacitySlider);
    }

    if (layer.showsSourceImageButton())
    {
        sourceImageButton = new SxImageButton ("srcImageButton");
        setButtonImages (*sourceImageButton, getLayerPanelPicture ("sourceImage"), getLayerPanelPicture ("sourceImageDown"), true);
        sourceImageButton->addListener (this);
        addAndMakeVisible (sourceImageButton);
        setRelativeBounds (*sourceImageButton, "45, 11, left + 20, top + 20");
    }

    if (pinned)
    {
        lockIcon = new SxImageComponent ("backgroundLock");
        lockIcon->setImage (getLayerPanelPicture ("lock"));
        lockIcon->setBounds (190, 10, 20, 20);
        lockIcon->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (lockIcon);
    }

    visibilityButton = new SxImageButton ("layerVisibleCheckbox");
    visibilityButton->addListener (this);
    addAndMakeVisible (visibilityButton);
    setRelativeBounds (*visibilityButton, "6, 11, left + 20, top + 20");
    updateVisibilityImages();

    if (layer.hidesVisibilityToggle())
        hideVisibilityToggle();

    // Stretches the row to cover its sub-rows if the layer starts expanded, keeping the top
    // expression as it was written.
    rewriteBoundsHeight (false);

    subRowContainer = new SxComponent ("ItemLayerContainer");
    addAndMakeVisible (subRowContainer);
    // The container starts one pixel above the row's lower edge. Since layoutSubRows() begins at y
    // = 1, the topmost sub-row starts exactly at getRowHeight().
    setRelativeBounds (*subRowContainer, juce::String::formatted ("0, %d, left + parent.width, top + %d",
                                                                  getRowHeight() - 1, 26 * getSubRowCount()));

    disclosureButton = new SubLayerDisclosureButton();
    disclosureButton->setBounds (44, 12, 14, 18);
    disclosureButton->addListener (this);
    // Added hidden; updateDisclosure() shows it only if there are sub-rows.
    addChildComponent (disclosureButton);
    updateDisclosure();

    const auto subs = layer.getSubLayers();
    for (int i = 0; i < getSubRowCount(); ++i)
    {
        auto* row = new SubLayerItem (*subs[(size_t) i], this);
        row->panel = panel;
        row->setName (juce::String::formatted ("SubLayer%d", i));
        subRowContainer->addAndMakeVisible (row);
        // This top-down position is only a starting point. layoutSubRows() below moves the rows
        // into their reversed order.
        setRelativeBounds (*row, "0, " + juce::String (26 * i) + ", left + parent.width, top + 26");
        row->buildControls();
        subRows.push_back (row);
    }
    layoutSubRows();
}

// Also called before subRowContainer or any sub-row exists, hence the null check and the test of
// both the widget list and the layer's count. The toggle is set silently so that it does not come
// back as a click and flip the state again.
void LayerItem::updateDisclosure()
{
    if (disclosureButton == nullptr)
        return;
    const bool hasSubRows = ! subRows.empty() || getSubRowCount() > 0;
    disclosureButton->setVisible (hasSubRows);
    disclosureButton->setToggleState (layer.subLayersShown, juce::dontSendNotification);
    disclosureButton->setTooltip (layer.subLayersShown ? "Collapse layer effects" : "Expand layer effects");
    if (subRowContainer != nullptr)
        subRowContainer->setVisible (layer.subLayersShown && hasSubRows);
}

// Walks subRows backwards. With three rows, index 2 goes to y = 1, index 1 to y = 27 and index 0
// to y = 53. moveSubRow() computes the same positions, so a change to the spacing must be made in
// both.
void LayerItem::layoutSubRows()
{
    updateDisclosure();
    int y = 1;
    for (auto it = subRows.rbegin(); it != subRows.rend(); ++it)
    {
        auto* row = *it;
        animator.animateComponent (row, { 0, y, row->getWidth(), row->getHeight() }, row->getAlpha(), 150, false, 0.5, 0.5, 0);
        y += 26;
    }
    // The first number is the timer's id and the second its interval: the fade starts after 175
    // ms, once the 150 ms slide has had time to finish.
    if (! subRows.empty())
        startTimer (150, 175);
}

// Timers repeat until stopped, so stopping first makes this a single shot.
void LayerItem::timerCallback (int timerID)
{
    stopTimer (timerID);
    if (timerID == 150)
        for (auto* row : subRows)
            animator.fadeIn (row, 150);
}

// The pressed picture is the opposite state, so holding the button previews what releasing it will
// do.
void LayerItem::updateVisibilityImages()
{
    if (visibilityButton == nullptr)
        return;
    const auto shown = getLayerPanelPicture ("dotVisible"), hidden = getLayerPanelPicture ("dotHidden");
    const bool visible = layer.isVisible();
    setButtonImages (*visibilityButton, visible ? shown : hidden, visible ? hidden : shown, true);
}

// Some widgets exist only for certain layers, hence the null checks. It changes widgets only, and
// the slider is set silently so that refreshing cannot write back to the layer.
void LayerItem::update()
{
    updateDisclosure();
    updateVisibilityImages();
    if (background != nullptr)
        background->setImage (getBackgroundImage (layer.isSelected()), juce::RectanglePlacement::stretchToFit);
    // Sub-rows must follow even if their own layers did not change, because their dots also depend
    // on the parent's visibility.
    for (auto* row : subRows)
        row->update();
    // A single click edits the name of a selected layer; double-click editing stays off.
    if (nameField != nullptr && nameField->label != nullptr)
        nameField->label->setEditable (layer.isSelected(), false, false);
    if (opacitySlider != nullptr)
        opacitySlider->setValue (layer.opacity, juce::dontSendNotification);
}

void LayerItem::hideVisibilityToggle()
{
    if (visibilityButton != nullptr)
        visibilityButton->setVisible (false);
}

// Branches on the component names given in buildControls(), so renaming a widget there without
// changing it here sends its events to the final fallback, the layer's own handler.
void LayerItem::controlChanged (juce::Component* control)
{
    if (control == nullptr)
        return;
    const juce::String name = control->getName();
    LayerManager* manager = layer.getManager();

    if (name == "subLayerDisclosureButton")
    {
        // Before collapsing, the selection moves from a sub-row to this row, so that it does not
        // stay on a row that is about to be hidden.
        if (layer.subLayersShown && hasSelectedSubRow() && panel != nullptr)
            panel->selectRow (this, false, true);
        layer.subLayersShown = ! layer.subLayersShown;
        updateDisclosure();
        if (panel != nullptr)
        {
            panel->animateRowLayout();
            panel->resized();
            panel->pushUndoState();
        }
    }
    else if (name == "layerVisibleCheckbox")
    {
        layer.setVisible (! layer.isVisible());
        if (manager != nullptr)
        {
            const bool aboveNeedsRender = manager->invalidateAbove (&layer, false);
            // Visibility has already been switched, so this tests the new state. The indicator is
            // suppressed if nothing above needs rendering and this layer is either hidden now or
            // needs none itself. The request has to precede the notification below.
            if (! aboveNeedsRender && (! layer.isVisible() || ! layer.needsRender()) && panel != nullptr)
                panel->suppressBusyIndicatorOnce();
            manager->notifyRenderNeeded (nullptr);
        }
        update();
        if (panel != nullptr)
            panel->pushUndoState();
    }
    else if (name == "layerOpacitySlider")
    {
        // The value is stored before the layer's handler runs, so the handler already sees the new
        // opacity.
        if (auto* slider = dynamic_cast<juce::Slider*> (control))
            layer.opacity = (float) slider->getValue();
        layer.controlChanged (control);
    }
    else if (name == "srcImageButton")
    {
        openSourceImageWizard();
        update();
    }
    else
        layer.controlChanged (control);
}

void LayerItem::nameChanged (const juce::String& text)
{
    layer.name = text;
}

// Clicks that began on a child, such as a button or the name field, are left to that child's
// handler. Unlike a click on the name, a click here passes on the Ctrl or Command state.
void LayerItem::mouseUp (const juce::MouseEvent& e)
{
    if (panel == nullptr || dragMoved || e.originalComponent != this)
        return;
    panel->selectRow (this, e.mods.isCommandDown() || e.mods.isCtrlDown(), true);
}

void LayerItem::openSourceImageWizard()
{
    if (panel == nullptr)
        return;
    if (auto* owner = panel->getLayerCallback())
        owner->selectTool (nullptr);
    auto* wizard = new SelectSourceWizard (this, panel->getLayerCallback());
    sourceWizard = wizard;
    // The target is assigned before the wizard opens, so it is in place from the start.
    wizard->target = panel->sourcePictureTarget;
    wizard->openSourceWizard (panel->getSourceWizardHost(), nullptr);
}

// Returns null and changes nothing if the layer refuses the sub-layer. Otherwise the layer's list
// is changed first, because the height, the container size and the new row's position are all read
// from it.
SubLayerItem* LayerItem::addSubLayerRow (Layer* subLayer, int index)
{
    if (subLayer == nullptr || ! layer.acceptsSubLayers() || ! layer.acceptsSubLayer (subLayer))
        return nullptr;
    layer.subLayersShown = true;
    if (index < 0)
        layer.addSubLayer (subLayer);
    else
        layer.insertSubLayer (subLayer, juce::jlimit (0, juce::jmax (0, getSubRowCount() - 1), index));
    updateDisclosure();
    // Holds the row at its present y while its height grows; the panel's animated layout at the
    // end settles the final position.
    rewriteBoundsHeight (true);

    auto* row = new SubLayerItem (*subLayer, this);
    row->panel = panel;
    // The number comes from the count at creation, not from the position, so names need not follow
    // the row order after an insertion or a move.
    row->setName (juce::String::formatted ("SubLayer%d", (int) layer.getSubLayers().size() - 1));
    subRowContainer->addAndMakeVisible (row);
    setRelativeBounds (*row, "0, 0, left + parent.width, top + 26");
    row->buildControls();
    const auto subs = layer.getSubLayers();
    // The position is looked up instead of taken from index, so subRows matches wherever the layer
    // actually put the sub-layer.
    const auto at = std::find (subs.begin(), subs.end(), subLayer) - subs.begin();
    subRows.insert (subRows.begin() + juce::jlimit<std::ptrdiff_t> (0, (std::ptrdiff_t) subRows.size(), at), row);

    setRelativeBounds (*subRowContainer, juce::String::formatted ("0, %d, left + parent.width, top + %d",
                                                                  getRowHeight() - 1, 26 * getSubRowCount()));
    layoutSubRows();
    if (panel != nullptr)
        panel->animateRowLayout();
    return row;
}

// Moves a row only among rows of its own stage. Does nothing for an unknown row or when the
// limited position is the current one.
void LayerItem::moveSubRow (int index, SubLayerItem* subRow)
{
    auto found = std::find (subRows.begin(), subRows.end(), subRow);
    if (found == subRows.end())
        return;
    const int current = (int) (found - subRows.begin());
    const int stage = subRow->layer.getSubLayerStage();
    int first = -1, last = -1;
    for (int k = 0; k < (int) subRows.size(); ++k)
        if (subRows[(size_t) k]->layer.getSubLayerStage() == stage)
        {
            if (first < 0) first = k;
            last = k;
        }
    // The row itself matches its stage, so first and last are valid here. With stages 0, 0, 1, 1,
    // moving row 0 to index 3 is limited to index 1.
    const int target = juce::jlimit (first, last, index);
    if (target == current)
        return;

    // The sub-layer list follows the rows; the drag's release asks for the render.
    Layer* moved = &subRow->layer;
    subRows.erase (found);
    // target is the index after removal. Moving A to 2 in A, B, C leaves B, C and then inserts at
    // the end, giving B, C, A.
    subRows.insert (subRows.begin() + target, subRow);
    layer.removeSubLayer (moved);
    layer.insertSubLayer (moved, target - 1);   // lands at position target

    const int n = (int) subRows.size();
    // The moved row is skipped, so its position is left to the drag; the others slide to their
    // slots. With n = 3, index 0 goes to y = 53.
    for (int k = 0; k < n; ++k)
        if (subRows[(size_t) k] != subRow)
            animator.animateComponent (subRows[(size_t) k], { 0, 1 + 26 * (n - 1 - k), subRows[(size_t) k]->getWidth(), 26 },
                                       1.0f, 150, false, 0.5, 0.5, 0);
}

// Compares the row's centre with the fixed slot centres, not with the other rows' current
// positions, which may be in mid-animation. With three rows 26 high, the centres are 14, 40 and 66
// for indexes 2, 1 and 0; a row at y = 30 has its centre at 43 and gets index 1.
int LayerItem::nearestSubRowIndex (SubLayerItem* subRow)
{
    auto found = std::find (subRows.begin(), subRows.end(), subRow);
    int best = found == subRows.end() ? -1 : (int) (found - subRows.begin());
    if (subRow == nullptr)
        return best;
    int bestDistance = 10000, y = 0;
    const int centre = subRow->getY() + subRow->getHeight() / 2;
    for (int k = (int) subRows.size() - 1; k >= 0; --k, y += 26)
    {
        const int candidate = y + subRows[(size_t) k]->getTotalHeight() / 2 + 1;
        // Strictly less, so a tie goes to the upper slot, which is checked first.
        if (std::abs (candidate - centre) < bestDistance)
        {
            bestDistance = std::abs (candidate - centre);
            best = k;
        }
    }
    return best;
}

//==============================================================================
SubLayerItem::SubLayerItem (Layer& subLayer, LayerItem* parent) : LayerItem (subLayer), parentRow (parent)
{
}

juce::Image SubLayerItem::getBackgroundImage (bool selected)
{
    return getLayerPanelPicture (selected ? "subLayerRowSelected" : "subLayerRow");
}

// Creates a smaller set than the base version: no opacity slider, source button, disclosure arrow
// or nested container. Clicks again pass through the background to the row.
void SubLayerItem::buildControls()
{
    background = new SxImageComponent ({});
    background->setInterceptsMouseClicks (false, false);
    background->setImage (getBackgroundImage (layer.isSelected()), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (background);
    setRelativeBounds (*background, "0, 0, left + parent.width, top + 26");

    nameField = new SubLayerCenterItem (layer.getLayerName(), this);
    nameField->buildNameField();
    nameField->setSize (100, 20);
    nameField->setCentrePosition (130, 14);
    nameField->owner = this;
    addAndMakeVisible (nameField);

    stageLabel = new juce::Label ({}, layer.getSubLayerStage() == 1 ? "AFTER" : "BEFORE");
    stageLabel->setFont (juce::Font (9.0f));
    stageLabel->setColour (juce::Label::textColourId, juce::Colour (70, 70, 70));
    stageLabel->setJustificationType (juce::Justification::centredLeft);
    // Measured with "AFTER" for both texts, so the labels start at the same x in each row.
    const int w = stageLabel->getFont().getStringWidth ("AFTER") + 2 * stageLabel->getBorderSize().getLeft() + 21;
    stageLabel->setInterceptsMouseClicks (false, false);
    stageLabel->setTooltip (layer.getSubLayerStage() == 1
        ? "Applied after painting, before the parent opacity and mask. The top FX is applied last. Drag to reorder within AFTER."
        : "Applied to the source before painting. The top BEFORE FX is applied last. Drag to reorder within BEFORE.");
    addChildComponent (stageLabel);
    setRelativeBounds (*stageLabel, "parent.width - " + juce::String (w) + ", 3, left + 47, 23");
    stageLabel->setVisible (layer.showsStageLabel());

    visibilityButton = new SxImageButton ("layerVisibleCheckbox");
    visibilityButton->setTooltip ("Click to hide or show the chosen layer");
    visibilityButton->addListener (this);
    addAndMakeVisible (visibilityButton);
    setRelativeBounds (*visibilityButton, "43, 3, left + 20, top + 20");
    updateVisibilityImages();
}

// A sub-layer that is switched on under a hidden parent gets the dimmed dot, which tells it apart
// from one that is itself switched off. If the parent is visible or absent, the base pictures
// apply.
void SubLayerItem::updateVisibilityImages()
{
    if (visibilityButton == nullptr)
        return;
    if (parentRow == nullptr || parentRow->layer.isVisible())
        return LayerItem::updateVisibilityImages();
    const auto dimmed = getLayerPanelPicture ("dotDimmed"), hidden = getLayerPanelPicture ("dotHidden");
    const bool visible = layer.isVisible();
    setButtonImages (*visibilityButton, visible ? dimmed : hidden, visible ? hidden : dimmed, true);
}

// Leaves out the base version's name editing step, so refreshing a sub-row does not make its label
// editable.
void SubLayerItem::update()
{
    updateVisibilityImages();
    if (background != nullptr)
        background->setImage (getBackgroundImage (layer.isSelected()), juce::RectanglePlacement::stretchToFit);
}

// Asks for the render through the sub-layer itself, where the base version goes through the
// manager and checks the layers above.
void SubLayerItem::controlChanged (juce::Component* control)
{
    if (control == nullptr)
        return;
    if (control->getName() == "layerVisibleCheckbox")
    {
        layer.setVisible (! layer.isVisible());
        layer.requestRender (nullptr);
        update();
        if (panel != nullptr)
            panel->pushUndoState();
    }
    else
        layer.controlChanged (control);
}

// Selects on press, so the row is already selected when a drag begins.
void SubLayerItem::mouseDown (const juce::MouseEvent& e)
{
    if (panel != nullptr && e.originalComponent == this && ! dragMoved)
        panel->selectRow (this, false, false);
}

void SubLayerItem::mouseUp (const juce::MouseEvent& e)
{
    // Also accepts releases that began on an image component inside the row, which mouseDown()
    // does not. A release that ends a drag leaves the selection alone.
    if (panel != nullptr && ! dragMoved && (e.originalComponent == this || dynamic_cast<juce::ImageComponent*> (e.originalComponent) != nullptr))
        panel->selectRow (this, false, false);
}
