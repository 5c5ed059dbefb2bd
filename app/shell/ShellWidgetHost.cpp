/*
 * Answers what widgets ask of the application by handing the call on to the part that can do it.
 * Overlays and control reports go through the references taken at construction; the canvas,
 * settings, render cycle and the rest go through the functions in services. Those functions are
 * called again for each request and their results are not stored, so a part that is built later is
 * picked up without telling this host. While the canvas view is missing, the canvas queries give
 * neutral answers, whereas getCanvasView and getUserSettings hand a null on to the caller.
 */
#include "app/shell/ShellWidgetHost.h"

#include "app/shell/ModalOverlayHost.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/TooltipSwitch.h"
#include "app/shell/document/GenericAppDocument.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxWidgetCallbacks.h"

// The service functions are only stored here, not called, so the parts behind them may still be
// unbuilt. The main component, overlays and reports are held by reference and must outlive this
// host.
ShellWidgetHost::ShellWidgetHost (juce::Component& mainComponentToUse, ModalOverlayHost& overlaysToUse,
                                  SxControlChangedCallback& reportsToUse, ShellWidgetServices servicesToUse)
    : mainComponent (mainComponentToUse), overlays (overlaysToUse), reports (reportsToUse), services (std::move (servicesToUse))
{
}

ShellWidgetHost::~ShellWidgetHost() = default;

juce::Component* ShellWidgetHost::getMainComponent()                  { return &mainComponent; }
void ShellWidgetHost::endModalOverlay (juce::Component* component)     { overlays.endModalOverlay (component); }
// The service returns a reference and so cannot say that there is no render cycle yet: it must
// exist before a widget asks.
bool ShellWidgetHost::isAlertSoundEnabled()                            { return services.renderCycle().isAlertSoundEnabled(); }
void ShellWidgetHost::controlChanged (juce::Component* control)        { reports.controlChanged (control); }
void ShellWidgetHost::showAlert (const juce::String& title, const juce::String& message)
{
    services.showAlert (title, message);
}

juce::Component* ShellWidgetHost::getCanvasView()                      { return services.canvasView(); }
void ShellWidgetHost::removeActivityIndicator()                        { services.renderCycle().removeActivityIndicator(); }
juce::PropertiesFile* ShellWidgetHost::getUserSettings()               { return services.settings(); }
void ShellWidgetHost::rebuildDefaultPresets()                          { services.rebuildDefaultPresets(); }
void ShellWidgetHost::createTooltipWindowIfEnabled()                   { services.tooltips().createIfEnabled(); }
void ShellWidgetHost::removeTooltipWindow()                            { services.tooltips().remove(); }
void ShellWidgetHost::setUseImageLocation (bool shouldUse)             { services.setUseImageLocation (shouldUse); }

void ShellWidgetHost::beginModalOverlay (juce::Component& component, bool shouldPlayAlertSound)
{
    overlays.beginModalOverlay (component, shouldPlayAlertSound);
}

juce::Component* ShellWidgetHost::getControlColumn()
{
    juce::Component* column = services.controlColumn();
    // The fallback means callers can use the result without a null test.
    return column != nullptr ? column : &mainComponent;
}

void ShellWidgetHost::setCanvasMouseIntercept (GenericAppDocumentMouseInterceptCallback* callback)
{
    // Without a canvas view the callback is dropped, not kept for later, so it must be set again
    // once the view exists.
    if (auto* document = services.canvasView())
        document->mouseIntercept = callback;
}

GenericAppDocumentMouseInterceptCallback* ShellWidgetHost::getCanvasMouseIntercept()
{
    auto* document = services.canvasView();
    return document != nullptr ? document->mouseIntercept : nullptr;
}

bool ShellWidgetHost::getRenderedPictureSize (int& width, int& height)
{
    auto* document = services.canvasView();
    SxImageRgbaBytes* shown = document != nullptr ? document->getDisplayedImage() : nullptr;
    // Both outputs are written on either path: with no view or no displayed picture the caller
    // gets 0 by 0 and false, not its old values.
    width = shown != nullptr ? shown->width : 0;
    height = shown != nullptr ? shown->height : 0;
    return shown != nullptr;
}

juce::Point<float> ShellWidgetHost::canvasViewToImagePoint (juce::Point<float> viewPoint)
{
    auto* document = services.canvasView();
    // Without a view the point comes back unchanged, so the result alone does not show whether a
    // conversion took place.
    return document != nullptr ? document->viewToImagePoint (viewPoint) : viewPoint;
}

uint32_t ShellWidgetHost::canvasPixelColourAt (juce::Point<float> viewPoint)
{
    auto* document = services.canvasView();
    // Takes a point of the view, not of the picture, so a result of canvasViewToImagePoint must
    // not be passed in.
    return document != nullptr ? document->pixelColourAtViewPoint (viewPoint) : 0;
}

void ShellWidgetHost::openUrl (const juce::String& url)                 { services.openUrl (url); }
void ShellWidgetHost::openProductInfoPage()                            { services.openProductInfoPage(); }
juce::String ShellWidgetHost::getProductInfoPageAddress()              { return services.productInfoPageAddress(); }
juce::String ShellWidgetHost::getApplicationFolderName()               { return services.applicationFolderName(); }

bool ShellWidgetHost::isInterestedInFileDrag (const juce::StringArray& files)
{
    return services.isInterestedInFileDrag (files);
}

void ShellWidgetHost::filesDropped (const juce::StringArray& files, int x, int y)
{
    services.filesDropped (files, x, y);
}
