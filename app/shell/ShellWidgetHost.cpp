#include "app/shell/ShellWidgetHost.h"

#include "app/shell/GenericAppComponent.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/ui/MainUserInterface.h"
#include "widgets/base/SxColorComponent.h"

ShellWidgetHost::ShellWidgetHost (GenericAppComponent& ownerToUse) : owner (ownerToUse)
{
}

ShellWidgetHost::~ShellWidgetHost() = default;

juce::Component* ShellWidgetHost::getMainComponent()                  { return &owner; }
void ShellWidgetHost::endModalOverlay (juce::Component* component)     { owner.endModalOverlay (component); }
bool ShellWidgetHost::isAlertSoundEnabled()                            { return owner.getRenderCycle().isAlertSoundEnabled(); }
void ShellWidgetHost::controlChanged (juce::Component* control)        { owner.controlChanged (control); }
juce::Component* ShellWidgetHost::getCanvasView()                      { return owner.getCanvasView(); }
void ShellWidgetHost::removeActivityIndicator()                        { owner.removeActivityIndicator(); }
juce::PropertiesFile* ShellWidgetHost::getUserSettings()               { return owner.getSettings(); }
void ShellWidgetHost::rebuildDefaultPresets()                          { owner.rebuildDefaultPresets(); }
void ShellWidgetHost::createTooltipWindowIfEnabled()                   { owner.createTooltipWindowIfEnabled(); }
void ShellWidgetHost::removeTooltipWindow()                            { owner.removeTooltipWindow(); }
void ShellWidgetHost::setUseImageLocation (bool shouldUse)             { owner.setUseImageLocation (shouldUse); }

void ShellWidgetHost::beginModalOverlay (juce::Component& component, bool shouldPlayAlertSound)
{
    owner.beginModalOverlay (component, shouldPlayAlertSound);
}

juce::Component* ShellWidgetHost::getControlColumn()
{
    MainUserInterface* ui = owner.getUserInterface();
    return ui != nullptr && ui->panel != nullptr ? static_cast<juce::Component*> (ui->panel) : &owner;
}

void ShellWidgetHost::setCanvasMouseIntercept (GenericAppDocumentMouseInterceptCallback* callback)
{
    if (auto* document = owner.getDocument())
        document->mouseIntercept = callback;
}

GenericAppDocumentMouseInterceptCallback* ShellWidgetHost::getCanvasMouseIntercept()
{
    auto* document = owner.getDocument();
    return document != nullptr ? document->mouseIntercept : nullptr;
}

bool ShellWidgetHost::getRenderedPictureSize (int& width, int& height)
{
    auto* document = owner.getDocument();
    SxImageRgbaBytes* shown = document != nullptr ? document->getDisplayedImage() : nullptr;
    width = shown != nullptr ? shown->width : 0;
    height = shown != nullptr ? shown->height : 0;
    return shown != nullptr;
}

juce::Point<float> ShellWidgetHost::canvasViewToImagePoint (juce::Point<float> viewPoint)
{
    auto* document = owner.getDocument();
    return document != nullptr ? document->viewToImagePoint (viewPoint) : viewPoint;
}

uint32_t ShellWidgetHost::canvasPixelColourAt (juce::Point<float> viewPoint)
{
    auto* document = owner.getDocument();
    return document != nullptr ? document->pixelColourAtViewPoint (viewPoint) : 0;
}
