#pragma once

#include "panels/layers/LayerControllerDelegate.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/callout/SxPopoverComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Layer;
class LayerCallback;
class LayerItem;
class LayerManager;
class SourcePictureTarget;
class SubLayerItem;
class SxCallOutBox;
class SxScroller;

/** The layer panel ("LAYERS"): the document's layer stack as a scrolling list of
    rows, one per layer above the base photo layer, with each layer's sub-layer
    effects as smaller rows under it. From it the user adds, removes, duplicates,
    renames, shows, hides, tunes, selects and reorders layers and sub-layers. It
    never renders: it changes the stack through the LayerManager, asks the layer
    callback for undo snapshots and the delegate for everything else. Rows are
    dragged with a hold: a press held 400 ms (timer 100) or taken on a row's grip
    arms a reorder, any other drag scrolls the list. Message thread. */
class LayerController : public SxColorComponent,
                        public juce::Button::Listener,
                        public SxControlChangedCallback,
                        public juce::MultiTimer,
                        public SxPopoverComboBoxCallback
{
public:
    LayerController();
    ~LayerController() override;

    //==============================================================================
    virtual LayerItem* getSelectedRow();
    virtual LayerItem* addLayerRow (Layer* layer, int position);
    virtual void selectAllRows();
    virtual void deselectAllRows();
    virtual void selectRowOfLayer (Layer* layer, bool extend);
    virtual void selectRow (LayerItem* row, bool extend, bool keepScroll);
    virtual void deleteRow (LayerItem* row);
    virtual void deleteRowAt (int index);
    virtual void deleteRowOfLayer (Layer* layer);
    virtual void animateRowLayout();
    virtual LayerItem* findRowOfLayer (Layer* layer);
    virtual void updateAddLayerButton();
    virtual int dropIndexForRow (LayerItem* row);
    virtual void addLayerChangedDelegate (LayerChangedDelegate* d);
    virtual void removeLayerChangedDelegate (LayerChangedDelegate* d);
    virtual void scrollToSelectedRow();
    virtual void rebuildRows();
    virtual void buildPanel();

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void update() override;
    void controlChanged (juce::Component* control) override;
    void buttonClicked (juce::Button* button) override          { controlChanged (button); }
    void popoverItemSelected (SxPopoverComboBox* box, int index) override;
    void timerCallback (int timerID) override;

    //==============================================================================
    /** The rows' access to the application. */
    LayerCallback* getLayerCallback() const noexcept            { return layerCallback; }
    void pushUndoState();
    void suppressBusyIndicatorOnce();
    /** Where the source-image wizard lays itself (the control column). */
    juce::Component* getSourceWizardHost();

    /** The sub-layer menu target: the one selected row that takes sub-layers, or null. */
    LayerItem* getSubLayerTarget();
    /** Shows and enables the add-sub-layer button. */
    void updateAddSubLayerButton();
    /** Duplicates the selection ("Duplicate Layer"). */
    void duplicateSelection();

    const std::vector<LayerItem*>& getRows() const noexcept     { return rows; }
    SxScroller* getScroller() const noexcept                     { return scroller; }
    juce::Component* getListContainer() const noexcept           { return listContainer; }

    LayerControllerDelegate* delegate = nullptr;      ///< not owned
    LayerManager* layerManager = nullptr;             ///< not owned
    LayerCallback* layerCallback = nullptr;           ///< not owned: undo, working image, tools
    SourcePictureTarget* sourcePictureTarget = nullptr;   ///< handed to the source wizards; not owned
    juce::Component* sourceWizardHost = nullptr;      ///< the control column; not owned
    int maximumLayerCount = 10;

    juce::ImageButton* addSubLayerButton = nullptr;
    juce::ImageButton* addLayerButton = nullptr;
    juce::ImageButton* removeLayerButton = nullptr;
    juce::ImageButton* duplicateLayerButton = nullptr;
    std::unique_ptr<SxPopoverComboBox> openPopover;   ///< the add-layer or duplicate pop-up last shown
    std::unique_ptr<SxCallOutBox> subLayerMenu;       ///< the open sub-layer menu
    std::unique_ptr<juce::Component> subLayerMenuContent;
    EaseComponentAnimator animator;

    // Drag state
    LayerItem* pressedRow = nullptr;
    SubLayerItem* pressedSubRow = nullptr;
    LayerItem* pressedSubRowParent = nullptr;
    int pressedSubRowIndex = -1, grabOffset = 0;
    juce::Point<int> pressPosition;
    int lastPointerY = 0, pressedRowY = 0, pressedRowHeight = 0;
    bool reordering = false, reorderArmed = false;
    int lowestMovedIndex = 1000;
    juce::Component* dragShadow = nullptr;            ///< a child of the list container

private:
    void notifyLayerChanged (Layer* layer);
    bool hasWorkingImage() const;
    void showSubLayerMenu();
    void removeSelection();
    void showDuplicateMenu();
    void makeRowForLayer (LayerItem*& row, Layer* layer);
    void bringRowsToFront();
    void deleteDragShadow();
    void reorderStep (const juce::MouseEvent& e);
    void moveSingleRow (LayerItem* row, int newIndex);
    void arrangeGroup (LayerItem* anchor);
    void rebuildStackFromRows();
    void subRowDrag (const juce::MouseEvent& e);

    std::vector<LayerItem*> rows;
    std::vector<LayerChangedDelegate*> layerChangedDelegates;
    SxScroller* scroller = nullptr;
    SxComponent* listContainer = nullptr;
    SxColorComponent* titleBar = nullptr;

    JUCE_DECLARE_NON_COPYABLE (LayerController)
};
