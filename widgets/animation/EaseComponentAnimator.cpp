/*
 * Moves, resizes and fades components by giving each listed task the milliseconds that passed
 * since the last timer tick. startTask finds or makes the component's task, resets it and starts
 * the timer; processTick then runs slices until a task reports that it is finished, and drops it.
 * A task changes either the component itself or a snapshot proxy while the component is hidden,
 * and unless cancelled it ends in moveToFinalDestination. Setting bounds can reach listeners that
 * start or cancel animations, so tasks dropped during a tick are parked in retired until the tick
 * ends.
 */
#include "widgets/animation/EaseComponentAnimator.h"

#include "widgets/animation/Easing.h"
#include "widgets/base/SxComponent.h"

#include <algorithm>
#include <cmath>

//==============================================================================
EaseComponentAnimatorAnimationTask::ProxyComponent::ProxyComponent (juce::Component& c)
    : image (c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f))
{
    // The task owns the proxy: a toolkit parent must not delete it with its children.
    SxComponent::setOwnedElsewhere (*this);

    setBounds (c.getBounds());
    setTransform (c.getTransform());
    setAlpha (c.getAlpha());
    setInterceptsMouseClicks (false, false);

    // The proxy goes into the same parent, or becomes a desktop window of its own, so that the
    // copied bounds mean the same there. With neither, it has no place to be drawn.
    if (auto* parent = c.getParentComponent())
        parent->addAndMakeVisible (this, -1);
    else if (c.isOnDesktop() && c.getPeer() != nullptr)
        addToDesktop (c.getPeer()->getStyleFlags() | juce::ComponentPeer::windowIgnoresKeyPresses);

    setVisible (true);
    // It was added at the front, so it is moved to the component's own place in the stacking
    // order.
    toBehind (&c);
}

void EaseComponentAnimatorAnimationTask::ProxyComponent::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    g.drawImage (image, getLocalBounds().toFloat());
}

//==============================================================================
EaseComponentAnimatorAnimationTask::EaseComponentAnimatorAnimationTask (juce::Component* c)
    : component (c)
{
}

EaseComponentAnimatorAnimationTask::~EaseComponentAnimatorAnimationTask() = default;

// The component must still exist, which startTask ensures by refusing null. Calling this on a
// running task sets its clock back to zero and measures the start edges and alpha again.
void EaseComponentAnimatorAnimationTask::reset (const juce::Rectangle<int>& finalBounds, float alpha,
                                                int durationMs, bool useProxy, int type)
{
    auto* c = component.get();
    elapsedTime = 0;
    // Never 0, because useTimeSlice divides by it.
    totalTime = juce::jmax (1, durationMs);
    destination = finalBounds;
    finalAlpha = alpha;
    isMoving = finalBounds != c->getBounds();
    isFading = (double) alpha != (double) c->getAlpha();
    startLeft = c->getX();
    startTop = c->getY();
    startRight = c->getRight();
    startBottom = c->getBottom();
    startAlpha = c->getAlpha();
    easingType = type;

    // The snapshot is on screen before the component is hidden below, so no gap shows. Without a
    // proxy, any earlier one is deleted and the component is made visible.
    if (useProxy)
        proxy = std::make_unique<ProxyComponent> (*c);
    else
        proxy.reset();

    c->setVisible (! useProxy);
}

// Each edge is eased by itself, so position and size change together. Left and top are truncated
// while right and bottom are rounded up, which covers partly filled pixels at positive
// coordinates: a left of 12.6 and a right of 112.6 give 12 and 113, a width of 101.
juce::Rectangle<int> EaseComponentAnimatorAnimationTask::easedBounds (float t, float d) const
{
    const auto ease = [&] (double start, double end) { return easeValue (easingType, t, (float) start, (float) (end - start), d); };
    const int left = (int) ease (startLeft, destination.getX());
    const int top = (int) ease (startTop, destination.getY());
    const int right = (int) std::ceil (ease (startRight, destination.getRight()));
    const int bottom = (int) std::ceil (ease (startBottom, destination.getBottom()));
    return { left, top, right - left, bottom - top };
}

bool EaseComponentAnimatorAnimationTask::useTimeSlice (int elapsedMs)
{
    // When the component is deleted, a proxy still plays to its end; without one there is nothing
    // left to move and the task finishes.
    juce::Component* target = proxy != nullptr ? static_cast<juce::Component*> (proxy.get()) : component.get();
    if (target == nullptr)
    {
        moveToFinalDestination();
        return false;
    }

    elapsedTime += elapsedMs;
    const double progress = (double) elapsedTime / (double) totalTime;
    // The curve is evaluated only for times from 0 to just below totalTime. With 90 of 100 ms
    // done, a slice of 10 gives 1.0 and jumps to the exact destination; a negative elapsed time
    // also finishes the task.
    if (! (progress >= 0.0 && progress < 1.0))
    {
        moveToFinalDestination();
        return false;
    }

    const float t = (float) elapsedTime, d = (float) totalTime;
    bool setNewBounds = false;
    if (isMoving)
    {
        const auto bounds = easedBounds (t, d);
        if (bounds != finalBounds())
        {
            target->setBounds (bounds);
            setNewBounds = true;
        }
    }

    // A fade needs the full duration, even when the bounds have already arrived. A task that only
    // moves finishes early, as soon as the eased bounds equal the final ones.
    if (isFading)
    {
        target->setAlpha (easeValue (easingType, t, (float) startAlpha, (float) (finalAlpha - startAlpha), d));
        return true;
    }

    if (setNewBounds)
        return true;

    moveToFinalDestination();
    return false;
}

void EaseComponentAnimatorAnimationTask::moveToFinalDestination()
{
    if (auto* c = component.get())
    {
        c->setAlpha ((float) finalAlpha);
        c->setBounds (finalBounds());
        // Only a proxied run hid the component, so only then is visibility decided here; after a
        // fade to 0 it stays hidden.
        if (proxy != nullptr)
            c->setVisible (finalAlpha > 0.0);
    }
}

//==============================================================================
EaseComponentAnimator::EaseComponentAnimator() = default;

EaseComponentAnimator::~EaseComponentAnimator()
{
    stopTimer();
    tasks.clear();
    retired.clear();
}

std::unique_ptr<EaseComponentAnimatorAnimationTask> EaseComponentAnimator::createTask (juce::Component* component)
{
    return std::make_unique<EaseComponentAnimatorAnimationTask> (component);
}

// A null argument matches a task whose component has been deleted, since its weak reference then
// reads as null too.
EaseComponentAnimatorAnimationTask* EaseComponentAnimator::findTaskFor (juce::Component* component) const noexcept
{
    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it)
        if ((*it)->component.get() == component)
            return it->get();
    return nullptr;
}

void EaseComponentAnimator::animateComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                              float finalAlpha, int durationMs, bool useProxy,
                                              double, double, int easingType)
{
    startTask (component, finalBounds, finalAlpha, durationMs, useProxy, easingType);
}

void EaseComponentAnimator::startTask (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                       float finalAlpha, int durationMs, bool useProxy, int easingType)
{
    if (component == nullptr)
        return;

    // A positioner could set the bounds as well and compete with the animation.
    component->setPositioner (nullptr);

    auto* task = findTaskFor (component);
    if (task == nullptr)
    {
        tasks.push_back (createTask (component));
        task = tasks.back().get();
        // Delivered asynchronously, so listeners run after the reset below.
        sendChangeMessage();
    }

    task->reset (finalBounds, finalAlpha, durationMs, useProxy, easingType);

    // The clock is set only when the timer was idle; otherwise the first slice would include all
    // the idle time. Tasks joining a running timer share its clock.
    if (! isTimerRunning())
    {
        lastTime = juce::Time::getMillisecondCounter();
        startTimer (10);
    }
}

void EaseComponentAnimator::fadeOut (juce::Component* component, int durationMs)
{
    if (component == nullptr)
        return;

    // Aiming at the current destination lets a move already in progress carry on while the
    // component fades.
    if (component->isShowing() && durationMs > 0)
        animateComponent (component, getComponentDestination (component), 0.0f, durationMs, true, 1.0, 1.0, 1);

    component->setVisible (false);
}

void EaseComponentAnimator::fadeIn (juce::Component* component, int durationMs)
{
    if (component == nullptr || (component->isVisible() && component->getAlpha() == 1.0f))
        return;

    // Alpha goes to 0 before the component is shown, so it does not flash at full strength, and
    // before the reset, which reads it as the start value.
    component->setAlpha (0.0f);
    component->setVisible (true);
    animateComponent (component, getComponentDestination (component), 1.0f, durationMs, false, 1.0, 1.0, 0);
}

void EaseComponentAnimator::removeTask (EaseComponentAnimatorAnimationTask* task)
{
    for (auto it = tasks.begin(); it != tasks.end(); ++it)
    {
        if (it->get() == task)
        {
            auto owned = std::move (*it);
            tasks.erase (it);
            // A task whose slice is still running is deleted once the tick is over.
            if (ticking)
                retired.push_back (std::move (owned));
            break;
        }
    }

    // Gives memory back after a burst: with a capacity of 8, 3 remaining tasks trigger it and 4 do
    // not.
    if (tasks.size() < tasks.capacity() / 2)
        tasks.shrink_to_fit();
    sendChangeMessage();
}

// Without the final move, a component replaced by a proxy stays hidden, because the proxy goes
// with the task and only moveToFinalDestination would show the component again.
void EaseComponentAnimator::cancelAnimation (juce::Component* component, bool moveToFinalPosition)
{
    if (auto* task = findTaskFor (component))
    {
        if (moveToFinalPosition)
            task->moveToFinalDestination();
        removeTask (task);
    }
}

void EaseComponentAnimator::cancelAllAnimations (bool moveToFinalPositions)
{
    if (tasks.empty())
        return;

    if (moveToFinalPositions)
        for (auto it = tasks.rbegin(); it != tasks.rend(); ++it)
            (*it)->moveToFinalDestination();

    // The list is emptied before any task is deleted. The timer is left running; its next tick
    // finds no tasks and stops it.
    auto all = std::move (tasks);
    tasks.clear();
    if (ticking)
        for (auto& t : all)
            retired.push_back (std::move (t));
    sendChangeMessage();
}

juce::Rectangle<int> EaseComponentAnimator::getComponentDestination (juce::Component* component)
{
    if (auto* task = findTaskFor (component))
        return task->destination;
    return component != nullptr ? component->getBounds() : juce::Rectangle<int>();
}

bool EaseComponentAnimator::isAnimating (juce::Component* component) const noexcept
{
    return findTaskFor (component) != nullptr;
}

void EaseComponentAnimator::timerCallback()
{
    processTick (juce::Time::getMillisecondCounter());
}

void EaseComponentAnimator::processTick (juce::uint32 now)
{
    // An unset clock counts as now, so the first slice is 0 rather than the whole counter value.
    if (lastTime == 0 || lastTime == now)
        lastTime = now;

    // Unsigned subtraction survives the counter wrapping round: from 4294967290 to 4 is 10 ms.
    const int slice = (int) (now - lastTime);
    ticking = true;

    // Snapshot: a slice may move components whose listeners cancel or start tasks.
    std::vector<EaseComponentAnimatorAnimationTask*> order;
    for (auto& t : tasks)
        order.push_back (t.get());

    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        auto* task = *it;
        // Compares addresses without touching the task, which may have been cancelled by an
        // earlier slice. Retired tasks stay allocated during the tick, so a new task cannot reuse
        // such an address.
        const bool stillListed = std::any_of (tasks.begin(), tasks.end(), [task] (auto& t) { return t.get() == task; });
        if (stillListed && ! task->useTimeSlice (slice))
            removeTask (task);
    }

    ticking = false;
    retired.clear();

    lastTime = now;
    if (tasks.empty())
        stopTimer();
}

//==============================================================================
EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (
    juce::Component* c, juce::Component* linked)
    : EaseComponentAnimatorAnimationTask (c), linkedComponent (linked)
{
}

// The linked top is read again at each slice, so the bottom follows a linked component that moves
// meanwhile: an eased top of 40 and a linked top of 300 give a height of 260. Both need the same
// parent for these coordinates to agree. Once the linked component is deleted, the plain easing
// takes over.
juce::Rectangle<int> EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::easedBounds (float t, float d) const
{
    if (linkedComponent == nullptr)
        return EaseComponentAnimatorAnimationTask::easedBounds (t, d);

    const auto ease = [&] (double start, double end) { return easeValue (easingType, t, (float) start, (float) (end - start), d); };
    const int left = (int) ease (startLeft, destination.getX());
    const int top = (int) ease (startTop, destination.getY());
    const int right = (int) ease (startRight, destination.getRight());
    return { left, top, right - left, linkedComponent->getY() - top };
}

// Used both for the early finish test and for the last placement, so both follow the linked
// component's present position.
juce::Rectangle<int> EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::finalBounds() const
{
    if (linkedComponent == nullptr)
        return destination;
    return destination.withHeight (linkedComponent->getY() - destination.getY());
}

void EaseComponentAnimatorLinkedBottomToTopComponent::animateComponentLinked (
    juce::Component* component, const juce::Rectangle<int>& finalBounds, float finalAlpha, int durationMs,
    bool useProxy, double, double, int easingType, juce::Component* linked)
{
    // Must be set before startTask, whose call to createTask reads it. The value stays afterwards,
    // so a later plain animateComponent that makes a new task links to the same component.
    linkedComponent = linked;
    startTask (component, finalBounds, finalAlpha, durationMs, useProxy, easingType);
}

std::unique_ptr<EaseComponentAnimatorAnimationTask> EaseComponentAnimatorLinkedBottomToTopComponent::createTask (juce::Component* component)
{
    return std::make_unique<EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask> (component, linkedComponent.getComponent());
}
