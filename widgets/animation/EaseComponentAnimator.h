#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** One animation in progress: a component moving, resizing and fading towards its
    destination along one easing curve. */
class EaseComponentAnimatorAnimationTask
{
public:
    /** A task for the component (not owned; the task notices its deletion). */
    explicit EaseComponentAnimatorAnimationTask (juce::Component* component);

    /** Deletes the proxy, if any. */
    virtual ~EaseComponentAnimatorAnimationTask();

    /** Starts again from the component's present bounds and alpha. */
    virtual void reset (const juce::Rectangle<int>& finalBounds, float finalAlpha, int durationMs,
                        bool useProxy, int easingType);

    /** Advances by the slice; false when the task is finished (and the component has
        been put at its destination). */
    virtual bool useTimeSlice (int elapsedMs);

    /** Puts the component (when it still exists) at its destination with its final
        alpha, and shows or hides it when a proxy stood in for it. */
    virtual void moveToFinalDestination();

    /** A snapshot of the component that moves in its place (drawn stretched). */
    class ProxyComponent : public juce::Component
    {
    public:
        explicit ProxyComponent (juce::Component& original);
        void paint (juce::Graphics& g) override;

    private:
        juce::Image image;
    };

    juce::WeakReference<juce::Component> component;   ///< null once the component is deleted
    std::unique_ptr<ProxyComponent> proxy;            ///< stands in while moving, or null
    juce::Rectangle<int> destination;                 ///< the final bounds
    double finalAlpha = 1.0;                          ///< the final alpha
    int elapsedTime = 0, totalTime = 1;               ///< milliseconds so far and in all
    double startLeft = 0, startTop = 0, startRight = 0, startBottom = 0;   ///< edges at the start
    double startAlpha = 1.0;                          ///< alpha at the start
    bool isMoving = false;                            ///< the bounds change
    bool isFading = false;                            ///< the alpha changes
    int easingType = 0;                               ///< 0 to 17 (see easeValue)

protected:
    /** The bounds the curve gives at time t of d. */
    virtual juce::Rectangle<int> easedBounds (float t, float d) const;

    /** The bounds the component ends with. */
    virtual juce::Rectangle<int> finalBounds() const    { return destination; }
};

//==============================================================================
/** Moves, resizes and fades components along the eighteen easing curves (see
    easeValue), one task per component, all driven by one 10 ms timer. A change
    message is sent whenever a task is added or removed. Message thread only. */
class EaseComponentAnimator : public juce::ChangeBroadcaster,
                              private juce::Timer
{
public:
    EaseComponentAnimator();

    /** Deletes every pending task without moving its component, and stops. */
    ~EaseComponentAnimator() override;

    /** Animates the component (its positioner removed) to the bounds and alpha over
        the duration (at least 1 ms) along the easing type; a component already
        animating restarts from where it is. The speeds are accepted and unused. A
        null component does nothing. */
    virtual void animateComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                   float finalAlpha, int durationMs, bool useProxy,
                                   double startSpeed, double endSpeed, int easingType);

    /** Fades a showing component out through a proxy (sine out); the component itself
        is hidden at once in every case. */
    void fadeOut (juce::Component* component, int durationMs);

    /** Fades a component in from alpha 0 (sine in), unless it is already visible at
        alpha 1. */
    void fadeIn (juce::Component* component, int durationMs);

    /** Stops the component's task, optionally putting it at its destination first. */
    void cancelAnimation (juce::Component* component, bool moveToFinalPosition);

    /** Stops every task, optionally putting each component at its destination. */
    void cancelAllAnimations (bool moveToFinalPositions);

    /** The destination of the component's task, else its present bounds. */
    juce::Rectangle<int> getComponentDestination (juce::Component* component);

    /** Whether a task exists for the component. */
    bool isAnimating (juce::Component* component) const noexcept;

    /** Whether any task exists. */
    bool isAnimatingAny() const noexcept           { return ! tasks.empty(); }

    /** One tick at the given millisecond count (what the timer does every 10 ms). */
    void processTick (juce::uint32 now);

    /** One tick the given milliseconds after the last one, or after the start of the
        animations when no tick ran yet: steps the animations without waiting. */
    void processTickAfter (int milliseconds)   { processTick (lastTime + (juce::uint32) juce::jmax (0, milliseconds)); }

protected:
    /** A new task for the component. */
    virtual std::unique_ptr<EaseComponentAnimatorAnimationTask> createTask (juce::Component* component);

    /** The component's task, searched from the last, or null. */
    EaseComponentAnimatorAnimationTask* findTaskFor (juce::Component* component) const noexcept;

    /** Looks up or makes the task, resets it and starts the timer. */
    void startTask (juce::Component* component, const juce::Rectangle<int>& finalBounds, float finalAlpha,
                    int durationMs, bool useProxy, int easingType);

    std::vector<std::unique_ptr<EaseComponentAnimatorAnimationTask>> tasks;   ///< one per component
    juce::uint32 lastTime = 0;   ///< millisecond counter at the last tick, 0 when unset

private:
    void timerCallback() override;
    void removeTask (EaseComponentAnimatorAnimationTask* task);

    bool ticking = false;
    std::vector<std::unique_ptr<EaseComponentAnimatorAnimationTask>> retired;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EaseComponentAnimator)
};

//==============================================================================
/** A task that keeps its component's bottom edge on the top edge of another one. */
class EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask : public EaseComponentAnimatorAnimationTask
{
public:
    EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (juce::Component* component, juce::Component* linked);

    juce::Component::SafePointer<juce::Component> linkedComponent;   ///< whose top the bottom follows

protected:
    /** Left, top and right eased (right truncated); the bottom is the linked top. */
    juce::Rectangle<int> easedBounds (float t, float d) const override;
    /** The destination down to the linked component's top. */
    juce::Rectangle<int> finalBounds() const override;
};

/** An animator whose new tasks keep the component's bottom glued to the top of a
    linked component while it moves. */
class EaseComponentAnimatorLinkedBottomToTopComponent : public EaseComponentAnimator
{
public:
    /** As animateComponent; a new task links the component to the linked one (a task
        that already exists keeps the link it was made with). */
    virtual void animateComponentLinked (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                         float finalAlpha, int durationMs, bool useProxy,
                                         double startSpeed, double endSpeed, int easingType,
                                         juce::Component* linked);

    juce::Component::SafePointer<juce::Component> linkedComponent;   ///< given to the next new task

protected:
    /** A linked task. */
    std::unique_ptr<EaseComponentAnimatorAnimationTask> createTask (juce::Component* component) override;
};
