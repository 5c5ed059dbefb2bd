/*
 * Adapts the main component to the interface its documents work through, keeping no state besides
 * a reference to that component, which must therefore outlive it. Some getters return the
 * component itself, seen as one of its base classes, while the others ask it afresh at each call.
 * Pointer results are handed on unchanged, null included, so the caller has to test them.
 */
#include "app/shell/MainComponentDocumentsHost.h"

#include "app/shell/GenericAppComponent.h"

// This getter and the next four return the same object under different base types, so whatever one
// of them changes is seen through the others.
juce::Component& MainComponentDocumentsHost::getWindow()               { return component; }
SxControlChangedCallback& MainComponentDocumentsHost::getControlListener() { return component; }
LayerCallback& MainComponentDocumentsHost::getLayerOwner()             { return component; }
ModalOverlayHost& MainComponentDocumentsHost::getOverlays()            { return component; }
ColorHistoryAddon& MainComponentDocumentsHost::getColorHistory()       { return component; }
RenderCycle& MainComponentDocumentsHost::getRenderCycle()              { return component.getRenderCycle(); }
PresetChoice& MainComponentDocumentsHost::getPresetChoice()            { return component.getPresetChoice(); }
const ShellProduct& MainComponentDocumentsHost::getProduct() const     { return component.getProduct(); }
// The method can be const and still give out a pointer to changeable settings, since const on this
// adapter doesn't reach through its reference member to the component.
juce::PropertiesFile* MainComponentDocumentsHost::getSettings() const  { return component.getSettings(); }
LayerManager* MainComponentDocumentsHost::getLayerManager() const      { return component.getLayerManager(); }
juce::Component* MainComponentDocumentsHost::getCanvasView() const     { return component.getDocument(); }
MainUserInterface* MainComponentDocumentsHost::getUserInterface() const { return component.getUserInterface(); }
ShellDocuments* MainComponentDocumentsHost::getShellDocuments() const  { return component.getShellDocuments(); }
juce::Point<float> MainComponentDocumentsHost::getResolution() const   { return component.getResolution(); }

bool MainComponentDocumentsHost::isMode (int n) const                  { return component.isMode (n); }
int MainComponentDocumentsHost::getHostMode() const                    { return component.getHostMode(); }
bool MainComponentDocumentsHost::isNonInteractive() const              { return component.isNonInteractive(); }
// Reduces the batch run to a yes or no, so the documents never hold a pointer to it.
bool MainComponentDocumentsHost::hasBatchRun() const                   { return component.getBatchRun() != nullptr; }

void MainComponentDocumentsHost::refreshAfterChange()                  { component.refreshAfterChange(); }
void MainComponentDocumentsHost::refreshLayerPanel()                   { component.refreshLayerPanel(); }
void MainComponentDocumentsHost::showSelectedLayerPages()              { component.showSelectedLayerPages(); }

// The class-qualified call picks GenericAppComponent's own version even when a derived component
// overrides it; a plain call could land in the override instead. The result goes back to the
// caller unchanged.
bool MainComponentDocumentsHost::openPhotoFile (const juce::String& path)
{
    // The base's opening: the documents open a pending photo as the base opens it.
    return component.GenericAppComponent::openImageFile (path, true);
}

void MainComponentDocumentsHost::openDocument (SxRef<SxImageRgbaBytes> original, float dotsPerInchX, float dotsPerInchY,
                                               const SxPropertySet& layers)
{
    // The parameter is this call's own handle, so it can be moved on; original must not be read
    // after this line.
    component.openDocument (std::move (original), dotsPerInchX, dotsPerInchY, layers);
}
