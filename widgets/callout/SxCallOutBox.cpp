#include "widgets/callout/SxCallOutBox.h"

#include "widgets/base/SxWidgetHost.h"

SxCallOutBox::SxCallOutBox (juce::Component& content, juce::Rectangle<int> area, juce::Component* parent, bool vertical)
    : juce::CallOutBox (content, area, parent),
      juce::ComponentMovementWatcher (this),
      verticalOnly (vertical),
      targetArea (area)
{
}

SxCallOutBox::~SxCallOutBox() = default;

void SxCallOutBox::dismissBox()
{
    dismissed = true;
    auto* host = getWidgetHost();
    if (host != nullptr && host->isQuitRequested())
        return;
    try
    {
        if (host != nullptr)
            host->endModalOverlay (this);
        else
            exitModalState (0);
    }
    catch (...) {}

    setVisible (false);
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
    auto tip = (getParentComponent() != nullptr ? getLocalArea (getParentComponent(), targetArea) : targetArea).getCentre().toFloat();
    tip = getLocalBounds().toFloat().getConstrainedPoint (tip);

    juce::Path bubble;
    bubble.addBubble (body, getLocalBounds().toFloat(), tip, 9.0f, 0.7f * 16.0f);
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

void SxCallOutBox::componentVisibilityChanged()
{
    if (! isShowing() && ! dismissed)
        dismissBox();
}
