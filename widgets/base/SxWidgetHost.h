#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the widgets need of the application's main component: the parent of
    pop-ups and bubbles, the modal overlays, the alert-sound flag and the receiver
    of the top-bar buttons' reports. The application installs its implementation
    once (setWidgetHost); without one, widgets show their pop-ups in their own
    parents and overlays only take the framework's modal state. */
class SxWidgetHost
{
public:
    /** Not deleted through this interface by the widgets. */
    virtual ~SxWidgetHost() = default;

    /** The main component: parent of dialogs, alerts, bubbles and value pop-ups. */
    virtual juce::Component* getMainComponent() = 0;

    /** Makes the component the modal overlay and disables the main controls;
        shouldPlayAlertSound becomes the alert-sound flag. */
    virtual void beginModalOverlay (juce::Component& component, bool shouldPlayAlertSound) = 0;

    /** Ends the component's modal state (when given); re-enables the main controls
        when nothing else is modal. */
    virtual void endModalOverlay (juce::Component* component) = 0;

    /** Whether a click blocked by a modal component should beep. */
    virtual bool isAlertSoundEnabled() = 0;

    /** The main component's control report (menu buttons, the comparison button). */
    virtual void controlChanged (juce::Component* control) {}

    /** The canvas view, where busy panels are laid; the main component by default. */
    virtual juce::Component* getCanvasView() { return getMainComponent(); }

    /** Removes the main component's own busy indicator, if one is shown. */
    virtual void removeActivityIndicator() {}

    /** The area of the layers' pages (the main tab controller); slide-in panels
        opened over the pages go there. The main component by default. */
    virtual juce::Component* getMainTabArea() { return getMainComponent(); }

    /** The control column on the right of the window; slide-in panels go there. The
        main component by default. */
    virtual juce::Component* getControlColumn() { return getMainComponent(); }

    /** The control column's width: how far a pinned slide-in panel reaches. */
    virtual int getControlColumnWidth() { auto* c = getControlColumn(); return c != nullptr ? c->getWidth() : 0; }

    /** The main window: the parent of call-out boxes. The main component by default. */
    virtual juce::Component* getMainWindow() { return getMainComponent(); }

    /** Whether the application is quitting: call-out boxes then only mark themselves
        dismissed. False by default. */
    virtual bool isQuitRequested() { return false; }

    /** The main window's look-and-feel (for bubbles), or null. */
    virtual juce::LookAndFeel* getMainWindowLookAndFeel() { return nullptr; }
};

/** Installs the application's host (null uninstalls it). The caller keeps ownership. */
void setWidgetHost (SxWidgetHost* host);

/** The installed host, or null. */
SxWidgetHost* getWidgetHost();

/** The host's main component, or null without a host. */
juce::Component* getMainAppComponent();
