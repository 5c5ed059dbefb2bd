/*
 * Tints a button in step with a timer and puts its colours back afterwards. start saves the fill
 * and outline, each tick blends from those saved colours by the weight pulse gives, and restore
 * writes them back and drops the target. Blending from the saved colours, not the current ones,
 * keeps the tint from building up.
 */
#include "app/shell/SxGlobalRandomizeHintGlow.h"

#include "widgets/buttons/SxRoundRectangleButton.h"

namespace
{
    // The caption's resting colour: the swing to black starts here and restore returns here, as
    // the caption's own colour is not saved.
    const juce::Colour kCaptionColour (250, 250, 250);
}

SxGlobalRandomizeHintGlow::SxGlobalRandomizeHintGlow()
{
    setName ("globalRandomizeHintGlow");
    setInterceptsMouseClicks (false, false);
}

SxGlobalRandomizeHintGlow::~SxGlobalRandomizeHintGlow()
{
    if (auto* t = target.getComponent())
        t->removeComponentListener (this);
}

SxRoundRectangleButton* SxGlobalRandomizeHintGlow::getTarget() const noexcept
{
    return target.getComponent();
}

void SxGlobalRandomizeHintGlow::start (juce::Button& button)
{
    // Comes before the colours are saved: on a restart with the same button, its tinted colours
    // would otherwise be saved as its own.
    restore();
    ticks = 0;
    target = dynamic_cast<SxRoundRectangleButton*> (&button);
    if (auto* t = target.getComponent())
    {
        savedFill = t->fillColour;
        savedOutline = t->outlineColour;
        t->addComponentListener (this);
    }
    apply();
    setVisible (true);
    startTimer (kTickMilliseconds);
    repaint();
}

void SxGlobalRandomizeHintGlow::stop()
{
    stopTimer();
    restore();
    setVisible (false);
}

void SxGlobalRandomizeHintGlow::timerCallback()
{
    ++ticks;
    if (ticks < kTicks)
    {
        apply();
        repaint();
        return;
    }
    stop();
}

float SxGlobalRandomizeHintGlow::pulse (int tick) noexcept
{
    // Tick 10 gives 10/25 = 0.4, faded in by 10/20 to 0.2; tick 225 is a peak of 1, faded out by
    // 15/40 to 0.375.
    const int p = tick % 50;
    const float triangle = p <= 25 ? (float) p / 25.0f : (float) (50 - p) / 25.0f;
    if (tick < 20)
        return triangle * (float) tick / 20.0f;
    if (kTicks - tick < 40)
        return triangle * (float) (kTicks - tick) / 40.0f;
    return triangle;
}

void SxGlobalRandomizeHintGlow::apply()
{
    auto* t = target.getComponent();
    if (t == nullptr || t->caption == nullptr)
        return;
    const juce::var* hint = t->getProperties().getVarPointer (kHintColourProperty);
    if (hint == nullptr)
        return;
    // The property holds the ARGB bits as a signed int; the cast back to unsigned keeps them
    // unchanged.
    const juce::Colour hintColour ((juce::uint32) (int) *hint);
    const float w = pulse (ticks);
    t->fillColour = wordFromColour (colourFromWord (savedFill).interpolatedWith (hintColour, w));
    t->outlineColour = wordFromColour (colourFromWord (savedOutline).interpolatedWith (hintColour, w));
    t->caption->setColour (juce::Label::textColourId, kCaptionColour.interpolatedWith (juce::Colours::black, w));
    t->repaint();
}

void SxGlobalRandomizeHintGlow::restore()
{
    auto* t = target.getComponent();
    if (t == nullptr)
        return;
    // The target is cleared below, so this is the last chance to stop listening to the button.
    t->removeComponentListener (this);
    if (t->caption != nullptr)
    {
        t->caption->setColour (juce::Label::textColourId, kCaptionColour);
        t->fillColour = savedFill;
        t->outlineColour = savedOutline;
        t->repaint();
        t->caption->repaint();
    }
    target = nullptr;
}

void SxGlobalRandomizeHintGlow::componentMovedOrResized (juce::Component&, bool, bool)
{
    // The listener is attached before the timer starts, so the timer test holds back moves outside
    // a running hint.
    if (onTargetMoved != nullptr && isTimerRunning())
        onTargetMoved();
}

void SxGlobalRandomizeHintGlow::componentVisibilityChanged (juce::Component& component)
{
    componentMovedOrResized (component, false, false);
}
