/*
 * Nests a scroller, an inner component and a layout controller, and passes the row calls on to
 * that controller. Adding a row also records it in updateList, which update() walks later. Sizes
 * start from the controller: it measures contentHeight, and fitContent then derives the bounds of
 * the inner component and of the controller itself. setupRows builds the nest, so it has to run
 * before rows are added; the constructor sees to that. relayout applies the queued visibility
 * wishes and then either fits the column at once or lets it shrink slowly.
 */
#include "widgets/layout/SxLayoutComponent.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/scroll/SxScroller.h"

#include <algorithm>

SxLayoutComponent::SxLayoutComponent (int fullWidthFlag, int styleFlag)
    : SxComponent (juce::String()), fullWidth (fullWidthFlag != 0), style (styleFlag)
{
    // During construction a virtual call stays within this class, so an override of setupRows in a
    // derived class is not reached from here.
    setupRows (10, 10);
}

// A null component, or one without an update face, fails the cast and is left out.
void SxLayoutComponent::registerForUpdate (juce::Component* component)
{
    if (auto* updatable = dynamic_cast<SxUpdateComponent*> (component))
        updateList.push_back (updatable);
}

void SxLayoutComponent::setupRows (int rowSpacing, int topMargin)
{
    if (scroller != nullptr)
    {
        // The animator may still be moving the inner component and the controller, so it has to
        // let go of them before they are deleted.
        animator.cancelAllAnimations (false);
        removeChildComponent (scroller);
        delete scroller;   // deletes the inner component with the controller and the rows
    }
    scroller = nullptr;
    inner = nullptr;
    controller = nullptr;
    // The entries are bare pointers to rows that went with the old scroller, so they must not
    // survive it.
    updateList.clear();

    scroller = new SxScroller ("SxLayoutComponentScroller");
    scroller->addMouseListener (this, true);
    scroller->setInterceptsMouseClicks (true, true);
    juce::Component::addAndMakeVisible (scroller, -1);
    setRelativeBounds (*scroller, "0, 0, left + parent.width, top +parent.height");

    scroller->horizontalDrag = false;
    if (style == 0)
    {
        scroller->setScrollBarsShown (false, false);
        scroller->dragEnabled = false;
    }
    else
    {
        scroller->setScrollBarsShown (true, false);
        scroller->setScrollBarThickness (10);
    }

    inner = new SxComponent ("SxLayoutComponentScrollerInsideComponent");
    scroller->setViewedComponent (inner, true);
    // Presses on a row land on components nested in the inner one; listening there passes them to
    // the scroller as well.
    inner->addMouseListener (scroller, true);

    controller = new SxLayoutController (rowSpacing);
    controller->topMargin = topMargin;
    inner->addAndMakeVisible (controller, -1);

    measureAndFit();
}

void SxLayoutComponent::fitContent()
{
    if (scroller == nullptr)
        return;
    // The expressions go first, as they would compete with the explicit sizes. With a scroller 400
    // wide and a contentHeight of 110, the height is 115; when inset, the inner component is 392
    // wide and the controller 379 at x 5, which leaves 8 on its right.
    dropRelativeBounds (*inner);
    dropRelativeBounds (*controller);
    const int h = controller->contentHeight + 5;
    if (fullWidth)
    {
        inner->setSize (scroller->getWidth(), h);
        controller->setBounds (0, 0, inner->getWidth(), inner->getHeight());
    }
    else
    {
        inner->setSize (scroller->getWidth() - 8, h);
        controller->setBounds (5, 0, inner->getWidth() - 13, inner->getHeight());
    }
}

void SxLayoutComponent::measureAndFit()
{
    controller->computeHeight (true);
    fitContent();
}

void SxLayoutComponent::layoutNow()
{
    controller->layoutNow();
    measureAndFit();
}

void SxLayoutComponent::relayout (int durationMs, bool forceLayout)
{
    // Jumps a running shrink to its end, so that the height compared below is the final one and
    // not one caught midway.
    animator.cancelAllAnimations (true);
    controller->applyPendingVisibility (durationMs, forceLayout);
    if (scroller == nullptr)
        return;

    controller->computeHeight (true);
    dropRelativeBounds (*inner);
    dropRelativeBounds (*controller);
    const int content = controller->contentHeight + 5;

    // A growing column gets its height at once, so that rows moving down are not cut off, for
    // instance from 115 to 170. Going back from 170 to 115 with a duration of 300 takes 700 ms.
    if (inner->getHeight() < content || durationMs == 0)
    {
        measureAndFit();
        return;
    }

    const int innerWidth = fullWidth ? scroller->getWidth() : scroller->getWidth() - 8;
    // The width changes at once; the old height is kept as the start of the animation.
    inner->setSize (innerWidth, inner->getHeight());
    if (fullWidth)
        controller->setBounds (0, controller->getY(), inner->getWidth(), inner->getHeight());
    else
        controller->setBounds (5, controller->getY(), inner->getWidth() - 13, inner->getHeight());

    const int total = durationMs + 400;
    const auto innerTarget = inner->getBounds().withHeight (content);
    const auto controllerTarget = controller->getBounds().withHeight (content);
    if (total <= 5)
    {
        inner->setBounds (innerTarget);
        controller->setBounds (controllerTarget);
        return;
    }
    animator.animateComponent (inner, innerTarget, 1.0f, total, false, 0.5, 0.5, 9);
    animator.animateComponent (controller, controllerTarget, 1.0f, total, false, 0.5, 0.5, 9);
}

//==============================================================================
void SxLayoutComponent::addRow (juce::Component* component, bool keep)
{
    registerForUpdate (component);
    controller->addRow (component, keep);
}

void SxLayoutComponent::removeRow (juce::Component* component)
{
    if (auto* updatable = dynamic_cast<SxUpdateComponent*> (component))
        updateList.erase (std::remove (updateList.begin(), updateList.end(), updatable), updateList.end());
    controller->removeRow (component);
}

void SxLayoutComponent::addSxRow (SxComponent* component, bool keep)
{
    if (component == nullptr)
        return;
    updateList.push_back (component);
    controller->addFullWidthRow (component, keep);
}

void SxLayoutComponent::addRowPair (juce::Component* left, juce::Component* right, bool keep)
{
    // The two controls are registered themselves, because the combined row is created inside the
    // controller and does not pass through here.
    registerForUpdate (left);
    registerForUpdate (right);
    controller->addPairRow (left, right, keep);
}

void SxLayoutComponent::insertRowAfter (juce::Component* row, juce::Component* anchor, bool keep)
{
    registerForUpdate (row);
    controller->insertRowAfter (row, anchor, keep);
}

void SxLayoutComponent::insertRowBefore (juce::Component* row, juce::Component* anchor, bool keep)
{
    registerForUpdate (row);
    controller->insertRowBefore (row, anchor, keep);
}

void SxLayoutComponent::insertRowFirst (juce::Component* row, bool keep)
{
    registerForUpdate (row);
    controller->insertRowAtTop (row, keep);
}

void SxLayoutComponent::clearRows()                                         { controller->clearRows(); }
void SxLayoutComponent::setSpaceAbove (juce::Component* row, int pixels)   { controller->setSpaceBefore (row, pixels); }
void SxLayoutComponent::setSpaceBelow (juce::Component* row, int pixels)   { controller->setSpaceAfter (row, pixels); }

void SxLayoutComponent::sxAddAndMakeVisible (juce::Component* child, int zOrder)
{
    registerForUpdate (child);
    SxComponent::sxAddAndMakeVisible (child, zOrder);
}

// A component registered twice is updated twice. The pointers are not checked, so a row deleted
// elsewhere has to leave the list through removeRow first.
void SxLayoutComponent::update()
{
    // An entry's update may not change the list; copy it so that one that does is harmless.
    const auto entries = updateList;
    for (auto* entry : entries)
        entry->update();
}
