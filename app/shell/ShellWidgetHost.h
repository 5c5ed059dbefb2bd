#pragma once

#include "widgets/base/SxWidgetHost.h"

class GenericAppComponent;

/** The services the widgets reach through their host, as the main component
    installs them: the main component and its control column, the modal overlay and
    the busy indicator of its render cycle, the canvas view (its mouse intercept,
    picture size, points and pixels), the user settings, the tooltips, the built-in
    presets and the controls' reports. Owned by the main component. Message thread. */
class ShellWidgetHost : public SxWidgetHost
{
public:
    explicit ShellWidgetHost (GenericAppComponent& owner);
    ~ShellWidgetHost() override;

    juce::Component* getMainComponent() override;
    void beginModalOverlay (juce::Component& component, bool shouldPlayAlertSound) override;
    void endModalOverlay (juce::Component* component) override;
    bool isAlertSoundEnabled() override;
    void controlChanged (juce::Component* control) override;
    juce::Component* getCanvasView() override;
    void removeActivityIndicator() override;
    /** The effect-controls panel; the main component before the controls are built. */
    juce::Component* getControlColumn() override;
    void setCanvasMouseIntercept (GenericAppDocumentMouseInterceptCallback* callback) override;
    GenericAppDocumentMouseInterceptCallback* getCanvasMouseIntercept() override;
    bool getRenderedPictureSize (int& width, int& height) override;
    juce::Point<float> canvasViewToImagePoint (juce::Point<float> viewPoint) override;
    uint32_t canvasPixelColourAt (juce::Point<float> viewPoint) override;
    juce::PropertiesFile* getUserSettings() override;
    void rebuildDefaultPresets() override;
    void createTooltipWindowIfEnabled() override;
    void removeTooltipWindow() override;
    void setUseImageLocation (bool shouldUse) override;

private:
    GenericAppComponent& owner;

    JUCE_DECLARE_NON_COPYABLE (ShellWidgetHost)
};
