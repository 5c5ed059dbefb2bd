/*
 * Stacks rows by walking one ordered list with a running y, and turns queued show and hide wishes
 * into a timed transition. setItemShown only queues; applyPendingVisibility sorts the wishes into
 * appearing and disappearing and starts a chain of one-shot timers. With something appearing the
 * chain is move rows, fade in, clean up; otherwise it is close up, clean up. layoutRows consults
 * those two lists because a component's own state lags behind the wish during a transition.
 * layoutNow stands apart from the chain and places the rows from their heights and alpha.
 */
#include "widgets/layout/SxLayoutController.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/sliders/SxSlider.h"

#include <algorithm>

namespace
{
    // An id added here also belongs in the stop lists of the destructor and of
    // applyPendingVisibility, or its step could run into a later transition.
    enum Timers { unusedTimer = 100, moveRowsTimer = 105, fadeInTimer = 106, closeUpTimer = 110, cleanUpTimer = 120 };

    // Replaces every %d in the text with the same value, so a text that needs two different
    // numbers has to be filled in two passes.
    juce::String fill (juce::String text, int value)
    {
        return text.replace ("%d", juce::String (value));
    }
}

SxLayoutController::SxLayoutController (int gap)
    : rowGap (gap)
{
}

SxLayoutController::~SxLayoutController()
{
    // Timers and animations both reach the rows, so they end before the children are deleted.
    for (int id : { unusedTimer, moveRowsTimer, fadeInTimer, closeUpTimer, cleanUpTimer })
        stopTimer (id);
    animator.cancelAllAnimations (true);
    SxComponent::deleteOwnedChildren (*this);
}

//==============================================================================
bool SxLayoutController::contains (const std::vector<juce::Component*>& list, juce::Component* c)
{
    return std::find (list.begin(), list.end(), c) != list.end();
}

bool SxLayoutController::keepsOwnLayout (juce::Component* row) const
{
    auto it = keepOwnLayout.find (row);
    return it != keepOwnLayout.end() && it->second;
}

// An index past the end is clamped to an append. The keep flag is stored per component, so adding
// the same component again overwrites its earlier flag.
void SxLayoutController::insertAt (size_t index, juce::Component* component, bool keep)
{
    if (component == nullptr)
        return;
    rows.insert (rows.begin() + (std::ptrdiff_t) juce::jmin (index, rows.size()), component);
    keepOwnLayout[component] = keep;
    if (component->getParentComponent() != this)
        addChildComponent (component);   // owned from now on; laid out and shown by layoutNow
}

void SxLayoutController::addItem (juce::Component* component)                     { insertAt (rows.size(), component, false); }
void SxLayoutController::addRow (juce::Component* component, bool keep)           { insertAt (rows.size(), component, keep); }
void SxLayoutController::insertRowAtTop (juce::Component* component, bool keep)   { insertAt (0, component, keep); }

void SxLayoutController::removeRow (juce::Component* component)
{
    rows.erase (std::remove (rows.begin(), rows.end(), component), rows.end());
}

// The width set here is provisional, as a layout sets it again. Because the expression is dropped,
// even a row with the keep flag is laid out at full width unless it gets a new expression before
// then.
void SxLayoutController::addFullWidthRow (juce::Component* component, bool keep)
{
    if (component == nullptr)
        return;
    dropRelativeBounds (*component);
    const int h = component->getHeight() == 0 ? 45 : component->getHeight();
    component->setSize (getWidth(), h);
    addRow (component, keep);
}

// Both controls must be non-null, as their heights are read at once. In a row 400 wide the left
// one spans 0 to 195 and the right one 205 to 400; heights of 30 and 45 give a row 45 high.
void SxLayoutController::addPairRow (juce::Component* left, juce::Component* right, bool keep)
{
    auto* row = new SxLayoutControllerCombinedComponent();
    row->setSize (253, juce::jmax (left->getHeight(), right->getHeight()));
    row->addAndMakeVisible (left);
    row->addAndMakeVisible (right);
    setRelativeBounds (*left, fill ("0, 0, left + (parent.width/2) - 5, top + %d", left->getHeight()));
    setRelativeBounds (*right, fill ("(parent.width/2) + 5, 0, left + parent.width - left, top + %d", right->getHeight()));
    addRow (row, keep);
}

void SxLayoutController::addTripleRow (juce::Component* a, juce::Component* b, juce::Component* c, bool keep)
{
    auto* row = new SxLayoutControllerCombinedComponent();
    row->setSize (253, juce::jmax (a->getHeight(), b->getHeight(), c->getHeight()));
    for (auto* part : { a, b, c })
        row->addAndMakeVisible (part);
    // In a row 300 wide the three span 0 to 105, 105 to 200 and 200 to 300, each from y 10 to 44.
    setRelativeBounds (*a, "0, 10, left + parent.width - (parent.width / 3 * 2) + 5, top + 34");
    setRelativeBounds (*b, "(parent.width / 3) + 5, 10, parent.width / 3 * 2, top + 34");
    setRelativeBounds (*c, "parent.width / 3 * 2, 10, parent.width, top + 34");
    addRow (row, keep);
}

void SxLayoutController::insertRowAfter (juce::Component* component, juce::Component* existing, bool keep)
{
    auto it = std::find (rows.begin(), rows.end(), existing);
    insertAt (it == rows.end() ? rows.size() : (size_t) (it - rows.begin()) + 1, component, keep);
}

void SxLayoutController::insertRowBefore (juce::Component* component, juce::Component* existing, bool keep)
{
    auto it = std::find (rows.begin(), rows.end(), existing);
    if (it == rows.end())
        insertAt (rows.size(), component, keep);
    else
    {
        const size_t i = (size_t) (it - rows.begin());
        insertAt (i >= 2 ? i : 0, component, keep);
    }
}

// The keepOwnLayout entries stay, which does no harm to a later add, since insertAt writes the
// flag anew.
void SxLayoutController::clearRows()
{
    rows.clear();
    spaceBefore.clear();
    spaceAfter.clear();
}

void SxLayoutController::setSpaceBefore (juce::Component* component, int pixels)   { spaceBefore[component] = pixels; }
void SxLayoutController::setSpaceAfter (juce::Component* component, int pixels)    { spaceAfter[component] = pixels; }

// Only the rows' own names are compared, so a control inside a pair or triple row is not found.
juce::Component* SxLayoutController::findRow (const juce::String& name)
{
    for (auto* row : rows)
        if (row->getName() == name)
            return row;
    return nullptr;
}

SxSlider* SxLayoutController::findSlider (const juce::String& name)
{
    for (auto* row : rows)
        if (row->getName() == name)
            if (auto* slider = dynamic_cast<SxSlider*> (row))
                return slider;
    return nullptr;
}

//==============================================================================
int SxLayoutController::rowHeight (juce::Component* row)
{
    // Measuring a nested column that has rows also lays it out, so computing the height here is
    // not a read-only step for it.
    if (auto* nested = dynamic_cast<SxLayoutComponent*> (row))
    {
        if (nested->controller != nullptr && ! nested->controller->rows.empty())
        {
            nested->layoutNow();
            return nested->controller->contentHeight;
        }
        return row->getHeight();
    }
    if (auto* nestedController = dynamic_cast<SxLayoutController*> (row))
    {
        nestedController->computeHeight (true);
        return nestedController->contentHeight;
    }
    return row->getHeight();
}

void SxLayoutController::computeHeight (bool skipBeingHidden)
{
    int h = topMargin;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto* row = rows[i];
        if (skipBeingHidden && isBeingHidden (row))
            continue;
        // Reading the maps with [] creates an entry of 0 for a row without spacing. Two rows 45
        // high with a margin and a gap of 10 give 10 + 45 + 10 + 45 = 110.
        h += spaceBefore[row] + rowHeight (row);
        if (i + 1 < rows.size())
            h += spaceAfter[row] + rowGap;
    }
    contentHeight = h;
}

void SxLayoutController::layoutNow()
{
    // Detaching everything and adding the rows again makes the child order follow the row order. A
    // component no longer in the list stays detached, so from then on it is not deleted with the
    // controller.
    removeAllChildren();
    contentHeight = 0;
    // The total is replaced at the end of this method; what lasts is the layout of nested columns
    // done while measuring.
    computeHeight (true);

    int y = topMargin;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto* row = rows[i];
        const int before = y;
        addAndMakeVisible (row);
        const int top = y + spaceBefore[row];
        row->setTopLeftPosition (0, top);

        const juce::String expression = getRelativeBoundsExpression (*row);
        if (! keepsOwnLayout (row) || expression.isEmpty())
        {
            dropRelativeBounds (*row);
            if (row->getHeight() == 0)
                row->setSize (row->getWidth(), 45);
            // The second %d is appended after the first pass, so that the top does not fill both
            // places. A top of 65 and a height of 45 give "0, 65, left + parent.width, top + 45".
            setRelativeBounds (*row, fill (fill ("0, %d, left + parent.width, top + ", top) + "%d", row->getHeight()));
        }
        else
        {
            auto parts = juce::StringArray::fromTokens (expression, ",", {});
            if (parts.size() == 4)
            {
                for (auto& part : parts)
                    part = fill (part, row->getHeight());
                // Only the second part, the top, is replaced; left, right and bottom keep the
                // row's own terms. An expression without exactly four parts is left as it was.
                setRelativeBounds (*row, parts[0] + ", " + juce::String (top) + ", " + parts[2] + ", " + parts[3]);
            }
        }

        y = top + row->getHeight();
        if (i + 1 < rows.size())
            y += spaceAfter[row] + rowGap;
        // Takes back the row's height, spacing and gap, so the next row starts where this one did:
        // with y at 65 before a transparent row, it is 65 again after it.
        if (row->getAlpha() == 0.0f)
            y = before;
    }
    contentHeight = y;
}

void SxLayoutController::layoutRows (int durationMs, int easingType)
{
    contentHeight = 0;
    computeHeight (true);
    int y = topMargin;

    for (auto* row : rows)
    {
        if (dynamic_cast<SxLayoutControllerCombinedComponent*> (row) != nullptr)
        {
            // Wishes may concern the controls inside a combined row. One disappearing child is
            // enough to give up the row's place, unless another child is appearing.
            const bool keeps = (::Component::hasShownChild (*row) && ! ::Component::containsAnyChild (*row, disappearing))
                               || ::Component::containsAnyChild (*row, appearing);
            if (! keeps)
                continue;
        }
        // An appearing row is still at alpha 0 and a disappearing one may still be visible, so the
        // lists decide before the state does. With three rows 45 high, margin and gap 10, and the
        // second disappearing, the third goes to y 65 instead of 120.
        const bool takesSpace = contains (appearing, row) || (::Component::isShown (*row) && ! contains (disappearing, row));
        if (! takesSpace)
            continue;

        const int top = y + spaceBefore[row];
        juce::Rectangle<int> target;
        if (! keepsOwnLayout (row) || getRelativeBoundsExpression (*row).isEmpty())
        {
            // An expression left in place would compete with the bounds set or animated below.
            dropRelativeBounds (*row);
            if (row->getHeight() == 0)
                row->setSize (row->getWidth(), 45);
            target = { 0, top, getWidth(), row->getHeight() };
        }
        else
        {
            target = { row->getX(), top, row->getWidth(), row->getHeight() };
        }

        if (durationMs <= 5)
            row->setBounds (target);
        else
            animator.animateComponent (row, target, row->getAlpha(), durationMs, false, 0.5, 0.5, easingType);

        // Unlike computeHeight, this adds the space and gap after the last row too: two rows 45
        // high with margin and gap 10 end at 120, not 110.
        y = top + target.getHeight() + spaceAfter[row] + rowGap;
    }
    contentHeight = y;
}

bool SxLayoutController::isBeingHidden (juce::Component* component) const
{
    return contains (hiding, component);
}

//==============================================================================
void SxLayoutController::setItemShown (juce::Component* component, bool shown)
{
    if (component == nullptr)
        return;
    auto request = std::make_unique<SxLayoutVisibilityRequest>();
    request->component = component;
    request->shown = shown;
    // Entered even if the component is already hidden, so that computeHeight can leave the row out
    // before the transition starts.
    if (! shown && ! contains (hiding, component))
        hiding.push_back (component);
    if (needsVisibilityChange (*request))
        pending.push_back (std::move (request));
}

void SxLayoutController::applyPendingVisibility (int d, bool forceLayout)
{
    // From 300 ms up, the next step starts 250 ms before the current animation ends, so the two
    // overlap: 400 gives 150, while 200 stays 200.
    const int p = d < 300 ? d : d - 250;
    for (int id : { unusedTimer, moveRowsTimer, fadeInTimer, closeUpTimer, cleanUpTimer })
        stopTimer (id);
    animationDuration = d;

    // Wishes of an interrupted transition are still pending, because only its clean-up step
    // empties the list; they are then taken up again below together with the new ones.
    if (pending.empty())
    {
        if (forceLayout)
            startTimer (closeUpTimer, juce::jmax (1, p));
        return;
    }

    appearing.clear();
    disappearing.clear();
    for (auto& request : pending)
    {
        auto* c = request->component;
        // The state is checked again, as it may have changed since the wish was queued; a wish
        // already met enters neither list.
        if (request->shown && ! ::Component::isShown (*c))
        {
            appearing.push_back (c);
            c->setAlpha (0.0f);
            c->setVisible (true);   // still not shown at alpha 0; fades in later
        }
        else if (! request->shown && ::Component::isShown (*c))
        {
            disappearing.push_back (c);
        }
    }

    if (d <= 5)
    {
        for (auto& request : pending)
        {
            request->component->setAlpha (request->shown ? 1.0f : 0.0f);
            if (request->shown)
                request->component->setVisible (true);
        }
        // Has to come before the lists are cleared, since layoutRows reads appearing and
        // disappearing.
        layoutRows (0, 9);
        // The transition is over at once: forget it, as its last timer step would.
        clearPendingVisibility();
        appearing.clear();
        disappearing.clear();
        return;
    }

    if (! disappearing.empty())
        fadeOutHiddenItems (d);

    // With d at 400 and both kinds present, the fade-out starts now, the rows move after 350 ms
    // and the new ones fade in 150 ms later. With nothing appearing, the rows close up after 155
    // ms, while the fade-out is still running.
    if (! appearing.empty())
        startTimer (moveRowsTimer, disappearing.empty() ? 1 : juce::jmax (1, d - 50));
    else
        startTimer (closeUpTimer, p + 5);
}

void SxLayoutController::timerCallback (int timerID)
{
    // Timers repeat until stopped, and each step here must run once.
    stopTimer (timerID);
    const int p = animationDuration < 300 ? animationDuration : animationDuration - 250;
    switch (timerID)
    {
        case moveRowsTimer:
            layoutRows (animationDuration, 10);
            startTimer (fadeInTimer, juce::jmax (1, p));
            break;
        case fadeInTimer:
            fadeInShownItems (animationDuration);
            startTimer (cleanUpTimer, juce::jmax (1, p));
            break;
        case closeUpTimer:
            layoutRows (animationDuration, 9);
            startTimer (cleanUpTimer, juce::jmax (1, p));
            break;
        case cleanUpTimer:
            clearPendingVisibility();
            break;
        default:
            break;
    }
}

void SxLayoutController::finishAnimations()
{
    animationDuration = 0;
    // Read before the timers are stopped, because a running timer shows which step has not been
    // carried out yet.
    const bool moving = isTimerRunning (moveRowsTimer), fading = isTimerRunning (fadeInTimer),
               closing = isTimerRunning (closeUpTimer);
    animator.cancelAllAnimations (true);
    for (int id : { unusedTimer, moveRowsTimer, fadeInTimer, closeUpTimer })
        stopTimer (id);

    if (moving)
        layoutRows (0, 10);
    // In both cases the fade-in has not begun, so there is no animation whose end would bring the
    // alpha to 1.
    if (moving || fading)
        for (auto& request : pending)
            if (request->shown)
                request->component->setAlpha (1.0f);
    if (closing)
        layoutRows (0, 9);
    animator.cancelAllAnimations (true);
}

// Both lists go together: a component left in hiding would stay out of computeHeight (true) even
// after being shown again.
void SxLayoutController::clearPendingVisibility()
{
    pending.clear();
    hiding.clear();
}

// layoutRows passes over disappearing rows, so they fade where they stand while the others move.
void SxLayoutController::fadeOutHiddenItems (int durationMs)
{
    for (auto& request : pending)
        if (! request->shown)
            animator.fadeOut (request->component, durationMs);
}

// By now the components are visible at alpha 0 and layoutRows has set aside their room.
void SxLayoutController::fadeInShownItems (int durationMs)
{
    for (auto& request : pending)
    {
        if (! request->shown)
            continue;
        if (durationMs <= 0)
            request->component->setAlpha (1.0f);
        else
            animator.fadeIn (request->component, durationMs);
    }
}
