#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/SxComponent.h"

/** A short message on a dark card over its parent: it fades in, stays 1.5 s, fades
    out and deletes itself; a press on the dimmed area (not on the card) dismisses it
    at once. Timers 1 to 3. */
class SxAlertFadeMessage : public SxComponent,
                           public juce::MultiTimer,
                           public SxControlChangedCallback
{
public:
    /** parent null: the main component. The listener is kept and never called. */
    SxAlertFadeMessage (const juce::String& name, const juce::String& text, SxControlChangedCallback* listener,
                        int fadeTimeMs, juce::Component* parent);

    ~SxAlertFadeMessage() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void timerCallback (int timerID) override;
    void controlChanged (juce::Component*) override {}

    EaseComponentAnimator animator;
    int fadeTime;
    SxControlChangedCallback* listener;

private:
    void dismiss();
};

//==============================================================================
/** Paints its text: light, 17 points, left-justified, up to 8 lines. */
class SxAlertPaintComponent : public SxComponent
{
public:
    explicit SxAlertPaintComponent (const juce::String& textToPaint);
    ~SxAlertPaintComponent() override;
    void paint (juce::Graphics& g) override;

    juce::String text;
};

//==============================================================================
/** A 600 x 200 alert with a picture, a title, a message and an OK button. It slides
    down from above the main component and is its modal overlay; OK slides it away,
    ends the overlay, tells the listener (with the alert) and deletes it. Clicks while
    it moves are ignored; Escape, Return and clicks outside do nothing. */
class SxAlertComponent : public SxComponent,
                         public juce::Button::Listener,
                         public juce::MultiTimer,
                         public SxControlChangedCallback
{
public:
    SxAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                      SxControlChangedCallback* listener);

    ~SxAlertComponent() override;

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override;
    void controlChanged (juce::Component*) override {}

    EaseComponentAnimator animator;
    SxControlChangedCallback* listener;
};

//==============================================================================
/** The host-mode question on closing: Apply, Quit or Cancel. Apply reports the Apply
    button at once, Quit the Quit button 300 ms later (the alert stays, off-screen),
    Cancel the alert 300 ms later and then deletes it. */
class SxPluginAlertComponent : public SxComponent,
                               public juce::Button::Listener,
                               public juce::MultiTimer,
                               public SxControlChangedCallback
{
public:
    SxPluginAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                            SxControlChangedCallback* listener);

    ~SxPluginAlertComponent() override;

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override;
    void controlChanged (juce::Component*) override {}

    EaseComponentAnimator animator;
    juce::ImageButton* applyButton = nullptr;
    juce::ImageButton* quitButton = nullptr;
    juce::ImageButton* cancelButton = nullptr;
    SxControlChangedCallback* listener;
};
