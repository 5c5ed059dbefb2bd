/*
 * Keeps a list of row components in step with the layers of a LayerManager and turns clicks, menus
 * and timers into changes of both. rows runs from the bottom of the stack to the top, while the
 * screen shows the top first, and the manager's layer 0 has no row, so row i belongs to layer i +
 * 1. update() builds the panel on its first call and then deletes and remakes the rows, which
 * invalidates any row pointer held across it. Selection goes through selectRow, which also
 * refreshes the pages and buttons, and edits end by pushing an undo state.
 */
#include "panels/layers/LayerController.h"

#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerHost.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/SubLayer.h"
#include "panels/layers/LayerItem.h"
#include "panels/layers/LayerPanelPictures.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/scroll/SxScroller.h"

namespace
{
    void setPanelButtonImages (juce::ImageButton& button, const juce::String& picture, bool keepProportions)
    {
        // The pressed picture is found by adding "Down" to the name, so each button needs a pair
        // of pictures; the hover state reuses the normal one.
        const auto normal = getLayerPanelPicture (picture), down = getLayerPanelPicture (picture + "Down");
        button.setImages (false, true, keepProportions,
                          normal, 1.0f, juce::Colours::transparentBlack,
                          normal, 1.0f, juce::Colours::transparentBlack,
                          down, 1.0f, juce::Colours::transparentBlack);
    }

    /** The sub-row or row a component belongs to, walking up to the scroller. */
    template <typename T>
    T* findUp (juce::Component* c, juce::Component* stop)
    {
        // The starting component itself counts as a hit, while stop is left out even if it has the
        // wanted type.
        for (; c != nullptr && c != stop; c = c->getParentComponent())
            if (auto* hit = dynamic_cast<T*> (c))
                return hit;
        return nullptr;
    }

    /** Text of a row's layer duplicated under a new name. */
    std::unique_ptr<Layer> copyOf (Layer& layer)
    {
        // A layer that cannot make an instance gives null, and the callers then skip the copy. The
        // name is set after the settings so that nothing copied can replace it.
        auto copy = layer.createInstance();
        if (copy == nullptr)
            return nullptr;
        copy->copySettingsFrom (&layer);
        copy->name = copy->getLayerName() + " copy";
        return copy;
    }
}

//==============================================================================
void LayerControllerDelegate::confirmResetLayers (std::function<void (bool)> answer)
{
    // The box returns its answer through the callback, with 0 for cancel, so the code after this
    // call must not expect a decision yet.
    juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::NoIcon, "Reset Layers?",
                                             "This will clear your layers and set them to the defaults", nullptr,
                                             juce::ModalCallbackFunction::create ([answer] (int result) { answer (result != 0); }));
}

//==============================================================================
LayerController::LayerController()
{
    colour = makeColourWord (255, 65, 65, 65);
    setOpaque (true);
    setWantsKeyboardFocus (true);
    // A negative maximum means no limit: the places that compare the row count with it test for >=
    // 0 first.
    maximumLayerCount = getMaxLayerCount();
}

LayerController::~LayerController()
{
    // Timers and animations work on the rows, so they are stopped before anything else is taken
    // down. The call-out goes before its content because it was built on a reference to that
    // content.
    stopTimer (100);
    stopTimer (150);
    stopTimer (1000);
    animator.cancelAllAnimations (false);
    subLayerMenu.reset();
    subLayerMenuContent.reset();
    openPopover.reset();
    if (scroller != nullptr)
        scroller->removeMouseListener (this);
}

bool LayerController::hasWorkingImage() const
{
    return layerCallback != nullptr && layerCallback->getWorkingImage() != nullptr;
}

void LayerController::pushUndoState()
{
    if (layerCallback != nullptr)
        layerCallback->pushUndoState();
}

void LayerController::suppressBusyIndicatorOnce()
{
    if (delegate != nullptr)
        delegate->suppressBusyIndicatorOnce();
}

juce::Component* LayerController::getSourceWizardHost()
{
    if (sourceWizardHost != nullptr)
        return sourceWizardHost;
    if (auto* host = getWidgetHost())
        return host->getControlColumn();
    return getParentComponent();
}

void LayerController::notifyLayerChanged (Layer* layer)
{
    // The loop runs over a copy of the list, so a delegate may add or remove registrations while
    // it is being called without upsetting the iteration.
    const auto listeners = layerChangedDelegates;
    for (auto* d : listeners)
        d->layerChanged (layer);
}

//==============================================================================
// Building

void LayerController::buildPanel()
{
    titleBar = new SxColorComponent();
    // The id is what "titleBar.bottom" in the bounds of the background and the scroller refers to,
    // so renaming it here would break their layout.
    titleBar->setComponentID ("titleBar");
    titleBar->colour = makeColourWord (255, 65, 65, 65);
    addAndMakeVisible (titleBar);
    setRelativeBounds (*titleBar, "0,0,parent.width,30");

    auto* title = new SxLabel ({}, "LAYERS");
    title->setFont (juce::Font (15.0f));
    title->setJustificationType (juce::Justification::centredLeft);
    title->setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (title);
    setRelativeBounds (*title, "4, 1, 95, top + 30");

    // field points at the member that receives the button, so one loop can create all the buttons.
    // The names are also what controlChanged compares to find out which button was clicked.
    struct ButtonSpec { juce::ImageButton** field; const char* name; const char* picture; const char* bounds; const char* tip; bool keep; };
    const ButtonSpec specs[] = {
        { &addSubLayerButton, "addSubLayerButton", "addSubLayer", "parent.width - 150, -6, left + 35, top + 44", "Add an effect to the selected layer source", false },
        { &addLayerButton, "addLayerButton", "addLayer", "parent.width - 115, -6, left + 35, top + 44", "Add a layer using one of the included layer styles", false },
        { &removeLayerButton, "removeLayerButton", "removeLayer", "parent.width - 80, -6, left + 35, top + 44", "Delete the selected layer", true },
        { &duplicateLayerButton, "duplicateLayerButton", "duplicateLayer", "parent.width - 45, -6, left + 35, top + 44", "Duplicate the chosen layer or reset layers to default", true },
    };
    for (const auto& spec : specs)
    {
        auto* button = new juce::ImageButton (spec.name);
        setPanelButtonImages (*button, spec.picture, spec.keep);
        button->setTooltip (spec.tip);
        button->addListener (this);
        addAndMakeVisible (button);
        setRelativeBounds (*button, spec.bounds);
        *spec.field = button;
    }

    auto* back = new SxColorComponent();
    back->setName ("layerColorComponent");
    back->colour = makeColourWord (255, 77, 77, 77);
    addAndMakeVisible (back);
    setRelativeBounds (*back, "1, titleBar.bottom, parent.width-1, parent.height-1");

    listContainer = new SxComponent ("layerContainer");
    listContainer->setComponentID ("layerContainer");
    // The height of 1000 is provisional; rebuildRows and resized replace it with one that suits
    // the rows.
    listContainer->setSize (juce::jmax (1, getWidth()), 1000);

    scroller = new SxScroller ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    scroller->horizontalDrag = false;
    // The second argument asks for events from nested children too, so presses on rows and their
    // controls inside the scroller also reach this panel.
    scroller->addMouseListener (this, true);
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    scroller->setViewedComponent (listContainer, true);
    addAndMakeVisible (scroller);
    setRelativeBounds (*scroller, "1, titleBar.bottom, parent.width-1, parent.height-1");
}

void LayerController::update()
{
    // The child components are null until the first update(), which is why other methods test them
    // before use.
    if (scroller == nullptr)
        buildPanel();
    rebuildRows();
}

void LayerController::makeRowForLayer (LayerItem*& row, Layer* layer)
{
    row = nullptr;
    auto made = layer->createLayerItem();
    // createLayerItem may return another component type or nothing. Ownership is released only
    // once the cast has succeeded; otherwise made deletes its object on return and a plain row
    // takes its place. The caller gets a raw pointer and must put the row into listContainer,
    // whose children are deleted on the next rebuild.
    if (auto* item = dynamic_cast<LayerItem*> (made.get()))
    {
        made.release();
        row = item;
    }
    else
    {
        row = new LayerItem (*layer);   // without the panel's row factory: a plain row
    }
    row->panel = this;
}

void LayerController::rebuildRows()
{
    // Everything that could still reach an old row is stopped or cleared before the rows are
    // deleted: the animator, the three timers and the drag and press pointers. Deleting first
    // would leave them pointing at freed components.
    animator.cancelAllAnimations (false);
    stopTimer (100);
    stopTimer (150);
    stopTimer (1000);
    dragShadow = nullptr;
    pressedRow = nullptr;
    pressedSubRow = nullptr;
    pressedSubRowParent = nullptr;

    if (listContainer != nullptr)
        SxComponent::deleteOwnedChildren (*listContainer);
    rows.clear();

    int y = 0;
    if (layerManager != nullptr && scroller != nullptr)
    {
        const auto layers = layerManager->getLayers();
        // Runs from the top layer down so that y grows in screen order, and stops at 1 because the
        // bottom layer gets no row. With four layers, i takes 3, 2 and 1 and the rows are named
        // Layer2, Layer1 and Layer0.
        for (int i = (int) layers.size() - 1; i >= 1; --i)
        {
            LayerItem* row = nullptr;
            makeRowForLayer (row, layers[(size_t) i]);
            row->setName ("Layer" + juce::String (i - 1));
            listContainer->addAndMakeVisible (row);
            setRelativeBounds (*row, "0, " + juce::String (y) + ", left + parent.width, top + " + juce::String (row->getTotalHeight()));
            row->buildControls();
            row->update();
            rows.push_back (row);
            y += row->getTotalHeight() + 1;
        }
        // Turns screen order into stack order, so that rows[0] is the lowest row. The index
        // arithmetic in the rest of the class relies on this.
        std::reverse (rows.begin(), rows.end());

        // Rows that do not fill the view let the container stretch with it, so the empty space
        // below still belongs to the list. Otherwise the relative bounds have to be dropped first,
        // or the next layout would overwrite the fixed height and cut off the scrolling.
        if (y < scroller->getHeight())
            setRelativeBounds (*listContainer, "0, 0, left + parent.width, top + parent.height");
        else
        {
            dropRelativeBounds (*listContainer);
            listContainer->setSize (getWidth(), y);
        }
    }

    if (removeLayerButton != nullptr)
    {
        bool anySelected = false, allPinned = true;
        for (auto* row : rows)
            if (row->layer.isSelected())
            {
                anySelected = true;
                allPinned = allPinned && row->pinned;
            }
        // Removal is blocked only when something is selected and all of it is pinned. One unpinned
        // row in a mixed selection is enough to enable the button, and so is an empty selection.
        removeLayerButton->setEnabled (! (anySelected && allPinned));
    }

    if (scroller != nullptr)
    {
        if (rows.empty())
            scroller->setViewPosition (0, 0);
        else
            scrollToSelectedRow();
    }
    updateAddSubLayerButton();
}

void LayerController::resized()
{
    if (scroller == nullptr || listContainer == nullptr)
        return;
    // Applies the same choice as rebuildRows between filling the view and a fixed height. Methods
    // that add, remove or unfold rows call resized() themselves, since the panel's own size does
    // not change then.
    int total = 0;
    for (auto* row : rows)
        total += row->getTotalHeight() + 1;
    if (total < scroller->getHeight())
        setRelativeBounds (*listContainer, "0, 0, left + parent.width, top + parent.height");
    else
    {
        dropRelativeBounds (*listContainer);
        listContainer->setSize (scroller->getWidth(), total);
    }
}

void LayerController::animateRowLayout()
{
    int y = 0;
    // Walks the rows backwards because the last one is at the top of the screen. Relative bounds
    // are dropped so that a layout pass does not pull a row back while it is moving.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    {
        auto* row = *it;
        row->layoutSubRows();
        dropRelativeBounds (*row);
        animator.animateComponent (row, { 0, y, row->getWidth(), row->getTotalHeight() }, row->getAlpha(), 150, false, 0.5, 0.5, 0);
        y += row->getTotalHeight() + 1;
    }
    // The timer fires 175 ms from now, just after the 150 ms move has ended, and fades the rows
    // in. Rows added with alpha 0 stay invisible until then.
    startTimer (150, 175);
}

void LayerController::bringRowsToFront()
{
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        (*it)->toFront (false);
}

//==============================================================================
// Rows

LayerItem* LayerController::getSelectedRow()
{
    // The search goes from the bottom up and looks at a row's sub-rows before the row itself. With
    // several rows selected the lowest one is returned, so callers that need the whole selection
    // ask the layer manager.
    for (auto* row : rows)
    {
        for (auto* sub : row->subRows)
            if (sub->layer.isSelected())
                return sub;
        if (row->layer.isSelected())
            return row;
    }
    return nullptr;
}

LayerItem* LayerController::findRowOfLayer (Layer* layer)
{
    for (auto* row : rows)
    {
        if (&row->layer == layer)
            return row;
        for (auto* sub : row->subRows)
            if (&sub->layer == layer)
                return sub;
    }
    return nullptr;
}

LayerItem* LayerController::addLayerRow (Layer* layer, int position)
{
    if (layer == nullptr || listContainer == nullptr || layerManager == nullptr)
        return nullptr;

    LayerItem* row = nullptr;
    makeRowForLayer (row, layer);
    row->setName ("Layer" + juce::String ((int) rows.size() - 1));
    listContainer->addAndMakeVisible (row);
    setRelativeBounds (*row, "0, 1, left + parent.width, top + " + juce::String (row->getRowHeight()));
    row->buildControls();
    // The row starts invisible and is faded in by the timer that animateRowLayout starts.
    row->setAlpha (0.0f);

    // A position of -1 puts the layer above the selected one, in the manager and in rows alike;
    // any other value adds it at the top, whatever the number. A selected sub-row counts as its
    // parent here. This must happen before selectRow below moves the selection to the new row.
    if (position == -1)
    {
        layerManager->insertAfterSelected (layer);
        auto at = std::find_if (rows.begin(), rows.end(), [] (LayerItem* r) { return r->layer.isSelected() || r->hasSelectedSubRow(); });
        if (at != rows.end())
        {
            setRelativeBounds (*row, juce::String::formatted ("0, %d, left + parent.width, top + %d", (*at)->getY(), row->getTotalHeight()));
            rows.insert (at + 1, row);
        }
        else
            rows.push_back (row);
    }
    else
    {
        layerManager->addLayer (layer);
        rows.push_back (row);
    }

    bringRowsToFront();
    animateRowLayout();
    selectRow (row, false, false);
    resized();
    notifyLayerChanged (layer);
    if (maximumLayerCount >= 0 && (int) rows.size() >= maximumLayerCount && addLayerButton != nullptr)
        addLayerButton->setEnabled (false);
    // Pushed last, so the saved state already holds the new layer and its selection.
    pushUndoState();
    return row;
}

void LayerController::selectAllRows()
{
    if (layerManager == nullptr)
        return;
    // The first call clears the selection and the loop then adds to it. Passing true inside the
    // loop would leave just the last row selected.
    layerManager->selectLayer (nullptr, true);
    for (auto* row : rows)
    {
        layerManager->selectLayer (&row->layer, false);
        if (delegate != nullptr)
            delegate->rebuildLayerPages (nullptr);
        row->update();
    }
    notifyLayerChanged (rows.empty() ? nullptr : &rows.front()->layer);
    updateAddSubLayerButton();
}

void LayerController::deselectAllRows()
{
    selectRowOfLayer (nullptr, false);
}

void LayerController::selectRowOfLayer (Layer* layer, bool extend)
{
    // A null layer clears the selection, while a layer without a row leaves it as it was.
    if (layer == nullptr)
        return selectRow (nullptr, extend, false);
    if (auto* row = findRowOfLayer (layer))
        selectRow (row, extend, false);
}

void LayerController::selectRow (LayerItem* row, bool extend, bool keepScroll)
{
    if (layerManager == nullptr)
        return;
    if (row == nullptr)
    {
        layerManager->selectLayer (nullptr, true);
        if (delegate != nullptr)
            delegate->rebuildLayerPages (nullptr);
        for (auto* r : rows)
            r->update();
        updateAddSubLayerButton();
        return;
    }

    // A selected sub-layer never becomes part of a multiple selection, so a click meant to extend
    // it replaces it instead.
    if (auto* current = layerManager->getSelectedLayer(); current != nullptr && current->getParent() != nullptr)
        extend = false;

    auto* subRow = dynamic_cast<SubLayerItem*> (row);
    // A sub-row in a folded parent could not be seen, so the parent is unfolded before the
    // selection is made.
    if (subRow != nullptr && subRow->parentRow != nullptr && ! subRow->parentRow->layer.subLayersShown)
    {
        subRow->parentRow->layer.subLayersShown = true;
        subRow->parentRow->updateDisclosure();
        animateRowLayout();
        resized();
    }

    if (subRow != nullptr || ! extend)
    {
        const auto selected = layerManager->getSelectedLayers();
        const bool onlyThis = selected.size() == 1 && selected.front() == &row->layer
                              && layerManager->getSelectedLayer() == &row->layer;
        // Selecting the sole selected row again ends here, without rebuilding its pages, notifying
        // delegates or scrolling. An unfolding done above still stands.
        if (onlyThis)
            return;
        layerManager->selectLayer (&row->layer, true);
        if (delegate != nullptr)
            delegate->rebuildLayerPages (&row->layer);
        for (auto* r : rows)
            r->update();
        if (removeLayerButton != nullptr)
            removeLayerButton->setEnabled (! row->pinned);
    }
    else
    {
        // Extending works as a toggle, so a second click takes a row out again.
        if (row->layer.isSelected())
            layerManager->deselect (&row->layer, false);
        else
            layerManager->selectLayer (&row->layer, false);
        const auto selected = layerManager->getSelectedLayers();
        if (delegate != nullptr)
        {
            // Pages are shown only for a single remaining layer. If A and B are selected and B is
            // toggled off, the pages of A appear, though the notification below names B, the row
            // that was clicked.
            if (selected.size() == 1)
                delegate->rebuildLayerPages (selected.front() == &row->layer ? &row->layer : selected.front());
            else
                delegate->rebuildLayerPages (nullptr);
        }
        for (auto* r : rows)
            r->update();
    }

    notifyLayerChanged (&row->layer);
    updateAddSubLayerButton();
    if (! keepScroll)
        scrollToSelectedRow();
}

void LayerController::scrollToSelectedRow()
{
    if (scroller == nullptr || listContainer == nullptr)
        return;
    auto* row = getSelectedRow();
    if (row == nullptr)
        return;
    // Sub-rows sit inside their parent row, so their own coordinates have to be converted to the
    // container's before they are compared with the visible area.
    const auto area = listContainer->getLocalArea (row, row->getLocalBounds());
    const auto visible = scroller->getViewArea();
    int y = visible.getY();
    // Scrolls no further than needed: with 0 to 300 visible and a row from 320 to 381, y becomes
    // 381 - 300 = 81 and the row ends at the lower edge. A fully visible row leaves the view
    // alone.
    if (area.getY() < visible.getY())
        y = area.getY();
    else if (area.getBottom() > visible.getBottom())
        y = area.getBottom() - visible.getHeight();
    else
        return;
    scroller->setViewPosition (0, juce::jmax (0, y));
}

void LayerController::updateAddLayerButton()
{
    if (maximumLayerCount >= 0 && addLayerButton != nullptr && removeLayerButton != nullptr
         && addSubLayerButton != nullptr && duplicateLayerButton != nullptr)
        addLayerButton->setEnabled ((int) rows.size() < maximumLayerCount);
}

LayerItem* LayerController::getSubLayerTarget()
{
    int count = 0;
    LayerItem* target = nullptr;
    // A selected sub-row makes its parent the target, so a new effect lands beside it. Exactly one
    // selected item is allowed: two sub-rows of the same parent count as 2 and give no target.
    for (auto* row : rows)
    {
        if (row->layer.isSelected())
        {
            ++count;
            target = row;
        }
        for (auto* sub : row->subRows)
            if (sub->layer.isSelected())
            {
                ++count;
                target = row;
            }
    }
    if (count != 1 || target == nullptr)
        return nullptr;
    auto& layer = target->layer;
    return layer.acceptsSubLayers() && (layer.acceptsBeforeSubLayers() || layer.acceptsAfterSubLayers()) ? target : nullptr;
}

void LayerController::updateAddSubLayerButton()
{
    if (addSubLayerButton == nullptr)
        return;
    // Without any prototypes the button is hidden altogether; with prototypes but no suitable
    // target it is only disabled.
    const bool any = ! getSubLayerPrototypes().empty();
    addSubLayerButton->setVisible (any);
    addSubLayerButton->setEnabled (any && getSubLayerTarget() != nullptr);
}

void LayerController::addLayerChangedDelegate (LayerChangedDelegate* d)
{
    // Removing first keeps a delegate from being listed, and so called, twice. Adding it again
    // moves it to the end of the order.
    removeLayerChangedDelegate (d);
    layerChangedDelegates.push_back (d);
}

void LayerController::removeLayerChangedDelegate (LayerChangedDelegate* d)
{
    layerChangedDelegates.erase (std::remove (layerChangedDelegates.begin(), layerChangedDelegates.end(), d), layerChangedDelegates.end());
}

//==============================================================================
// Deleting

void LayerController::deleteRow (LayerItem* row)
{
    if (row == nullptr || layerManager == nullptr)
        return;
    if (auto* sub = dynamic_cast<SubLayerItem*> (row))
    {
        auto* parent = sub->parentRow;
        if (parent == nullptr)
            return;
        auto at = std::find (parent->subRows.begin(), parent->subRows.end(), sub);
        if (at == parent->subRows.end())
            return;
        const int index = (int) (at - parent->subRows.begin());
        // The layer pointer is saved because sub is deleted before it. The row refers to its
        // layer, so the row has to go first, and the controls and pages built for the layer have
        // to go before both.
        Layer* subLayer = &sub->layer;
        subLayer->destroyControls();
        if (delegate != nullptr)
            delegate->rebuildLayerPages (nullptr);
        subLayer->setSelected (false);
        parent->layer.removeSubLayer (subLayer);
        parent->subRows.erase (at);
        delete sub;
        delete subLayer;
        // The sub-row that slid into the freed place is selected, or the last one: deleting index
        // 2 of three gives min (2, 1) = 1. When none is left the parent takes the selection.
        if (! parent->subRows.empty())
            selectRow (parent->subRows[(size_t) juce::jmin (index, (int) parent->subRows.size() - 1)], false, false);
        else
            selectRow (parent, false, false);
        layerManager->invalidateFrom (&parent->layer, true);
    }
    else
    {
        auto at = std::find (rows.begin(), rows.end(), row);
        if (at == rows.end())
            return;
        const int index = (int) (at - rows.begin());
        Layer* layer = &row->layer;
        layer->destroyControls();
        rows.erase (at);
        // The row is deleted before the manager deletes the layer it refers to. It has already
        // left rows, so the selection code below cannot meet it.
        delete row;
        layerManager->deleteLayer (layer);
        // The row below takes the selection, since index - 1 is lower in the stack: deleting row 3
        // selects row 2. Deleting row 0 selects the row that was above it and is now row 0.
        if (! rows.empty())
            selectRow (rows[(size_t) juce::jlimit (0, (int) rows.size() - 1, index == 0 ? 0 : index - 1)], false, false);
        else
            selectRow (nullptr, false, false);
        layerManager->notifyRenderNeeded (nullptr);
    }
    // Remakes the rows, so a caller must not use row pointers it collected before calling
    // deleteRow.
    update();
    notifyLayerChanged (nullptr);
}

void LayerController::deleteRowAt (int index)
{
    if (index >= 0 && index < (int) rows.size())
        deleteRow (rows[(size_t) index]);
}

void LayerController::deleteRowOfLayer (Layer* layer)
{
    if (auto* row = findRowOfLayer (layer))
        deleteRow (row);
}

void LayerController::removeSelection()
{
    // The layers from the lowest one losing a layer or sub-layer up change: the
    // delegate may keep them as rendered (an undo puts them back) and give the stack
    // copies, whose rows are made before any is deleted.
    int first = -1;
    // first is a layer index, not a row index, hence the + 1 for the bottom layer that has no row.
    // It stays -1 when nothing can be deleted. Pinned rows are passed over unless one of their
    // sub-layers is selected.
    for (size_t i = 0; i < rows.size() && first < 0; ++i)
    {
        const bool subSelected = std::any_of (rows[i]->subRows.begin(), rows[i]->subRows.end(),
                                              [] (LayerItem* sub) { return sub->layer.isSelected(); });
        if (subSelected || (rows[i]->layer.isSelected() && ! rows[i]->pinned))
            first = (int) i + 1;
    }
    if (first > 0 && delegate != nullptr && delegate->keepLayersFrom (first))
        rebuildRows();

    // A selected sub-layer goes before whole layers, and the method ends after it. Continuing
    // would be wrong because deleteRow has just remade the rows that these loops run over.
    for (auto* row : rows)
        for (auto* sub : row->subRows)
            if (sub->layer.isSelected())
            {
                deleteRow (sub);
                resized();
                pushUndoState();
                return;
            }

    // Collected only now because the rebuild above may have replaced the rows.
    std::vector<LayerItem*> doomed;
    for (auto* row : rows)
        if (row->layer.isSelected() && ! row->pinned)
            doomed.push_back (row);

    if (doomed.size() == 1)
        deleteRow (doomed.front());
    else if (doomed.size() > 1)
    {
        // Several rows are not passed to deleteRow, which would remake the list after the first
        // one and leave the other pointers in doomed dangling. Selecting, rendering and rebuilding
        // happen once, after the loop.
        for (auto* row : doomed)
        {
            Layer* layer = &row->layer;
            layer->destroyControls();
            rows.erase (std::find (rows.begin(), rows.end(), row));
            delete row;
            layerManager->deleteLayer (layer);
        }
        selectRow (rows.empty() ? nullptr : rows.back(), false, false);
        layerManager->notifyRenderNeeded (nullptr);
        update();
        notifyLayerChanged (nullptr);
    }
    resized();
    if (maximumLayerCount >= 0 && (int) rows.size() < maximumLayerCount && addLayerButton != nullptr)
        addLayerButton->setEnabled (true);
    pushUndoState();
}

//==============================================================================
// Buttons and menus

void LayerController::controlChanged (juce::Component* control)
{
    // Without a working image every button and menu entry of the panel is ignored.
    if (control == nullptr || ! hasWorkingImage())
        return;
    const juce::String name = control->getName();

    if (name.contains ("gSubLayerEffectRegistry"))
    {
        if (subLayerMenu != nullptr)
        {
            if (auto* host = getWidgetHost())
                host->endModalOverlay (subLayerMenu.get());
            auto* box = subLayerMenu.release();
            auto* content = subLayerMenuContent.release();
            // The clicked button lies inside the menu's content and is still handling its click,
            // so deleting the menu here would free it under its own feet. Both pointers are
            // released now, so the panel no longer counts the menu as open, and the deletion waits
            // for the message loop, with the box before its content.
            juce::MessageManager::callAsync ([box, content] { delete box; delete content; });
        }
        // The menu entry carries its prototype index in its name: "gSubLayerEffectRegistry3" gives
        // 3. Prototypes and target are fetched again and checked, as they could have changed while
        // the menu was open.
        const int index = name.replace ("gSubLayerEffectRegistry", "").getIntValue();
        const auto prototypes = getSubLayerPrototypes();
        auto* target = getSubLayerTarget();
        if (target == nullptr || index < 0 || index >= (int) prototypes.size())
            return;
        auto made = prototypes[(size_t) index]->createInstance();
        if (dynamic_cast<SubLayer*> (made.get()) == nullptr)
            return;
        // From here the layer is a raw pointer without an owner until addSubLayerRow accepts it;
        // if no row comes back it is deleted by hand.
        Layer* subLayer = made.release();
        auto* subRow = target->addSubLayerRow (subLayer, -1);
        if (subRow == nullptr)
        {
            delete subLayer;
            return;
        }
        selectRow (subRow, false, false);
        subLayer->requestRender (nullptr);
        resized();
        pushUndoState();
    }
    else if (name == "addLayerButton")
    {
        openPopover = std::make_unique<SxPopoverComboBox> ("addLayerButtonComboBox", 125, 500, true);
        // The choice arrives later in popoverItemSelected, which tells the menus apart by the name
        // given to the popover.
        openPopover->callback = this;
        if (delegate != nullptr)
            delegate->fillAddLayerMenu (openPopover.get());
        openPopover->showPopover (addLayerButton);
    }
    else if (name == "addSubLayerButton")
        showSubLayerMenu();
    else if (name == "removeLayerButton")
        removeSelection();
    else if (name == "duplicateLayerButton")
        showDuplicateMenu();
}

void LayerController::showSubLayerMenu()
{
    const auto prototypes = getSubLayerPrototypes();
    auto* target = getSubLayerTarget();
    if (prototypes.empty() || target == nullptr)
        return;

    // An earlier call-out is closed first because it still refers to the content that the next
    // line replaces.
    subLayerMenu.reset();
    subLayerMenuContent = std::make_unique<juce::Component>();
    subLayerMenuContent->setSize (230, juce::jmax (35 * (int) prototypes.size(), 50));
    int y = 0;
    for (int i = 0; i < (int) prototypes.size(); ++i)
    {
        const auto highlight = getLayerPanelPicture ("menuHighlight");
        auto* button = new SxImageButton ("gSubLayerEffectRegistry" + juce::String (i));
        // The highlight has opacity 0 in the normal state, so an entry looks plain until the
        // pointer is over it.
        button->setImages (false, true, false, highlight, 0.0f, juce::Colours::transparentBlack,
                           highlight, 0.9f, juce::Colours::transparentBlack, highlight, 1.0f, juce::Colours::transparentBlack);
        button->setBounds (0, y, 230, 32);
        button->addListener (this);
        // Entries the target does not accept stay visible but disabled, which keeps each entry's
        // number equal to its prototype index.
        button->setEnabled (target->layer.acceptsSubLayer (prototypes[(size_t) i]));
        subLayerMenuContent->addAndMakeVisible (button);

        auto* label = new SxLabel ("gSubLayerEffectRegistryLabel" + juce::String (i), prototypes[(size_t) i]->getDisplayName());
        label->setFont (juce::Font (14.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centred);
        // The label covers the whole button, so it has to let clicks through or the button would
        // never get them.
        label->setInterceptsMouseClicks (false, false);
        button->addAndMakeVisible (label);
        setRelativeBounds (*label, "0, 0, left + parent.width, top + parent.height");

        const auto separatorImage = getLayerPanelPicture ("menuSeparator");
        auto* separator = new SxImageComponent ({});
        separator->setImage (separatorImage, juce::RectanglePlacement::stretchToFit);
        separator->setBounds (3, y + 37, 230, juce::jmax (1, separatorImage.getHeight() / 2));
        separator->setInterceptsMouseClicks (false, false);
        subLayerMenuContent->addAndMakeVisible (separator);
        y += 37;
    }

    auto* host = getWidgetHost();
    juce::Component* window = host != nullptr ? host->getMainWindow() : getTopLevelComponent();
    if (window == nullptr)
        return;
    // The call-out is placed in the window, so the button's bounds are converted to window
    // coordinates for it to point at.
    const auto area = window->getLocalArea (addSubLayerButton, addSubLayerButton->getLocalBounds());
    subLayerMenu = std::make_unique<SxCallOutBox> (*subLayerMenuContent, area, window, false);
    subLayerMenu->dismissListener = this;
    if (host != nullptr)
        host->beginModalOverlay (*subLayerMenu, false);
    resized();
}

void LayerController::showDuplicateMenu()
{
    auto* selected = getSelectedRow();
    // A pinned row can be neither duplicated nor saved as a preset. For a sub-row its parent
    // decides instead, through getSubLayerTarget.
    bool usable = selected != nullptr && ! selected->pinned;
    const bool subSelected = dynamic_cast<SubLayerItem*> (selected) != nullptr;
    if (subSelected)
        usable = getSubLayerTarget() != nullptr;
    const bool atMaximum = maximumLayerCount >= 0 && (int) rows.size() >= maximumLayerCount;
    const auto extras = delegate != nullptr ? delegate->getExtraLayerMenuItems() : juce::StringArray();

    openPopover = std::make_unique<SxPopoverComboBox> ("duplicateLayerPopoverBox", 150, 150 + 35 * extras.size(), false);
    openPopover->callback = this;
    const juce::Colour text (250, 250, 250);
    // The first entries must keep this order, since popoverItemSelected acts on their position: 0
    // duplicates, 1 resets, 2 saves a preset, 3 saves defaults.
    openPopover->addItem ("Duplicate Layer", 14.0f, text);
    // The layer limit counts rows and not sub-rows, so a sub-layer can still be duplicated when
    // the list is full.
    openPopover->setItemEnabled ("Duplicate Layer", usable && (subSelected || ! atMaximum));
    openPopover->addItem ("Reset Layers", 14.0f, text);
    openPopover->addItem ("Save Layer Preset", 14.0f, text);
    openPopover->setItemEnabled ("Save Layer Preset", usable);
    if (delegate != nullptr && delegate->supportsDefaultLayerSettings())
        openPopover->addItem ("Save Layers as Defaults", 14.0f, text);
    for (int i = 0; i < extras.size(); ++i)
    {
        openPopover->addItem (extras[i], 14.0f, text);
        // delegate needs no test here, because without one extras is empty and the loop does not
        // run.
        openPopover->setItemEnabled (extras[i], delegate->isExtraLayerMenuItemEnabled (i));
    }
    openPopover->showPopover (duplicateLayerButton);
}

void LayerController::popoverItemSelected (SxPopoverComboBox* box, int index)
{
    if (box == nullptr)
        return;
    if (box->getName() == "addLayerButtonComboBox")
    {
        if (delegate != nullptr)
            delegate->addLayerFromMenu (box, index);
        return;
    }
    if (box->getName() != "duplicateLayerPopoverBox")
        return;

    // Extra entries are looked up by text before the position counts. When the defaults entry is
    // left out, the first extra sits at index 3 and would otherwise be taken for it.
    if (index >= 0 && index < box->getNumItems() && delegate != nullptr)
    {
        const int extra = delegate->getExtraLayerMenuItems().indexOf (box->getItemText (index));
        if (extra >= 0)
            return delegate->extraLayerMenuItemChosen (extra);
    }
    switch (index)
    {
        case 0: duplicateSelection(); break;
        case 1:
            // The answer can come after the panel has been deleted, so the callback holds a
            // SafePointer and checks both the panel and its delegate before resetting.
            if (delegate != nullptr)
                delegate->confirmResetLayers ([safe = juce::Component::SafePointer<LayerController> (this)] (bool ok)
                {
                    if (ok && safe != nullptr && safe->delegate != nullptr)
                        safe->delegate->resetLayersToDefaults();
                });
            break;
        case 2: if (delegate != nullptr) delegate->openSaveLayerPresetDialog(); break;
        case 3: if (delegate != nullptr) delegate->defineCurrentSettingsAsDefaults(); break;
        default: break;
    }
}

void LayerController::duplicateSelection()
{
    if (layerManager == nullptr)
        return;
    auto* selectedRow = getSelectedRow();
    if (auto* sub = dynamic_cast<SubLayerItem*> (selectedRow))
    {
        auto* parent = sub->parentRow;
        if (parent == nullptr || ! parent->layer.acceptsSubLayer (&sub->layer))
            return;
        auto copy = copyOf (sub->layer);
        if (dynamic_cast<SubLayer*> (copy.get()) == nullptr)
            return;
        // The source's index is passed on so that the copy is placed relative to it, unlike a new
        // effect, which passes -1.
        const int index = (int) (std::find (parent->subRows.begin(), parent->subRows.end(), sub) - parent->subRows.begin());
        Layer* made = copy.release();
        auto* row = parent->addSubLayerRow (made, index);
        if (row == nullptr)
        {
            delete made;
            return;
        }
        selectRow (row, false, false);
        made->requestRender (nullptr);
        resized();
        pushUndoState();
        return;
    }

    const auto selected = layerManager->getSelectedLayers();
    const bool atMaximum = maximumLayerCount >= 0 && (int) rows.size() >= maximumLayerCount;
    if (selected.size() <= 1)
    {
        // This path also covers an empty selection, where selectedRow is null. Pinned rows are not
        // copied, and neither is anything once the list is full.
        if (selectedRow == nullptr || selectedRow->pinned || atMaximum)
            return;
        auto at = std::find_if (rows.begin(), rows.end(), [] (LayerItem* r) { return r->layer.isSelected(); });
        if (at == rows.end())
            return;
        const int i = (int) (at - rows.begin());
        auto copy = copyOf ((*at)->layer);
        if (copy == nullptr)
            return;
        Layer* made = copy.release();
        made->visitOwner ((*at)->layer.getOwner());
        layerManager->insertLayerAt (made, i + 1);
        LayerItem* row = nullptr;
        makeRowForLayer (row, made);
        row->setName ("Layer" + juce::String ((int) rows.size() - 1));
        listContainer->addAndMakeVisible (row);
        setRelativeBounds (*row, "0, 1, left + parent.width, top + " + juce::String (row->getRowHeight()));
        row->buildControls();
        row->setAlpha (0.0f);
        // One place higher in rows is directly above the source on screen.
        rows.insert (rows.begin() + i + 1, row);
        bringRowsToFront();
        animateRowLayout();
        selectRow (row, false, false);
        resized();
        made->requestRender (nullptr);
    }
    else
    {
        std::vector<LayerItem*> sources;
        for (auto* row : rows)
            if (row->layer.isSelected() && ! row->pinned)
                sources.push_back (row);
        // The sources are deselected first so that addLayerRow does not insert next to them. Each
        // copy is selected as it is added and the next goes above it: with A and C chosen from A,
        // B, C, the rows become A, B, C, A copy, C copy.
        for (auto* row : sources)
            layerManager->deselect (&row->layer, false);
        for (auto* row : sources)
            if (auto copy = copyOf (row->layer))
            {
                Layer* made = copy.release();
                made->visitOwner (row->layer.getOwner());
                addLayerRow (made, -1);
            }
        if (! sources.empty())
            layerManager->invalidateAbove (&sources.front()->layer, true);
        animateRowLayout();
        resized();
    }
    if (maximumLayerCount >= 0 && (int) rows.size() >= maximumLayerCount && addLayerButton != nullptr)
        addLayerButton->setEnabled (false);
    pushUndoState();
    // Hands the keyboard back to the canvas after the menu, but only while it is showing, since a
    // hidden component cannot take the focus.
    if (auto* host = getWidgetHost())
        if (auto* canvas = host->getCanvasView(); canvas != nullptr && canvas->isShowing())
            canvas->grabKeyboardFocus();
}

//==============================================================================
// Timers

void LayerController::timerCallback (int timerID)
{
    // These timers would repeat, so each is stopped as it fires and acts once per start.
    stopTimer (timerID);
    switch (timerID)
    {
        case 100:
            reorderArmed = true;
            break;
        case 150:
            for (auto* row : rows)
                animator.fadeIn (row, 150);
            break;
        case 1000:
            if (layerManager == nullptr)
                break;
            // A move that reached the lowest row invalidates the whole stack, including the layer
            // below the rows. Otherwise the layers under the lowest moved row keep their results:
            // index 2 invalidates from rows[2] up. An index outside the list invalidates nothing.
            if (lowestMovedIndex == 0)
            {
                layerManager->invalidateAll();
                layerManager->notifyRenderNeeded (nullptr);
            }
            else if (lowestMovedIndex >= 0 && lowestMovedIndex < (int) rows.size())
                layerManager->invalidateFrom (&rows[(size_t) lowestMovedIndex]->layer, true);
            pushUndoState();
            break;
        default:
            break;
    }
}
