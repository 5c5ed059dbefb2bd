#pragma once

#include "widgets/base/SxWidgetHost.h"

#include <functional>

class GenericAppDocument;
class ModalOverlayHost;
class RenderCycle;
class SxControlChangedCallback;
class TooltipSwitch;

/** What the widgets' host reaches of the main component's parts (every one is
    given; the parts may come after the host is made). */
struct ShellWidgetServices
{
    /** The render cycle: the alert sound of overlays and the busy indicator. */
    std::function<RenderCycle&()> renderCycle;
    /** The canvas view (null before there is one). */
    std::function<GenericAppDocument*()> canvasView;
    /** The effect-controls panel (null before the controls are built). */
    std::function<juce::Component*()> controlColumn;
    /** The user settings (null before they are read). */
    std::function<juce::PropertiesFile*()> settings;
    /** The tooltip window's switch. */
    std::function<TooltipSwitch&()> tooltips;
    /** Writes the missing built-in presets again (nothing without the program's documents). */
    std::function<void()> rebuildDefaultPresets;
    /** Whether saving starts in the photo's folder. */
    std::function<void (bool shouldUse)> setUseImageLocation;
    /** The main component's alert (over the window; to stderr without one). */
    std::function<void (const juce::String& title, const juce::String& message)> showAlert;
    /** Opens an address in the browser. */
    std::function<void (const juce::String& url)> openUrl;
    /** Opens the product's information page. */
    std::function<void()> openProductInfoPage;
    /** The product's information page's address and its application-data folder's name. */
    std::function<juce::String()> productInfoPageAddress;
    std::function<juce::String()> applicationFolderName;
    /** Whether the window takes dropped files, and the files dropped. */
    std::function<bool (const juce::StringArray& files)> isInterestedInFileDrag;
    std::function<void (const juce::StringArray& files, int x, int y)> filesDropped;
};

/** The services the widgets reach through their host, as the main component
    installs them: the main component and its control column, the modal overlay and
    the busy indicator of its render cycle, the canvas view (its mouse intercept,
    picture size, points and pixels), the user settings, the tooltips, the built-in
    presets, the controls' reports, the browser, the product's names and dropped
    files. Owned by the main component. Message thread. */
class ShellWidgetHost : public SxWidgetHost
{
public:
    /** mainComponent is what getMainComponent answers; overlays and reports take the
        modal overlays and the controls' reports. */
    ShellWidgetHost (juce::Component& mainComponent, ModalOverlayHost& overlays, SxControlChangedCallback& reports,
                     ShellWidgetServices services);
    ~ShellWidgetHost() override;

    juce::Component* getMainComponent() override;
    void beginModalOverlay (juce::Component& component, bool shouldPlayAlertSound) override;
    void endModalOverlay (juce::Component* component) override;
    bool isAlertSoundEnabled() override;
    void showAlert (const juce::String& title, const juce::String& message) override;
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
    void openUrl (const juce::String& url) override;
    void openProductInfoPage() override;
    juce::String getProductInfoPageAddress() override;
    juce::String getApplicationFolderName() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    juce::Component& mainComponent;
    ModalOverlayHost& overlays;
    SxControlChangedCallback& reports;
    ShellWidgetServices services;

    JUCE_DECLARE_NON_COPYABLE (ShellWidgetHost)
};
