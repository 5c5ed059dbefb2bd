#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

/** An object to which the canvas view hands its mouse events while it is installed
    (the colour picker's eyedropper is one); every operation is empty by default. */
class GenericAppDocumentMouseInterceptCallback
{
public:
    virtual ~GenericAppDocumentMouseInterceptCallback() = default;

    virtual void interceptMouseUp (const juce::MouseEvent&) {}
    virtual void interceptMouseMove (const juce::MouseEvent&) {}
    virtual void interceptMouseDown (const juce::MouseEvent&) {}
    virtual void interceptMouseDrag (const juce::MouseEvent&) {}
    virtual void interceptMouseEnter (const juce::MouseEvent&) {}
    virtual void interceptMouseExit (const juce::MouseEvent&) {}
};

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

    /** An alert with an OK button over the window; to the log by default. */
    virtual void showAlert (const juce::String& title, const juce::String& message)
    {
        juce::Logger::writeToLog (title + ": " + message);
    }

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

    //==============================================================================
    // The canvas view as the colour picker's eyedropper uses it.

    /** Installs the canvas view's mouse intercept (null clears it). */
    virtual void setCanvasMouseIntercept (GenericAppDocumentMouseInterceptCallback*) {}

    /** The canvas view's mouse intercept, or null. */
    virtual GenericAppDocumentMouseInterceptCallback* getCanvasMouseIntercept() { return nullptr; }

    /** Whether the main component has a rendered picture, and its size in pixels. */
    virtual bool getRenderedPictureSize (int& width, int& height) { width = height = 0; return false; }

    /** A canvas-view point as a point of the picture. */
    virtual juce::Point<float> canvasViewToImagePoint (juce::Point<float> viewPoint) { return viewPoint; }

    /** The colour word under a canvas-view point (alpha 0 outside the picture). */
    virtual uint32_t canvasPixelColourAt (juce::Point<float>) { return 0; }

    //==============================================================================
    // What the preferences panel changes.

    /** The user settings, or null. */
    virtual juce::PropertiesFile* getUserSettings() { return nullptr; }

    /** Writes the built-in presets again (custom ones are kept). */
    virtual void rebuildDefaultPresets() {}

    /** Creates the tooltip window when the settings allow tooltips. */
    virtual void createTooltipWindowIfEnabled() {}

    /** Removes the tooltip window. */
    virtual void removeTooltipWindow() {}

    /** Sets the main component's use-image-location flag. */
    virtual void setUseImageLocation (bool) {}

    //==============================================================================
    // What the information pages and wizards ask of the window.

    /** Opens the address in the browser; nothing by default. */
    virtual void openUrl (const juce::String&) {}

    /** Opens the product's information page; nothing by default. */
    virtual void openProductInfoPage() {}

    /** The address of the product's information page; empty when it has none. */
    virtual juce::String getProductInfoPageAddress() { return {}; }

    /** The name of the product's folder under the user's application data. */
    virtual juce::String getApplicationFolderName() { return {}; }

    /** Whether the window takes these dropped files (a photo, a preset). */
    virtual bool isInterestedInFileDrag (const juce::StringArray&) { return false; }

    /** Files dropped on a part of the window that passes them on, at the point in
        the main component. */
    virtual void filesDropped (const juce::StringArray&, int, int) {}
};

/** Installs the application's host (null uninstalls it). The caller keeps ownership. */
void setWidgetHost (SxWidgetHost* host);

/** The installed host, or null. */
SxWidgetHost* getWidgetHost();

/** The host's main component, or null without a host. */
juce::Component* getMainAppComponent();
