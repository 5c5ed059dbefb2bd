/*
 * Builds and runs a preset bar: a scrolling row of style segments, an optional row of application
 * tabs above it, a strip of preset thumbnails and the tool buttons. The first buildOrRefresh
 * creates the component tree, and later calls refresh the strip from the selected segment. User
 * choices arrive through segmentChosen, buttonClicked and presetChosen and go on to ownerCallback,
 * some of them delayed by a timer until a scroll or collapse has run. The bar can slide in and out
 * on its own, or inside a frame or dock that carries it; timerCallback ends those movements and
 * fixes the final position.
 */
#include "presets/browser/PresetManager.h"

#include "app/shell/ModalOverlayHost.h"
#include "app/shell/ShellDocumentsHost.h"
#include "app/shell/ShellProduct.h"
#include "app/shell/ShellDocuments.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "presets/browser/PresetBarButtons.h"
#include "presets/browser/PresetBarPictures.h"
#include "presets/browser/PresetFolders.h"
#include "presets/prototypes/LayerPrototypeGroups.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/WidgetImages.h"

#include <cmath>

// Static, so all bars share these two values. segmentChosen writes them just before it starts the
// matching timer, and timerCallback reads them back.
int PresetManager::pendingStyleIndex = 0;
int PresetManager::pendingApplicationIndex = 0;

namespace
{
    // IDs on the one MultiTimer. The numbers 360 (expansion steps), 361 (delayed retiling) and 362
    // (delayed preset) are used directly in the code, so a new timer must avoid them as well.
    constexpr int kParkTimer = 200, kAnchorTimer = 201, kStyleTimer = 350, kApplicationTimer = 351;

    juce::ImageButton* makeButton (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                   const juce::Image& down, bool keepProportions)
    {
        auto* b = new juce::ImageButton (name);
        // The button does not resize itself to the picture; the picture is scaled to the button.
        // The empty overlay colours leave the three pictures untinted.
        b->setImages (false, true, keepProportions, normal, 1.0f, {}, over, 1.0f, {}, down, 1.0f, {});
        return b;
    }

    /** Tells the bar when the owner's frame is enabled or disabled with the main
        controls: a hidden child of the frame hears every change of its state. */
    class FrameProbe : public juce::Component
    {
    public:
        // The probe lets clicks through, so it cannot block controls in the frame.
        explicit FrameProbe (PresetManager& b) : bar (&b) { setInterceptsMouseClicks (false, false); }
        void enablementChanged() override
        {
            // The probe is a child of the frame, not of the bar, so it may outlive the bar; the
            // SafePointer then reads as null.
            if (bar != nullptr)
                bar->setBarEnabled (isEnabled());
        }
        juce::Component::SafePointer<PresetManager> bar;
    };
}

PresetManager::PresetManager (ShellDocumentsHost* ownerToUse) : owner (ownerToUse)
{
    setComponentID ("presetManager");
}

PresetManager::~PresetManager()
{
    // Timers and animations stop first, so neither can act on the components deleted below.
    for (int id : { 360, 361, 362, kParkTimer, kAnchorTimer, kStyleTimer, kApplicationTimer })
        stopTimer (id);
    animator.cancelAllAnimations (false);
    if (auto* d = dock.get())
    {
        // The listener is removed before the delete, so that the dock's destruction does not call
        // back into this half-destroyed object.
        d->removeComponentListener (this);
        delete d;
    }
    if (auto* t = expandTab.get())
        delete t;
    if (auto* f = frame.getComponent())
    {
        f->removeComponentListener (this);
        // Counts down because deleting a probe takes it out of the frame's child list and shifts
        // the later indices.
        for (int i = f->getNumChildComponents(); --i >= 0;)
            if (auto* probe = dynamic_cast<FrameProbe*> (f->getChildComponent (i)))
                delete probe;
    }
    // The show arrow was added to the moving component's parent, so deleteAllChildren below would
    // not reach it.
    if (auto* arrow = showArrow.getComponent())
        delete arrow;
    deleteAllChildren();
}

//==============================================================================
juce::PropertiesFile* PresetManager::settings() const
{
    return owner != nullptr ? owner->getSettings() : nullptr;
}

bool PresetManager::isMode7() const
{
    return owner != nullptr && owner->isMode (7);
}

// Tries a variant of the picture first and falls back to the plain name if that variant does not
// load. For "butn-style-bar", mode 7 asks for "butn-style-bar_mac" and a bar with application tabs
// asks for "butn-style-bar_mac_multi". It reads applicationChoice, so that must be set before
// pictures are fetched.
juce::Image PresetManager::pictureFor (const juce::String& name) const
{
    juce::String chosen = name;
    if (isMode7())
        chosen += "_mac";
    else if (applicationChoice)
        chosen += "_mac_multi";
    auto image = getPresetBarPicture (chosen);
    return image.isValid() ? image : getPresetBarPicture (name);
}

// Application tabs need an owner callback that lists at least two names, and are ruled out in mode
// 7 and in host modes 2, 9 and 10. buildOrRefresh stores the answer once while building, so the
// callback has to be set before the first build.
bool PresetManager::hasApplicationChoice()
{
    if (isMode7() || ownerCallback == nullptr)
        return false;
    if (owner != nullptr && (owner->getHostMode() == 2 || owner->getHostMode() == 9 || owner->getHostMode() == 10))
        return false;
    return ownerCallback->getApplicationNames().size() >= 2;
}

juce::File PresetManager::getPresetRootFolder() const
{
    return PresetFolders::getPresetRoot();
}

// Products with layers, and a bar without an owner, use the preset root. Other products use a
// subfolder named after the type key of their first effect layer.
juce::File PresetManager::getPresetFolder() const
{
    if (owner == nullptr || owner->getProduct().usesLayers)
        return getPresetRootFolder();
    if (auto* stack = owner->getLayerManager())
        if (auto* first = stack->getFirstEffectLayer())
        {
            const juce::File folder = getPresetRootFolder().getChildFile (first->getTypeKey());
            // A key that leads out of the root, for instance through "..", is refused, and the
            // root is used instead.
            if (folder.isAChildOf (getPresetRootFolder()))
                return folder;
        }
    return getPresetRootFolder();
}

// Returns an empty File for a product without layers. Otherwise the folder lies beside the preset
// root, not inside it, so a scan of the root does not find layer presets.
juce::File PresetManager::getLayerPresetFolder() const
{
    if (owner != nullptr && ! owner->getProduct().usesLayers)
        return {};
    return getPresetRootFolder().getSiblingFile (PresetFolders::kLayerPresetFolderName);
}

void PresetManager::addRenderedPreview (const juce::String& path, const juce::Image& image)
{
    // A preview that arrives before the strip has been built is dropped.
    if (presetStrip != nullptr)
        presetStrip->addRenderedPreview (path, image);
}

// Gives one name per prototype of the current group, in group order. Segment i therefore stands
// for prototype i, and selectSegment and buildOrRefresh rely on that match. Without prototypes or
// a current group the list is empty.
juce::StringArray PresetManager::getSegmentNames()
{
    juce::StringArray names;
    if (prototypes != nullptr)
        if (auto* group = prototypes->getCurrentPrototypeGroup())
            for (auto* p : group->prototypes)
                names.add (p->getDisplayName());
    return names;
}

PresetImageList* PresetManager::createStrip()
{
    return new PresetImageList ({}, owner);
}

void PresetManager::segmentImages (int index, int count, juce::Image& normal, juce::Image& down) const
{
    // The last segment has its own picture. With three segments, 0 and 1 use the "-l" pictures and
    // 2 the plain one; a single segment counts as last.
    const bool last = index == count - 1;
    normal = pictureFor (last ? "butn-style-bar" : "butn-style-bar-l");
    down = pictureFor (last ? "butn-style-bar-active" : "butn-style-bar-l-active");
}

// Fills segmentContent with a new controller, so segmentContent must already exist. An earlier
// controller has to be deleted by the caller, as rebuildSegments does, because the pointer is
// overwritten here.
void PresetManager::buildStyleSegments (int contentWidth)
{
    juce::ignoreUnused (contentWidth);
    styleSegments = new PresetSegmentController (true);
    styleSegments->setName ("presetSegmentController");
    styleSegments->callback = this;
    segmentContent->addAndMakeVisible (styleSegments);
    styleSegments->setBounds (0, 0, juce::jmax (1, segmentContent->getWidth()), kRowHeight);
    // The controller follows the size of segmentContent, so the setSize below, once the number of
    // names is known, stretches it too.
    setRelativeBounds (*styleSegments, "0, 0, left + parent.width, top + parent.height");
    const auto names = getSegmentNames();
    for (int i = 0; i < names.size(); ++i)
    {
        juce::Image normal, down;
        segmentImages (i, names.size(), normal, down);
        styleSegments->addSegment (normal, normal, down, names[i]);
    }
    styleSegments->layoutSegments();
    styleSegments->setAlwaysOnTop (true);
    // A rebuilt controller takes over the state of the bar, since setBarEnabled acted on the
    // controller it replaces.
    styleSegments->setEnabled (segmentCallbacksEnabled);
    // Five names at a default width of 90 make the content 450 wide; with no names the width is 0.
    segmentContent->setSize (names.size() * styleSegments->defaultSegmentWidth, kRowHeight);
    segmentContent->setVisible (true);
}

// Centres the scroller when the segments are narrower than the row, and otherwise lets it fill the
// row and scroll. With a row of 500 and content of 300, the scroller runs from (500 - 300) / 2 =
// 100 to 400.
void PresetManager::placeScrollerInRow()
{
    // resized can call this before the bar has been built.
    if (segmentScroller == nullptr || segmentContent == nullptr)
        return;
    const int w = segmentContent->getWidth(), h = kRowHeight;
    if (segmentRow != nullptr && w < segmentRow->getWidth())
        setRelativeBounds (*segmentScroller, "(parent.width - " + juce::String (w) + ") / 2, 0, left + " + juce::String (w)
                                                 + ", top + " + juce::String (h));
    else
        setRelativeBounds (*segmentScroller, "0, 0, left + parent.width, top + " + juce::String (h));
}

// Does two jobs. Once the strip and the segments exist, it sets the strip's category from the
// selected segment and reloads it; before that, it creates the whole bar. A deleted segment
// controller must therefore be replaced before calling this again, or a second set of components
// would be built.
void PresetManager::buildOrRefresh()
{
    if (presetStrip != nullptr && styleSegments != nullptr)
    {
        const int index = styleSegments->getSelectedIndex();
        if (prototypes != nullptr)
            if (auto* group = prototypes->getCurrentPrototypeGroup())
                if (index >= 0 && index < (int) group->prototypes.size())
                    presetStrip->category = group->prototypes[(size_t) index]->getTypeKey();
        presetStrip->rebuild();
        return;
    }
    // Decided before anything else, because the pictures, the 30-pixel offset of the inside panel
    // and the button faces below depend on it.
    applicationChoice = hasApplicationChoice();
    const juce::String h = juce::String (kRowHeight);

    backgroundPanel = new SxColorComponent();
    backgroundPanel->colour = isMode7() ? makeColourWord (255, 52, 52, 52) : makeColourWord (255, 77, 77, 77);
    addAndMakeVisible (backgroundPanel);
    setRelativeBounds (*backgroundPanel, "0, 0, left + parent.width, top + parent.height");
    if (applicationChoice)
    {
        auto* appBackground = new SxColorComponent();
        appBackground->colour = makeColourWord (255, 65, 65, 65);
        backgroundPanel->addAndMakeVisible (appBackground);
        setRelativeBounds (*appBackground, "0, 0, left + parent.width, top + 30");
    }

    insidePanel = new SxComponent();
    insidePanel->setComponentID ("mainInsideComponent");
    addAndMakeVisible (insidePanel);
    setRelativeBounds (*insidePanel, applicationChoice ? "0, 30, left + parent.width, top + parent.height"
                                                       : "0, 0, left + parent.width, top + parent.height");

    segmentRow = new SxComponent();
    // The expressions of both scroll arrows refer to the row as "scrollerParent", so this ID and
    // their common parent insidePanel must stay as they are.
    segmentRow->setComponentID ("scrollerParent");
    insidePanel->addAndMakeVisible (segmentRow);
    setRelativeBounds (*segmentRow, "30, 0, left + parent.width-60, top + " + h);
    setRelativeBounds (*segmentRow, segmentRowExpression ({}, {}));
    segmentRow->setAlwaysOnTop (true);

    segmentScroller = new SxScroller ("PresetScroller");
    segmentScroller->setComponentID ("PresetScrollerComponent");
    segmentRow->addAndMakeVisible (segmentScroller);
    setRelativeBounds (*segmentScroller, "0, 0, left + parent.width, top + " + h);
    segmentScroller->horizontalDrag = true;
    segmentScroller->customWheel = true;
    segmentScroller->setScrollBarThickness (0);
    segmentScroller->setScrollBarsShown (false, false, false, true);
    segmentScroller->callback = this;
    segmentScroller->setAlwaysOnTop (true);

    segmentContent = new juce::Component();
    // A width of 1 is a placeholder until buildStyleSegments knows how many segments there are.
    segmentContent->setSize (1, kRowHeight);

    tabBarBackground = new juce::ImageComponent ("presetTabBarBackground");
    tabBarBackground->setComponentID ("presetTabBarBackground");
    tabBarBackground->setImage (pictureFor ("butn-style-bar-stretch"), juce::RectanglePlacement::stretchToFit);
    tabBarBackground->setInterceptsMouseClicks (false, false);
    insidePanel->addAndMakeVisible (tabBarBackground);
    setRelativeBounds (*tabBarBackground, "0, 0, left + parent.width, top + " + h);

    const bool category = isCategoryForm();
    leftArrow = makeButton ("leftArrowButton", getPresetBarPicture ("tool_arrowL"),
                            getPresetBarPicture (category ? "tool_arrowL-hover" : "tool_arrowL"),
                            getPresetBarPicture ("tool_arrowL-down"), true);
    rightArrow = makeButton ("rightArrowButton", getPresetBarPicture ("tool_arrowR"),
                             getPresetBarPicture (category ? "tool_arrowR-hover" : "tool_arrowR"),
                             getPresetBarPicture ("tool_arrowR-down"), true);
    for (auto* arrow : { leftArrow, rightArrow })
    {
        arrow->addListener (this);
        // Added hidden; updateArrowButtons shows an arrow when there is something to scroll to on
        // its side.
        insidePanel->addChildComponent (arrow);
    }
    setRelativeBounds (*leftArrow, "scrollerParent.left - 30, 0, left + 30, top + " + h);
    setRelativeBounds (*rightArrow, "scrollerParent.right, 0, left + 30, top + " + h);

    presetStrip = createStrip();
    presetStrip->setName ("presetImageList");
    presetStrip->setOpaque (true);
    presetStrip->callback = this;
    insidePanel->addAndMakeVisible (presetStrip);
    setRelativeBounds (*presetStrip, "0, " + juce::String (stripTop) + ", left + parent.width, top + " + juce::String (stripHeight));

    // The order matters: the segments give the content its width, the scroller is placed by that
    // width, and the arrows are then worked out from the scroller's view and position.
    buildStyleSegments (0);
    placeScrollerInRow();
    segmentScroller->setViewedComponent (segmentContent, true);
    // Listening to the nested children as well lets the scroller hear mouse events that land on
    // the segments covering its content.
    segmentContent->addMouseListener (segmentScroller, true);
    segmentRow->toFront (false);
    updateArrowButtons();

    // In a product with layers, outside the category form, a centred caption takes the place of
    // the style row. The segments are hidden, not left out, so selectSegment and selectStyleByName
    // still work.
    if (! category && (owner == nullptr || owner->getProduct().usesLayers) && owner != nullptr)
    {
        segmentRow->setVisible (false);
        auto* caption = new juce::Label ({}, "PRESETS");
        caption->setFont (juce::Font (15.0f));
        caption->setJustificationType (juce::Justification::centred);
        caption->setColour (juce::Label::textColourId, juce::Colour (67, 67, 67));
        insidePanel->addAndMakeVisible (caption);
        setRelativeBounds (*caption, "parent.width / 2 - 40, 0, left + 80, 30");
    }

    const juce::Image down = getPresetBarPicture (applicationChoice ? "ui_arrow-down" : "ui_arrow_down_grey");
    hideArrow = makeButton ("presetArrowDownButton", down, down, down, true);
    hideArrow->setTooltip ("Click to hide the Style Browser.");
    hideArrow->addListener (this);
    addChildComponent (hideArrow);
    setRelativeBounds (*hideArrow, applicationChoice ? "0, 0, left + 41, top + 30" : "0, -1, left + 41, top + 30");

    if (applicationChoice && ! category)
    {
        applicationRow = new SxColorComponent();
        static_cast<SxColorComponent*> (applicationRow)->colour = makeColourWord (255, 77, 77, 77);
        applicationRow->setComponentID ("appSelectionScrollerParent");
        backgroundPanel->addAndMakeVisible (applicationRow);
        setRelativeBounds (*applicationRow, "60, 0, left + parent.width-60-110, top + 30");
        applicationRow->setAlwaysOnTop (true);
        applicationScroller = new SxScroller ("appSelectionScroller");
        applicationScroller->setComponentID ("appSelectionScroller");
        applicationScroller->setScrollBarThickness (0);
        applicationScroller->callback = this;
        applicationRow->addAndMakeVisible (applicationScroller);
        setRelativeBounds (*applicationScroller, "0, 0, left + parent.width, top + 30");
        // ownerCallback needs no null check here, because applicationChoice can be true only when
        // hasApplicationChoice found one.
        const auto names = ownerCallback->getApplicationNames();
        const auto left = getPresetBarPicture ("tab-app-name-l");
        auto* content = new juce::Component();
        // A tab is given half the pixel width of its picture: three names and a picture 160 wide
        // make 3 * 80 = 240. The minimum of 1 covers a picture that failed to load.
        content->setSize (juce::jmax (1, names.size() * (left.getWidth() / 2)), 30);
        applicationSegments = new PresetSegmentController (true);
        applicationSegments->setName ("appSelectionSegmentController");
        applicationSegments->callback = this;
        applicationSegments->normalTextColour = juce::Colours::white;
        applicationSegments->selectedTextColour = juce::Colours::black;
        content->addAndMakeVisible (applicationSegments);
        applicationSegments->setBounds (content->getLocalBounds());
        for (int i = 0; i < names.size(); ++i)
        {
            const bool last = i == names.size() - 1;
            const auto n = getPresetBarPicture (last ? "tab-app-name-r" : "tab-app-name-l");
            const auto d = getPresetBarPicture (last ? "tab-app-name-r-active" : "tab-app-name-l-active");
            applicationSegments->addSegment (n, n, d, names[i]);
        }
        applicationSegments->layoutSegments();
        applicationScroller->setViewedComponent (content, true);
    }

    // The show arrow goes into the parent of whatever slides, so it stays in place when the bar
    // moves out of view. If there is no parent at the time of the first build, no arrow is made,
    // and later calls do not add one.
    if (auto* arrowParent = getMovingComponent()->getParentComponent())
    {
        const auto up = getPresetBarPicture ("ui_arrow-up");
        auto* arrow = makeButton ("upArrowButton", up, up, up, true);
        arrow->setTooltip ("Click to show the Style Browser.");
        arrow->addListener (this);
        arrowParent->addChildComponent (arrow);
        setRelativeBounds (*arrow, "0, parent.height - 33, left + 41, top + 30");
        showArrow = arrow;
    }

    const bool multi = applicationChoice;
    auto tool = [&] (const char* name, const char* plain, const char* pressed, bool keep, const char* tip, const char* bounds)
    {
        const auto a = getPresetBarPicture (plain), b = getPresetBarPicture (pressed);
        // A bar with application tabs swaps the two pictures, so its buttons show the pressed one
        // at rest and the plain one when pressed.
        auto* button = multi ? makeButton (name, b, b, a, keep) : makeButton (name, a, a, b, keep);
        button->setTooltip (tip);
        button->addListener (this);
        addAndMakeVisible (button);
        setRelativeBounds (*button, bounds);
        return button;
    };
    addButton = tool ("addPresetButton", "tool_save-preset", "tool_save-preset-down", false,
                      "Save Preset. This saves the current settings to a file located in the 'Style Browser' and allows you to apply the settings to future projects.",
                      "parent.width - 103, -8, left + 44, top + 44");
    removeButton = makeButton ("removePresetButton", getPresetBarPicture ("tool_delete-preset-down"),
                               getPresetBarPicture ("tool_delete-preset-down"), getPresetBarPicture ("tool_delete-preset"), true);
    removeButton->setTooltip ("Blue delete icons will appear on the preset thumbnails in the 'Style Browser'- use them to delete. If you delete a default preset (one that came with the app), go to the File menu in Preferences and choose 'Rebuild Default Presets'.");
    removeButton->addListener (this);
    addAndMakeVisible (removeButton);
    setRelativeBounds (*removeButton, "parent.width - 55, -8, left + 44, top + 44");
    randomizeButton = tool ("randomizeEffectButton", "tool_random-style", "tool_random-style-down", true,
                            "Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust settings.",
                            "parent.width - 150, -8, left + 44, top + 44");
    randomizeButton->setAlwaysOnTop (true);
    // The helper above made the button visible, so it is hidden again here.
    randomizeButton->setVisible (false);
    built = true;
    setBarEnabled (segmentCallbacksEnabled);   // the owner may have disabled the bar before it was built
}

// Leaves room for the hide arrow on the left and the save and delete buttons on the right when
// they share this row. In a bar 800 wide the row runs from 60 to 60 + 800 - 170 = 690, and the
// save button starts at 697. With application tabs those buttons sit in the upper row, so the
// segments get the full width.
juce::String PresetManager::segmentRowExpression (const juce::String&, const juce::String&) const
{
    const juce::String h = juce::String (kRowHeight);
    return applicationChoice ? "0, 0, left + parent.width, top + " + h : "60, 0, left + parent.width-60-110, top + " + h;
}

// Replaces the style segments after the list of prototypes has changed. A bar that was not built
// yet is left alone, since the first build reads the current names anyway.
void PresetManager::rebuildSegments()
{
    if (styleSegments != nullptr)
    {
        delete styleSegments;
        styleSegments = nullptr;
    }
    if (segmentContent == nullptr)
        return;
    buildStyleSegments (0);
    placeScrollerInRow();
    // Strip and segments both exist at this point, so this call takes the refresh branch and
    // builds nothing new.
    buildOrRefresh();
    if (tiledMode)
    {
        // placeScrollerInRow has just laid out a single row, so tiled mode has to arrange its
        // segments and strip again.
        relayoutSegments();
        layoutPresetStrip();
        positionOverDock();
    }
}

// Marks a segment and loads its presets into the strip, building the bar first if needed. An index
// outside the current group leaves the category unchanged, but the strip is reloaded all the same.
void PresetManager::selectSegment (int index)
{
    if (presetStrip == nullptr || styleSegments == nullptr)
        buildOrRefresh();
    if (styleSegments == nullptr || presetStrip == nullptr)
        return;
    styleSegments->selectSegment (index);
    if (prototypes != nullptr)
        if (auto* group = prototypes->getCurrentPrototypeGroup())
            if (index >= 0 && index < (int) group->prototypes.size())
                presetStrip->category = group->prototypes[(size_t) index]->getTypeKey();
    presetStrip->rebuild();
}

// Compares with the names shown on the segments. An unknown name selects nothing; if several
// segments share the name, the last of them ends up selected.
void PresetManager::selectStyleByName (const juce::String& name)
{
    if (presetStrip == nullptr || styleSegments == nullptr)
        buildOrRefresh();
    if (styleSegments == nullptr)
        return;
    const auto names = styleSegments->getSegmentNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == name)
            selectSegment (i);
}

// Marks an application tab and rebuilds the style segments. It does not switch the prototype group
// itself, so the segments show whichever group is current when it is called.
void PresetManager::selectApplicationGroup (int index)
{
    if (applicationSegments == nullptr)
        return;
    applicationSegments->selectSegment (index);
    rebuildSegments();
    bool moved = false;
    centreSegment (applicationScroller, applicationSegments, index, moved);
}

void PresetManager::refreshPresetList()
{
    if (presetStrip != nullptr)
        presetStrip->resetPreviewsAndSelection();
}

//==============================================================================
void PresetManager::centreSegment (SxScroller* scroller, PresetSegmentController* segments, int index, bool& moved)
{
    moved = false;
    if (scroller == nullptr || segments == nullptr || scroller->getViewedComponent() == nullptr)
        return;
    const int viewWidth = scroller->getViewWidth();
    const int contentWidth = scroller->getViewedComponent()->getWidth();
    int x = (int) (segments->segmentWidth (index) * 0.5 + segments->segmentOffset (index) - viewWidth * 0.5);
    x = juce::jlimit (0, juce::jmax (0, contentWidth - viewWidth), x);
    if (x == scroller->getViewPositionX())
        return;
    moved = scroller->scrollToAnimated ({ x, scroller->getViewPositionY() }, false, true);
}

// Centres the chosen segment and passes the choice to the owner. If that needs no scroll, the
// owner hears at once; otherwise the index is stored and sent 400 ms later, so the owner's work
// starts after the scroll has had time to run.
void PresetManager::segmentChosen (int index, PresetSegmentController* source, juce::Button*)
{
    if (! segmentCallbacksEnabled)
        return;
    if (source == styleSegments)
    {
        bool moved = false;
        centreSegment (segmentScroller, styleSegments, index, moved);
        // A newer style click cancels the one still waiting, so the owner gets the latest style
        // and not both.
        stopTimer (kStyleTimer);
        if (! moved)
        {
            if (ownerCallback != nullptr)
                ownerCallback->selectStyle (index);
        }
        else
        {
            pendingStyleIndex = index;
            startTimer (kStyleTimer, 400);
        }
    }
    else if (source == applicationSegments)
    {
        bool moved = false;
        centreSegment (applicationScroller, applicationSegments, index, moved);
        stopTimer (kStyleTimer);
        if (! moved)
        {
            if (ownerCallback != nullptr)
                ownerCallback->selectApplication (index, 0, true);
        }
        else
        {
            pendingApplicationIndex = index;
            startTimer (kApplicationTimer, 400);
        }
    }
}

// An arrow shows when content is hidden on its side. With content of 600 and a view of 450 the
// overflow is 150: at x = 0 the right arrow shows, at 80 both, at 150 the left one.
void PresetManager::updateArrowButtons()
{
    if (leftArrow == nullptr || rightArrow == nullptr || segmentScroller == nullptr || segmentContent == nullptr)
        return;
    const int overflow = segmentContent->getWidth() - segmentScroller->getViewWidth();
    const bool rowShown = segmentRow == nullptr || segmentRow->isVisible();
    const int x = segmentScroller->getViewPositionX();
    leftArrow->setVisible (rowShown && overflow > 0 && x > 0);
    rightArrow->setVisible (rowShown && overflow > 0 && x < overflow);
}

void PresetManager::scrollerVisibleAreaChanged (SxScroller* scroller, const juce::Rectangle<int>&)
{
    if (scroller == segmentScroller)
        updateArrowButtons();
}

// Finds the action by the button's name, so the strings must match the names given in
// buildOrRefresh. The expand tab is the exception and is recognised by its pointer.
void PresetManager::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    const juce::String name = button->getName();
    if (name == "presetArrowDownButton")
        slideDown();
    else if (name == "upArrowButton")
        slideUp();
    else if (name == "addPresetButton")
    {
        if (owner != nullptr)
            if (auto* documents = owner->getShellDocuments())
                documents->showSavePresetDialog();
    }
    else if (name == "removePresetButton")
    {
        if (presetStrip != nullptr)
        {
            presetStrip->deleteOnlyEdit = true;
            presetStrip->toggleEditMode();
        }
    }
    else if (name == "randomizeEffectButton")
    {
        if (ownerCallback != nullptr)
            ownerCallback->randomizeSettings();
    }
    else if ((name == "leftArrowButton" || name == "rightArrowButton") && segmentScroller != nullptr && segmentContent != nullptr)
    {
        const int viewWidth = segmentScroller->getViewWidth();
        // Moves by four fifths of the view, so part of the old content stays in sight, and by at
        // least 60. With a view of 300 the step is 240: from x = 100 in content of 600, right
        // gives 340, cut to 300, and left gives -140, cut to 0.
        const int step = juce::jmax (4 * viewWidth / 5, 60);
        const int x = segmentScroller->getViewPositionX() + (name == "rightArrowButton" ? step : -step);
        const int target = juce::jlimit (0, juce::jmax (segmentContent->getWidth() - viewWidth, 0), x);
        segmentScroller->scrollToAnimated ({ target, segmentScroller->getViewPositionY() }, false, true);
    }
    else if (name == "changeAppButton" && ownerCallback != nullptr)
    {
        juce::PopupMenu menu;
        const auto names = ownerCallback->getApplicationNames();
        // Item IDs start at 1 because JUCE returns 0 when the menu is closed without a choice; the
        // callback subtracts the 1 again.
        for (int i = 0; i < names.size(); ++i)
            menu.addItem (i + 1, names[i]);
        // The menu answers later, when the bar may be gone, so the callback holds a SafePointer
        // and checks it before use.
        juce::Component::SafePointer<PresetManager> self (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button), [self] (int result)
                            {
                                if (self != nullptr && result != 0 && self->ownerCallback != nullptr)
                                    self->ownerCallback->selectApplication (result - 1, 0, true);
                            });
    }
    else if (button == getExpandTab())
    {
        // The tab does not respond while a chosen preset waits to be applied, since that choice
        // has already started the collapse.
        if (! hasPendingPreset())
            setExpanded (! expanded, true);
    }
}

//==============================================================================
juce::Component* PresetManager::getMovingComponent()
{
    if (auto* d = dock.get())
        return d;
    if (auto* f = frame.getComponent())
        return f;
    return this;
}

// Ties the bar to a frame, copying its bounds and enabled state now and following both later, the
// bounds through the component listener and the state through the probe. Null just ends the
// following of the old frame.
void PresetManager::followFrame (juce::Component* newFrame)
{
    if (auto* old = frame.getComponent())
        old->removeComponentListener (this);
    frame = newFrame;
    if (newFrame == nullptr)
        return;
    newFrame->addComponentListener (this);
    auto* probe = new FrameProbe (*this);
    newFrame->addChildComponent (probe);
    setBounds (newFrame->getBounds());
    setBarEnabled (newFrame->isEnabled());
}

// Slides the carrier up by its own height and then lets the timer anchor it. With a parent 600
// high and a bar of 180 parked at y = 600, the animation ends at 419 and the anchor settles it at
// 420. A call during a running slide does nothing.
void PresetManager::slideUp()
{
    auto* moving = getMovingComponent();
    if (animator.isAnimating (moving))
        return;
    // The animation works on plain pixel bounds, so the expression tied to the parent is dropped
    // first; kAnchorTimer sets a new one.
    dropRelativeBounds (*moving);
    const auto b = moving->getBounds();
    animator.animateComponent (moving, b.withY (b.getY() - b.getHeight() - 1), 1.0f, 150, false, 0.5, 0.5, 1);
    // Lasts as long as the animation, so the final position is set when the movement ends.
    startTimer (kAnchorTimer, 150);
    if (auto* arrow = showArrow.getComponent())
        arrow->setAlpha (0.0f);
    if (isMode7() && owner != nullptr)
        owner->getOverlays().beginModalOverlay (*this, true);
}

void PresetManager::slideDown()
{
    // Comes before the bounds are read, because the distance of the slide is taken from the height
    // of the moving component.
    if (dock != nullptr)
        collapseWithoutAnimation();
    auto* moving = getMovingComponent();
    if (! animator.isAnimating (moving))
    {
        dropRelativeBounds (*moving);
        const auto b = moving->getBounds();
        animator.animateComponent (moving, b.withY (b.getY() + b.getHeight() + 1), 1.0f, 150, false, 0.5, 0.5, 0);
        startTimer (kParkTimer, 150);
    }
    // Outside the animation check, so the modal overlay ends even if a slide is still running.
    if (isMode7() && owner != nullptr)
        owner->getOverlays().endModalOverlay (this);
}

// JUCE calls this when the user clicks outside a modal component, so such a click hides the bar.
void PresetManager::inputAttemptWhenModal()
{
    slideDown();
}

// Applies a preset at once, unless the dock is expanded or still animating. In that case the path
// is kept, a later choice replaces it, and the dock collapses first.
void PresetManager::presetChosen (const juce::String& path)
{
    if (dock != nullptr && (expanded || isTimerRunning (360)))
    {
        pendingPreset = path;
        if (auto* tab = getExpandTab())
        {
            tab->showsMore = true;
            tab->setTooltip ("Show more presets");
            tab->repaint();
        }
        if (expanded)
        {
            expanded = false;
            // Starts from the current expansion, not from 1, so a collapse begun halfway through
            // opening continues without a jump.
            expansionStart = expansion;
            animationStartMs = juce::Time::getMillisecondCounterHiRes();
            animationDurationMs = 150.0;
            startTimer (360, 16);
        }
        if (! isTimerRunning (360) && ! isTimerRunning (362))
            startTimer (362, 30);
        return;
    }
    pendingPreset.clear();
    stopTimer (362);
    applyPresetFile (path);
}

void PresetManager::presetDeleted (const juce::String&)
{
    if (ownerCallback != nullptr)
        ownerCallback->presetFileDeleted();
}

// The choice is dropped without a message when the owner has no working image to apply it to.
void PresetManager::applyPresetFile (const juce::String& path)
{
    if (owner != nullptr && owner->getWorkingImage() == nullptr)
        return;
    if (ownerCallback != nullptr)
        ownerCallback->applyPresetFile (path);
}

// Switches the controls that exist so far. The flag is stored even before the bar is built;
// buildOrRefresh and buildStyleSegments apply it later, and segmentChosen ignores choices while it
// is false.
void PresetManager::setBarEnabled (bool on)
{
    for (juce::Component* c : { static_cast<juce::Component*> (styleSegments), static_cast<juce::Component*> (addButton),
                                static_cast<juce::Component*> (removeButton), static_cast<juce::Component*> (randomizeButton),
                                static_cast<juce::Component*> (changeApplicationButton),
                                static_cast<juce::Component*> (applicationSegments) })
        if (c != nullptr)
            c->setEnabled (on);
    segmentCallbacksEnabled = on;
}

void PresetManager::enablementChanged()
{
    // A bar inside a frame gets its state from the frame's probe, so its own changes are ignored.
    if (frame == nullptr)
        setBarEnabled (isEnabled());
}

void PresetManager::resized()
{
    // Tiled mode places the scroller itself, and the single-row placement would undo that.
    if (! tiledMode)
        placeScrollerInRow();
    if (applicationScroller != nullptr && applicationRow != nullptr && applicationScroller->getViewedComponent() != nullptr)
    {
        const int w = applicationScroller->getViewedComponent()->getWidth();
        // Same rule as placeScrollerInRow: narrow tabs are centred, wide ones fill the row and
        // scroll.
        if (w < applicationRow->getWidth())
            setRelativeBounds (*applicationScroller, "(parent.width - " + juce::String (w) + ") / 2, 0, left + " + juce::String (w) + ", top + 30");
        else
            setRelativeBounds (*applicationScroller, "0, 0, left + parent.width, top + 30");
    }
    updateArrowButtons();
}

// Recomputes the single-row layout from the controller's current segment widths, for instance
// after leaving the tiled layout. The content and the controller both get the total width, which
// the scroller needs to know its range.
void PresetManager::relayoutSegments()
{
    if (tiledMode)
        return layoutSegmentsTiled();
    if (segmentRow == nullptr || styleSegments == nullptr || segmentContent == nullptr)
        return;
    setRelativeBounds (*segmentRow, getRelativeBoundsExpression (*segmentRow));
    const int count = styleSegments->getNumSegments();
    for (int i = 0; i < count; ++i)
    {
        auto* segment = styleSegments->getSegment (i);
        const int w = styleSegments->segmentWidth (i);
        segment->setBounds (styleSegments->segmentOffset (i), 0, juce::jmax (w, 1), kRowHeight);
        for (auto* child : segment->getChildren())
        {
            // Children are at least 190 wide and centred, so they may reach past a narrow segment:
            // at a width of 100 a child runs from -45 to 145.
            child->setSize (juce::jmax (w, 190), 23);
            child->setCentrePosition (w / 2, kRowHeight / 2);
        }
    }
    const int total = styleSegments->totalWidth();
    segmentContent->setBounds (0, 0, total, kRowHeight);
    styleSegments->setBounds (0, 0, total, kRowHeight);
    setRelativeBounds (*styleSegments, "0, 0, left + parent.width, top + parent.height");
    if (auto* container = styleSegments->getContainer())
        setRelativeBounds (*container, (styleSegments->centred ? "(parent.width - " + juce::String (total) + ") / 2" : juce::String ("0"))
                                           + ", 0, left + " + juce::String (total) + ", top + parent.height");
    setRelativeBounds (*segmentScroller, "0, 0, left + parent.width, top + " + juce::String (kRowHeight));
    if (tabBarBackground != nullptr)
        setRelativeBounds (*tabBarBackground, "0, 0, left + parent.width, top + " + juce::String (kRowHeight));
    // Replaces the full-width scroller bounds set above with centred ones if the segments are
    // narrower than the row, and updates the arrows.
    resized();
}

void PresetManager::timerCallback (int timerID)
{
    // Timer 360 drives the expansion and repeats until it is done. The others fire once, and 361
    // and 362 start themselves again while they have to wait.
    if (timerID != 360)
        stopTimer (timerID);
    auto* moving = getMovingComponent();
    switch (timerID)
    {
        case kParkTimer:
        case kAnchorTimer:
        {
            // Puts the component at its end position before the expression takes over, so a late
            // animation step cannot move it afterwards.
            animator.cancelAnimation (moving, true);
            const juce::String h (moving->getHeight());
            // Parked means the top edge lies on the parent's bottom edge, just out of view;
            // anchored means the bottom edges meet. Both keep following the parent when it is
            // resized.
            if (timerID == kParkTimer)
                setRelativeBounds (*moving, "0, parent.height, left + parent.width, top + " + h);
            else
                setRelativeBounds (*moving, "0, parent.height - " + h + ", left + parent.width, top + " + h);
            if (auto* file = settings())
            {
                // The open state is stored as true and the closed state as an empty value, not as
                // false.
                if (timerID == kParkTimer)
                    file->setValue ("PresetManagerOpened", juce::var());
                else
                    file->setValue ("PresetManagerOpened", true);
                file->saveIfNeeded();
            }
            break;
        }
        case kStyleTimer:
            if (ownerCallback != nullptr)
                ownerCallback->selectStyle (pendingStyleIndex);
            break;
        case kApplicationTimer:
            if (ownerCallback != nullptr)
                ownerCallback->selectApplication (pendingApplicationIndex, 0, true);
            break;
        case 360:
        {
            const double t = juce::jlimit (0.0, 1.0, (juce::Time::getMillisecondCounterHiRes() - animationStartMs) / animationDurationMs);
            // Fast at first, then slowing down: at half the time e is 1 - 0.125 = 0.875, so an
            // opening from 0 has reached 0.875 and a collapse from 1 is down to 0.125.
            const double e = 1.0 - std::pow (1.0 - t, 3.0);
            const float target = expanded ? 1.0f : 0.0f;
            expansion = (float) (expansionStart + (target - expansionStart) * e);
            positionOverDock();
            if (t >= 1.0)
            {
                stopTimer (360);
                finishExpandAnimation();
            }
            break;
        }
        case 361:
            // Retiling waits while the dock is animating or the strip is being edited, and looks
            // again every 100 ms.
            if (isTimerRunning (360) || (presetStrip != nullptr && presetStrip->isEditing()))
                startTimer (361, 100);
            else if (tiledMode)
            {
                if (expanded)
                {
                    // Called although tiled mode is already on, so that the tiles are arranged for
                    // the new dock size.
                    setTiledMode (true);
                    positionOverDock();
                }
                else
                    setTiledMode (false);
            }
            break;
        case 362:
            if (isTimerRunning (360))
                startTimer (362, 30);
            else
            {
                // The path is copied and the member cleared before applying, so
                // hasPendingPreset-style state is not left over while the owner loads the preset.
                const juce::String path = pendingPreset;
                pendingPreset.clear();
                if (path.isNotEmpty())
                    applyPresetFile (path);
            }
            break;
        default:
            break;
    }
}

void PresetManager::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (&component == dock.get())
    {
        positionOverDock();
        // Every resize restarts the 100 ms, so retiling waits for a pause in the resizing and does
        // not run at each step.
        if (tiledMode && wasResized)
            startTimer (361, 100);
    }
    else if (&component == frame.getComponent())
        setBounds (component.getBounds());
}

void PresetManager::componentBeingDeleted (juce::Component& component)
{
    // JUCE sends this while the component is being destroyed but its listener list still exists,
    // so the listener can still be removed.
    component.removeComponentListener (this);
}
