#pragma once

#include "layers/LayerControls.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include <map>
#include <memory>

class SxLayerControlBridge;
class SxLayerRowRelay;
class SxTabPageDrawingRelay;
class SxDrawCanvasDialogComponent;

/** One page of a layer's controls: the toolkit's tab page (a scrolling column of
    rows with its tab button), owned by the layer, so a toolkit parent only detaches
    it. It builds the rows the layer describes, finds them by ID, shows and hides
    them; its update reloads every bound widget on it. */
class SxTabPage : public SxMainTabComponent,
                  public LayerTabPage
{
public:
    /** A page of the style, its index as its component ID, bounds (0, 0, 256, 1000),
        visible only when the index is 0. */
    SxTabPage (int style, int index);

    /** Deletes the rows (the layer owns the page). */
    ~SxTabPage() override;

    /** Reloads every bound widget on the page. */
    void update() override;

    /** Deletes every control on the page. */
    void deleteAllControls() override;

    juce::Component* addRow (const LayerControlRow& row, Layer& owner) override;
    juce::Component* findControl (const juce::String& id) override;
    juce::StringArray getRowIds() const override;
    void setTitle (const juce::String& newTitle) override         { setName (newTitle); }
    void setRowLayout (int rowSpacing, int topMargin) override;
    void clearPendingVisibility() override;
    void setRowShown (const juce::String& id, bool shown) override;
    bool isRowShown (const juce::String& id) override;
    void layoutRows (bool immediately) override;
    void finishLayout() override;
    void setSliderRange (const juce::String& id, double minimum, double maximum, double interval) override;
    void setControlEnabled (const juce::String& id, bool enabled) override;
    void showSliderValue (const juce::String& id, double value) override;
    juce::Component* asComponent() override                       { return this; }
    bool openDrawingEditor (const juce::String& id, const juce::String& title, float brushSize) override;
    void setControlText (const juce::String& id, const juce::String& text) override;
    void setControlTooltip (const juce::String& id, const juce::String& tooltip) override;

    /** The paint editor of the page's drawing control (made by the first opening), or null. */
    SxDrawCanvasDialogComponent* getDrawDialog() const noexcept   { return drawDialog.get(); }

    using SxLayoutComponent::addRow;

    const int style;   ///< the layer's control-panel style
    const int index;   ///< the page's place among the layer's pages

private:
    juce::Component* buildControl (const LayerControlSpec& spec, Layer& owner);
    SxComponent* buildHolder (const LayerControlRow& row, Layer& owner, int width, bool inner, juce::StringArray& ids);
    juce::Component* addControlRow (const LayerControlRow& row, const std::vector<juce::Component*>& made);
    void registerControl (const juce::String& id, juce::Component* control);
    juce::Component* rowOf (const juce::String& id) const;
    juce::Component* innerHolderOf (const juce::String& id) const;

    std::unique_ptr<SxLayerControlBridge> bridge;            // reports of the layer's widgets
    juce::OwnedArray<SxLayerRowRelay> relays;                // write a bound value, then report
    std::map<juce::String, juce::Component*> controls;       // by ID (children of rows; not owned here)
    std::map<juce::String, juce::Component*> rowsById;       // the row component of each ID
    std::map<juce::Component*, juce::String> rowIds;         // the IDs of each row
    std::map<juce::String, juce::Component*> innerHolders;   // holders inside columns, by ID
    std::map<juce::Component*, bool> pendingInnerShown;      // their queued show and hide requests
    std::unique_ptr<SxTabPageDrawingRelay> drawingRelay;     // the paint editor's Apply
    std::unique_ptr<SxDrawCanvasDialogComponent> drawDialog; // the paint editor (reused)
};
