/*
 * Adds one common dismissal path, its own bubble drawing and a sideways placement to the
 * framework's call-out box. Escape calls dismissBox directly, while a hide by the framework or by
 * a parent arrives there through the visibility callbacks. The dismissed flag keeps these routes
 * from running it twice. Placement stores the target, the available area and the arrow tip, which
 * reposition and paint read later.
 */
#include "widgets/callout/SxCallOutBox.h"

#include "widgets/base/SxWidgetHost.h"

// The framework's constructor has already placed and shown the box by itself, so a subclass's
// updatePlacement takes effect only once reposition is called. availableArea is a snapshot: a
// parent resized later needs a new updatePlacement.
SxCallOutBox::SxCallOutBox (juce::Component& content, juce::Rectangle<int> area, juce::Component* parent, bool vertical)
    : juce::CallOutBox (content, area, parent),
      juce::ComponentMovementWatcher (this),
      verticalOnly (vertical),
      targetArea (area),
      availableArea (parent != nullptr ? parent->getLocalBounds() : juce::Rectangle<int>()),
      tipPoint (area.getCentre().toFloat())
{
}

void SxCallOutBox::reposition()
{
    updatePlacement (targetArea, availableArea);
}

void SxCallOutBox::updatePlacement (const juce::Rectangle<int>& area, const juce::Rectangle<int>& fitIn)
{
    targetArea = area;
    availableArea = fitIn;
    tipPoint = area.getCentre().toFloat();
    updatePosition (area, fitIn);
}

SxCallOutBox::~SxCallOutBox() = default;

void SxCallOutBox::dismissBox()
{
    // Set before anything is hidden: setVisible below triggers both visibility callbacks, which
    // would otherwise call this method again.
    dismissed = true;
    auto* host = getWidgetHost();
    if (host != nullptr && host->isQuitRequested())
        return;
    // An exception from ending the overlay is swallowed so that the box is still hidden and its
    // listener still told.
    try
    {
        if (host != nullptr)
            host->endModalOverlay (this);
        else
            exitModalState (0);
    }
    catch (...) {}

    setVisible (false);
    // The pointer is cleared before the call, so the listener hears once and no member is touched
    // after it returns.
    auto* listener = dismissListener;
    dismissListener = nullptr;
    if (listener != nullptr)
        listener->controlChanged (this);   // the last thing: the listener may delete the box
}

void SxCallOutBox::paint (juce::Graphics& g)
{
    auto* content = getNumChildComponents() > 0 ? getChildComponent (0) : nullptr;
    if (content == nullptr)
        return;
    const auto body = content->getBounds().toFloat().expanded (4.5f);
    // Turns the tip from the parent's coordinates into the box's own and pulls it inside the box,
    // where it can be drawn. With the box at (100, 50), a tip of (90, 80) becomes (-10, 30) and
    // then (0, 30).
    auto tip = tipPoint - getPosition().toFloat();
    tip = getLocalBounds().toFloat().getConstrainedPoint (tip);

    juce::Path bubble;
    bubble.addBubble (body, getLocalBounds().toFloat(), tip, 9.0f, 0.7f * arrowLength);
    g.setColour (juce::Colour (0xff3a3a3a).withAlpha (backgroundAlpha));
    g.fillPath (bubble);
    g.setColour (juce::Colour (0xccffffff));
    g.strokePath (bubble, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

bool SxCallOutBox::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        dismissBox();
        return true;
    }
    return false;
}

bool SxCallOutBox::canModalEventBeSentToComponent (const juce::Component* target)
{
    auto* host = getWidgetHost();
    return passCanvasEvents && host != nullptr && target != nullptr && target == host->getCanvasView();
}

void SxCallOutBox::inputAttemptWhenModal()
{
    auto* host = getWidgetHost();
    auto* canvas = host != nullptr ? host->getCanvasView() : nullptr;
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    const bool onCanvas = canvas != nullptr && under != nullptr && (under == canvas || canvas->isParentOf (under));
    // host is not null here, because onCanvas requires a canvas and that came from the host. A
    // canvas view that is the main component itself takes the ordinary path below.
    if (onCanvas && ! passCanvasEvents && canvas != host->getMainComponent())
    {
        // Still modal while the click is handled, so the canvas never sees it.
        setDismissalMouseClicksAreAlwaysConsumed (true);
        juce::CallOutBox::inputAttemptWhenModal();
        // The setting belongs to the box and outlasts the call, so it is reset to let later clicks
        // elsewhere through.
        setDismissalMouseClicksAreAlwaysConsumed (false);
        return;
    }
    juce::CallOutBox::inputAttemptWhenModal();
}

void SxCallOutBox::componentVisibilityChanged()
{
    // Also covers a hidden parent, where the box's own visible flag does not change and
    // visibilityChanged stays silent.
    if (! isShowing() && ! dismissed)
        dismissBox();
}

void SxCallOutBox::visibilityChanged()
{
    if (! isVisible() && ! dismissed)
        dismissBox();
}

//==============================================================================
SxHorizontalCallOutBox::SxHorizontalCallOutBox (juce::Component& content, juce::Rectangle<int> area, juce::Component* parent)
    : SxCallOutBox (content, area, parent, false)
{
}

void SxHorizontalCallOutBox::updatePlacement (const juce::Rectangle<int>& target, const juce::Rectangle<int>& fitIn)
{
    targetArea = target;
    availableArea = fitIn;
    auto* content = getNumChildComponents() > 0 ? getChildComponent (0) : nullptr;
    const int b = getBorderSize();
    const int w = (content != nullptr ? content->getWidth() : 0) + 2 * b;
    const int h = (content != nullptr ? content->getHeight() : 0) + 2 * b;
    const int hw = w / 2, hh = h / 2;

    const juce::Point<float> targets[] = { { (float) target.getRight(), (float) (target.getY() + target.getHeight() / 2) },
                                           { (float) target.getX(), (float) (target.getY() + target.getHeight() / 2) } };
    // Each candidate is a short vertical line of possible box centres beside the target. With
    // content 100 x 60, border 20 and arrow 0, the box is 140 x 100 and offset = 70 - 20 = 50: for
    // a target ending at x 240 the centre lies at 290, the box starts at 220 and the content at
    // 240, touching the target. half = 50 - 40 = 10 lets the centre slide 10 pixels up or down.
    const float offset = (float) hw - ((float) b - arrowLength);
    const float half = (float) (hh - 2 * b);
    const juce::Line<float> lines[] = { { targets[0].x + offset, targets[0].y - half, targets[0].x + offset, targets[0].y + half },
                                        { targets[1].x - offset, targets[1].y - half, targets[1].x - offset, targets[1].y + half } };

    // Shrinking the area by half the box leaves the centres at which the whole box fits.
    const auto centres = fitIn.reduced (hw, hh).toFloat();
    const juce::Point<float> centreOfTarget ((float) (target.getX() + target.getWidth() / 2), (float) (target.getY() + target.getHeight() / 2));
    float best = 1.0e9f;
    juce::Point<int> position = getPosition();
    for (int i = 0; i < 2; ++i)
    {
        const juce::Line<float> clamped (centres.getConstrainedPoint (lines[i].getStart()), centres.getConstrainedPoint (lines[i].getEnd()));
        const auto nearest = clamped.getLength() == 0.0f ? clamped.getStart() : clamped.findNearestPointTo (centreOfTarget);
        float distance = nearest.getDistanceFrom (targets[i]);
        const bool meets = centres.contains (lines[i].getStart()) || centres.contains (lines[i].getEnd())
                           || centres.intersects (lines[i]);
        if (! meets)
            distance += 1000.0f;
        if (distance < best)
        {
            best = distance;
            tipPoint = targets[i];
            position = { (int) (nearest.x - (float) hw), (int) (nearest.y - (float) hh) };
        }
    }
    setBounds (position.x, position.y, w, h);
    if (content != nullptr)
        content->setTopLeftPosition (b, b);
}
