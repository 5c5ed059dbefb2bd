// The preset bar's docking and expansion: a hidden placeholder takes the bar's
// place in the owner's layout, the bar lies over it and a tab above the bar lets
// the user expand it upward into rows of segments and a grid of thumbnails.

#include "presets/browser/PresetManager.h"

#include "app/shell/ShellDocumentsHost.h"
#include "presets/browser/PresetBarButtons.h"
#include "widgets/base/WidgetImages.h"

SxExpandTabButton* PresetManager::getExpandTab() const
{
    return dynamic_cast<SxExpandTabButton*> (expandTab.get());
}

// Once docked, the placeholder is what the surrounding layout has to position; before that the bar
// stands for itself.
juce::Component* PresetManager::getDockOrSelf()
{
    if (auto* d = dock.get())
        return d;
    return this;
}

// Takes effect once and only with a parent: a second call, or one made before the bar has been
// added to a parent, changes nothing. The placeholder copies the bar's bounds first, because
// positionOverDock afterwards computes the bar's place from the placeholder alone.
void PresetManager::dockPresetBar()
{
    auto* parent = getParentComponent();
    if (dock != nullptr || parent == nullptr)
        return;
    auto* placeholder = new juce::Component ("presetBarDock");
    placeholder->setInterceptsMouseClicks (false, false);
    placeholder->setBounds (getBounds());
    parent->addChildComponent (placeholder);
    placeholder->addComponentListener (this);
    dock = placeholder;
    dropRelativeBounds (*this);
    setComponentID ("presetManagerPanel");

    auto* tab = new SxExpandTabButton ("presetExpandTab");
    tab->setWantsKeyboardFocus (true);
    tab->addListener (this);
    parent->addAndMakeVisible (tab);
    expandTab = tab;
    if (presetStrip != nullptr)
    {
        tab->setTooltip ("Show more presets");
        if (expanded || isTimerRunning (360))
            collapseWithoutAnimation();
    }
    positionOverDock();
}

// Lifts the tab over its siblings without taking the keyboard focus. This is skipped while the bar
// is raised, as setExpanded has then already put the tab on top.
void PresetManager::hideExpandTab()
{
    if (! raised)
        if (auto* tab = expandTab.get())
            tab->toFront (false);
}

void PresetManager::collapseWithoutAnimation()
{
    if (auto* tab = getExpandTab())
    {
        tab->showsMore = true;
        tab->setTooltip ("Show more presets");
        tab->repaint();
    }
    if (expanded || isTimerRunning (360))
    {
        // finishExpandAnimation reads this flag to choose the end state, so it has to be false
        // before that call. Timer 360 is stopped first so that it does not keep running after the
        // end state is set.
        expanded = false;
        expansionStart = expansion;
        animationDurationMs = 150.0;
        stopTimer (360);
        finishExpandAnimation();
    }
}

void PresetManager::collapseOnOutsideClick (juce::Component* component)
{
    // Clicks on the bar, on its children or on a call-out box leave the bar as it is.
    if (dock == nullptr || ! (expanded || raised) || component == nullptr || component == this || isParentOf (component)
        || dynamic_cast<juce::CallOutBox*> (component) != nullptr)
        return;
    if (auto* tab = getExpandTab())
    {
        tab->showsMore = true;
        tab->setTooltip ("Show more presets");
        tab->repaint();
    }
    expanded = false;
    stopTimer (360);
    expansion = 0.0f;
    positionOverDock();
    restoreStackingOrder();
    // Unlike finishExpandAnimation, this path does not call setTiledMode, so the strip is still in
    // grid mode when the method returns; timer 361 is armed for 1 ms instead.
    startTimer (361, 1);
    if (hasPendingPreset())
        startTimer (362, 30);
}

void PresetManager::setExpanded (bool expand, bool animate)
{
    if (dock == nullptr || presetStrip == nullptr)
        return;
    if (auto* tab = getExpandTab())
    {
        tab->showsMore = ! expand;
        tab->setTooltip (expand ? "Show fewer presets" : "Show more presets");
        tab->repaint();
    }
    // A repeated request leaves a running animation alone. The exception is a request without
    // animation while timer 360 still runs: it falls through and jumps to the end state at once.
    // The tab is updated before this test, so its tooltip fits the request in either case.
    if (expand == expanded && (animate || ! isTimerRunning (360)))
        return;
    expanded = expand;
    if (expand)
    {
        // Grid mode has to come before the bar grows: entering it records stripHeight, from which
        // maxExpandedHeight computes the target height.
        if (! tiledMode)
            setTiledMode (true);
        if (! raised && getParentComponent() != nullptr)
        {
            // Both neighbours are noted before toFront changes the order, since
            // restoreStackingOrder finds the old places by them. Bar and tab skip each other
            // because both are about to move and neither can mark the other's place.
            belowBar = nearestSiblingBelow (*this, expandTab.get());
            if (auto* tab = expandTab.get())
                belowTab = nearestSiblingBelow (*tab, this);
            toFront (false);
            if (auto* tab = expandTab.get())
                tab->toFront (false);
            raised = true;
        }
    }
    // Starting from the current expansion lets a change of direction halfway continue from there:
    // a bar caught at 0.4 while opening closes from 0.4, not from 1.
    expansionStart = expansion;
    animationStartMs = juce::Time::getMillisecondCounterHiRes();
    animationDurationMs = expand ? 200.0 : 150.0;
    if (animate)
        startTimer (360, 16);
    else
    {
        stopTimer (360);
        finishExpandAnimation();
    }
}

void PresetManager::finishExpandAnimation()
{
    expansion = expanded ? 1.0f : 0.0f;
    // With expansion at 0 the bar gets exactly the dock's bounds, so it is already back at its
    // collapsed size when setTiledMode lays out the row and the strip again.
    positionOverDock();
    if (! expanded)
    {
        if (tiledMode)
            setTiledMode (false);
        restoreStackingOrder();
        if (hasPendingPreset())
            startTimer (362, 30);
    }
}

// The bottom edge stays fixed and the bar grows upward. With a dock at y 600, 100 high, a full
// height of 400 and expansion 0.5, f is 150: the bar goes to y 450 with height 250 and still ends
// at 700.
void PresetManager::positionOverDock()
{
    auto* d = dock.get();
    if (d == nullptr)
        return;
    const auto b = d->getBounds();
    const int H = maxExpandedHeight();
    const int f = juce::roundToInt ((float) (H - b.getHeight()) * expansion);
    setBounds (b.getX(), b.getY() - f, b.getWidth(), b.getHeight() + f);
    if (auto* tab = expandTab.get())
    {
        tab->setBounds (getX() + getWidth() / 2 - 30, getY() - 14, 60, 14);
        auto* parent = getParentComponent();
        // The tab is a sibling of the bar and not its child, so it has to be hidden separately
        // when the dock lies below the parent's bottom edge.
        tab->setVisible (parent != nullptr && b.getY() < parent->getHeight());
    }
}

int PresetManager::maxExpandedHeight()
{
    auto* d = dock.get();
    if (d == nullptr || presetStrip == nullptr)
        return getHeight();
    // The 14 pixels keep room for the tab, which sits on top of the bar. The view's y is used only
    // if it has the same parent as the bar, as the two coordinates could not be compared
    // otherwise.
    int top = 14;
    juce::Component* view = canvasView != nullptr ? canvasView : (owner != nullptr ? owner->getCanvasView() : nullptr);
    if (view != nullptr && view->getParentComponent() == getParentComponent())
        top = view->getY() + 14;
    const int available = d->getY() + d->getHeight() - top;
    const int header = (insidePanel != nullptr ? insidePanel->getY() : 0) + tiledRowCount() * kRowHeight;
    const int cell = PresetImageList::gridRowHeight (stripHeight);
    // Whole grid rows only, from one to four. With 300 available, a header of 60 and cells of 100,
    // (300 - 60 - 9) / 100 gives 2 rows and a height of 269; with 500 available it gives 4 rows
    // and 469.
    const int rows = juce::jlimit (1, 4, (available - header - 9) / juce::jmax (cell, 1));
    const int H = header + cell * rows + 9;
    // The result is at least the dock's height, even when less than that is available; the inner
    // jmax keeps the upper limit from falling below the lower one.
    return juce::jlimit (d->getHeight(), juce::jmax (d->getHeight(), available), H);
}

void PresetManager::setTiledMode (bool on)
{
    if (presetStrip == nullptr)
        return;
    // The strip's normal place is saved only on the way in. Saving it again in grid mode would
    // store the grid's bounds, and layoutPresetStrip could not restore the single row.
    if (on && ! tiledMode)
    {
        stripTop = presetStrip->getY();
        stripHeight = presetStrip->getHeight();
    }
    const bool leaving = ! on && tiledMode;
    tiledMode = on;
    presetStrip->gridMode = on;
    presetStrip->gridCellSize = stripHeight;
    presetStrip->setOpaque (! on);
    relayoutSegments();
    if (leaving && segmentScroller != nullptr && segmentContent != nullptr && styleSegments != nullptr)
    {
        const int index = juce::jmax (0, styleSegments->getSelectedIndex());
        const int viewWidth = segmentScroller->getViewWidth();
        // Centres the selected segment in the view, within the scroll range. An offset of 900, a
        // width of 150 and a view of 500 give 725, which becomes 700 if the content is 1200 wide.
        const int x = juce::jlimit (0, juce::jmax (segmentContent->getWidth() - viewWidth, 0),
                                    styleSegments->segmentOffset (index) + styleSegments->segmentWidth (index) / 2 - viewWidth / 2);
        segmentScroller->setViewPosition (x, 0);
        updateArrowButtons();
    }
    layoutPresetStrip();
    presetStrip->rebuild();
    presetStrip->showSelectedPreset();
    repaint();
}

int PresetManager::tiledRowCount()
{
    if (styleSegments == nullptr || segmentRow == nullptr || ! segmentRow->isVisible() || styleSegments->getNumSegments() == 0)
        return 1;
    const int count = styleSegments->getNumSegments();
    // A column is at least 150 wide, or as wide as the widest segment. A row of 800 holds 5 such
    // columns, so 12 segments need (12 + 4) / 5 = 3 rows. If not even one column fits, each
    // segment gets its own row.
    const int columns = juce::jmax (segmentRow->getWidth(), 60) / juce::jmax (styleSegments->widestSegment(), 150);
    if (columns == 0)
        return count;
    const int perRow = juce::jmin (columns, count);
    return (count + perRow - 1) / perRow;
}

void PresetManager::layoutSegmentsTiled()
{
    if (segmentRow == nullptr || styleSegments == nullptr || segmentScroller == nullptr || segmentContent == nullptr)
        return;
    const int r = tiledRowCount();
    const int H = kRowHeight * r;
    dropRelativeBounds (*segmentRow);
    segmentRow->setSize (segmentRow->getWidth(), H);
    const int W = juce::jmax (segmentRow->getWidth(), 1);
    const int count = styleSegments->getNumSegments();
    // The columns are recomputed from the row count to fill the rows evenly: 12 segments in 3 rows
    // use 4 columns, even where 5 would fit.
    const int c = juce::jmax ((count + r - 1) / juce::jmax (r, 1), 1);
    for (int i = 0; i < count; ++i)
    {
        const int col = i % c, row = i / c;
        const int x = W * col / c;
        // Each width is the difference of two rounded edges, so neighbours meet without gaps. For
        // W = 802 and 4 columns the edges are 0, 200, 401, 601 and 802.
        const int width = W * (col + 1) / c - x;
        auto* segment = styleSegments->getSegment (i);
        segment->setBounds (x, kRowHeight * row, width, kRowHeight);
        for (auto* label : segment->getChildren())
        {
            label->setSize (width, 23);
            label->setCentrePosition (width / 2, 14);
        }
    }
    // All the nested holders get the same size, which leaves nothing to scroll.
    for (juce::Component* c2 : { static_cast<juce::Component*> (segmentScroller), segmentContent,
                                 static_cast<juce::Component*> (styleSegments), styleSegments->getContainer() })
        if (c2 != nullptr)
        {
            dropRelativeBounds (*c2);
            c2->setBounds (0, 0, W, H);
        }
    segmentScroller->setViewPosition (0, 0);
    if (tabBarBackground != nullptr && tabBarBackground->getHeight() != H)
        setRelativeBounds (*tabBarBackground, "0, 0, left + parent.width, top + " + juce::String (H));
    updateArrowButtons();
}

void PresetManager::layoutPresetStrip()
{
    if (presetStrip == nullptr)
        return;
    if (tiledMode)
    {
        const int header = tiledRowCount() * kRowHeight;
        const int top = insidePanel != nullptr ? insidePanel->getY() : 0;
        // The strip gets the height of the fully expanded bar, not the current one, so its layout
        // does not depend on how far the animation has come.
        const int H = maxExpandedHeight();
        setRelativeBounds (*presetStrip, "0, " + juce::String (header) + ", left + parent.width, top + "
                                             + juce::String (juce::jmax (stripHeight, H - top - header)));
    }
    else
        setRelativeBounds (*presetStrip, "0, " + juce::String (stripTop) + ", left + parent.width, top + " + juce::String (stripHeight));
}

juce::Component* PresetManager::nearestSiblingBelow (juce::Component& c, juce::Component* skip) const
{
    auto* parent = c.getParentComponent();
    if (parent == nullptr)
        return nullptr;
    // Children are ordered from back to front, so a smaller index lies further behind. Null means
    // that nothing except possibly `skip` lies below.
    for (int i = parent->getIndexOfChildComponent (&c); --i >= 0;)
    {
        auto* sibling = parent->getChildComponent (i);
        if (sibling != skip)
            return sibling;
    }
    return nullptr;
}

void PresetManager::placeAbove (juce::Component& c, juce::Component* below, juce::Component* skip)
{
    auto* parent = c.getParentComponent();
    if (parent == nullptr)
        return;
    // Without a usable neighbour the component goes to the very back, which matches the null that
    // nearestSiblingBelow returns for the lowest one.
    if (below == nullptr || below->getParentComponent() != parent)
    {
        c.toBack();
        return;
    }
    for (int i = parent->getIndexOfChildComponent (below) + 1; i < parent->getNumChildComponents(); ++i)
    {
        auto* sibling = parent->getChildComponent (i);
        // Bar and tab are passed over as reference points because they may still be in their
        // raised places.
        if (sibling != &c && sibling != skip && sibling != expandTab.get() && sibling != this)
        {
            c.toBehind (sibling);
            return;
        }
    }
    c.toFront (false);
}

void PresetManager::restoreStackingOrder()
{
    if (! raised)
        return;
    raised = false;
    // Example, back to front: A, bar, tab, B becomes A, B, bar, tab when raised, with A noted for
    // both. The bar goes behind B first, then the tab does too, which gives A, bar, tab, B again.
    placeAbove (*this, belowBar.get(), expandTab.get());
    if (auto* tab = expandTab.get())
        placeAbove (*tab, belowTab.get(), this);
}
