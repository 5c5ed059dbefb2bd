#pragma once

#include "presets/browser/PresetImageList.h"
#include "presets/browser/PresetManagerCallback.h"
#include "presets/browser/PresetSegmentController.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/SxComponent.h"
#include "widgets/scroll/SxScroller.h"

class ShellDocumentsHost;
class LayerPrototypeGroups;
class SxColorComponent;
class SxComponent;
class SxExpandTabButton;

/** The preset bar (the "Style Browser") along the bottom edge of the main window:
    a row of segments choosing the folder, the thumbnail strip of that folder, and
    the save, delete and (hidden) randomize buttons. It slides in and out, and an
    owner that docks it (dockPresetBar) lets the user expand it upward into a grid
    of up to four rows. Every decision that touches the document goes to the
    owner through PresetManagerCallback. In this class the segments are the styles
    of the owner's current prototype group and each style's presets live in the
    folder named after its type key; PresetManagerCategory shows the folders found
    on disk instead. Message thread. */
class PresetManager : public juce::Component,
                      public PresetImageListCallback,
                      public PresetSegmentControllerCallback,
                      public juce::Button::Listener,
                      public juce::MultiTimer,
                      public SxScrollerCallback,
                      public juce::ComponentListener
{
public:
    /** No children yet: the owner adds the bar, sets the callback and builds it. */
    explicit PresetManager (ShellDocumentsHost* owner = nullptr);
    ~PresetManager() override;

    //==============================================================================
    // Owner-facing operations
    virtual void selectApplicationGroup (int index);
    virtual void selectStyleByName (const juce::String& name);
    virtual juce::File getPresetRootFolder() const;
    /** Where Save Preset writes: the folder the strip shows. */
    virtual juce::File getPresetFolder() const;
    virtual juce::File getLayerPresetFolder() const;
    virtual void addRenderedPreview (const juce::String& path, const juce::Image& image);
    virtual juce::StringArray getSegmentNames();
    virtual void rebuildSegments();
    /** Builds the children on the first call; later calls refresh the strip. */
    virtual void buildOrRefresh();
    virtual void selectSegment (int index);
    virtual void relayoutSegments();
    /** Applies the preset through the owner when a photo is open. */
    virtual void applyPresetFile (const juce::String& path);

    void slideUp();
    void slideDown();
    void refreshPresetList();
    void setTitleText (const juce::String&) {}
    /** Whether the owner offers more than one prototype group to choose from. */
    bool hasApplicationChoice();

    /** The owner's place for the bar: the bar lies over it and follows its moves,
        and the slides move it. Null: the bar (or its dock) moves itself. */
    void followFrame (juce::Component* frame);

    //==============================================================================
    // Docking and expansion
    void dockPresetBar();
    /** The dock while it exists, else the bar. */
    juce::Component* getDockOrSelf();
    void hideExpandTab();
    void collapseOnOutsideClick (juce::Component* component);
    void setExpanded (bool expand, bool animate);
    void finishExpandAnimation();
    void positionOverDock();
    int maxExpandedHeight();
    void setTiledMode (bool on);
    int tiledRowCount();
    void layoutSegmentsTiled();
    void layoutPresetStrip();
    void restoreStackingOrder();
    bool hasPendingPreset() const                   { return pendingPreset.isNotEmpty(); }
    bool isExpanded() const noexcept                { return expanded; }
    bool isTiled() const noexcept                   { return tiledMode; }
    float getExpansion() const noexcept             { return expansion; }
    juce::Component* getDock() const                { return dock.get(); }
    SxExpandTabButton* getExpandTab() const;

    //==============================================================================
    // Children
    PresetImageList* getStrip() const noexcept                  { return presetStrip; }
    PresetSegmentController* getStyleSegments() const noexcept  { return styleSegments; }
    SxScroller* getSegmentScroller() const noexcept             { return segmentScroller; }
    juce::Component* getSegmentRow() const noexcept             { return segmentRow; }
    juce::Component* getInsidePanel() const noexcept            { return insidePanel; }
    juce::ImageButton* getLeftArrow() const noexcept            { return leftArrow; }
    juce::ImageButton* getRightArrow() const noexcept           { return rightArrow; }
    juce::ImageButton* getAddButton() const noexcept            { return addButton; }
    juce::ImageButton* getRemoveButton() const noexcept         { return removeButton; }
    juce::ImageButton* getRandomizeButton() const noexcept      { return randomizeButton; }
    juce::ImageButton* getShowArrow() const noexcept            { return showArrow.getComponent(); }
    juce::ImageButton* getHideArrow() const noexcept            { return hideArrow; }
    EaseComponentAnimator& getAnimator() noexcept               { return animator; }

    /** The component the slides move: the dock, the owner's frame, or the bar. */
    juce::Component* getMovingComponent();
    void updateArrowButtons();

    //==============================================================================
    void presetChosen (const juce::String& path) override;
    void presetDeleted (const juce::String& path) override;
    void segmentChosen (int index, PresetSegmentController* source, juce::Button* segment) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override;
    void scrollerVisibleAreaChanged (SxScroller* scroller, const juce::Rectangle<int>& area) override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component& component) override;
    /** Passes the state to the segments and buttons (not the strip). */
    void enablementChanged() override;
    virtual void setBarEnabled (bool on);
    void resized() override;
    void inputAttemptWhenModal() override;

    PresetManagerCallback* ownerCallback = nullptr;   ///< not owned
    ShellDocumentsHost* owner = nullptr;              ///< may be null (tests)
    const LayerPrototypeGroups* prototypes = nullptr; ///< the styles of the plain bar; not owned
    juce::Component* canvasView = nullptr;            ///< the view the expansion stops below; the owner's when null
    bool segmentCallbacksEnabled = true;

    static constexpr int kRowHeight = 28;

protected:
    /** The thumbnail strip this bar shows (the category form in the browser). */
    virtual PresetImageList* createStrip();
    /** True in the grouped browser: no caption, hover arrows, a category strip. */
    virtual bool isCategoryForm() const             { return false; }
    /** Images of a segment at that index of count. */
    void segmentImages (int index, int count, juce::Image& normal, juce::Image& down) const;
    void buildStyleSegments (int contentWidth);
    void centreSegment (SxScroller* scroller, PresetSegmentController* segments, int index, bool& moved);
    juce::String segmentRowExpression (const juce::String& left, const juce::String& rightMargin) const;
    void placeScrollerInRow();
    juce::Image pictureFor (const juce::String& name) const;
    bool isMode7() const;
    juce::PropertiesFile* settings() const;

    SxColorComponent* backgroundPanel = nullptr;
    SxComponent* insidePanel = nullptr;
    SxComponent* segmentRow = nullptr;
    SxScroller* segmentScroller = nullptr;
    juce::Component* segmentContent = nullptr;
    juce::ImageComponent* tabBarBackground = nullptr;
    juce::ImageButton* leftArrow = nullptr;
    juce::ImageButton* rightArrow = nullptr;
    PresetImageList* presetStrip = nullptr;
    PresetSegmentController* styleSegments = nullptr;
    PresetSegmentController* applicationSegments = nullptr;
    juce::Component* applicationRow = nullptr;
    SxScroller* applicationScroller = nullptr;
    juce::Button* changeApplicationButton = nullptr;
    juce::ImageButton* hideArrow = nullptr;
    juce::Component::SafePointer<juce::ImageButton> showArrow;
    juce::ImageButton* addButton = nullptr;
    juce::ImageButton* removeButton = nullptr;
    juce::ImageButton* randomizeButton = nullptr;
    EaseComponentAnimator animator;
    bool built = false;
    bool applicationChoice = false;

    // Docking and expansion.
    juce::WeakReference<juce::Component> dock, expandTab, belowBar, belowTab;
    juce::Component::SafePointer<juce::Component> frame;
    bool expanded = false, tiledMode = false, raised = false;
    float expansion = 0.0f, expansionStart = 0.0f;
    double animationStartMs = 0.0, animationDurationMs = 200.0;
    int stripTop = kRowHeight, stripHeight = 128;
    juce::String pendingPreset;

    static int pendingStyleIndex, pendingApplicationIndex;

private:
    juce::Component* nearestSiblingBelow (juce::Component& c, juce::Component* skip) const;
    void placeAbove (juce::Component& c, juce::Component* below, juce::Component* skip);
    void collapseWithoutAnimation();

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
