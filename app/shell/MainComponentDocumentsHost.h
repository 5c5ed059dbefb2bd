#pragma once

#include "app/shell/ShellDocumentsHost.h"

class GenericAppComponent;

/** The main component as its documents see it: every member passes to the
    component. The component owns one and hands it to ShellDocuments::create;
    tests make one over a component to build the documents' parts by hand.
    Message thread. */
class MainComponentDocumentsHost final : public ShellDocumentsHost
{
public:
    explicit MainComponentDocumentsHost (GenericAppComponent& component) noexcept : component (component) {}

    juce::Component& getWindow() override;
    SxControlChangedCallback& getControlListener() override;
    LayerCallback& getLayerOwner() override;
    ModalOverlayHost& getOverlays() override;
    ColorHistoryAddon& getColorHistory() override;
    RenderCycle& getRenderCycle() override;
    PresetChoice& getPresetChoice() override;
    const ShellProduct& getProduct() const override;
    juce::PropertiesFile* getSettings() const override;
    LayerManager* getLayerManager() const override;
    juce::Component* getCanvasView() const override;
    MainUserInterface* getUserInterface() const override;
    ShellDocuments* getShellDocuments() const override;
    juce::Point<float> getResolution() const override;

    bool isMode (int n) const override;
    int getHostMode() const override;
    bool isNonInteractive() const override;
    bool hasBatchRun() const override;

    void refreshAfterChange() override;
    void refreshLayerPanel() override;
    void showSelectedLayerPages() override;
    bool openPhotoFile (const juce::String& path) override;
    void openDocument (SxRef<SxImageRgbaBytes> original, float dotsPerInchX, float dotsPerInchY,
                       const SxPropertySet& layers) override;

private:
    GenericAppComponent& component;

    JUCE_DECLARE_NON_COPYABLE (MainComponentDocumentsHost)
};
