#pragma once

#include "app/shell/GenericAppComponent.h"

/** The product's main component: its name and folder, the host modes, the layer
    stack, and the layer classes it offers. */
class VelmoriaAppComponent : public GenericAppComponent
{
public:
    VelmoriaAppComponent();
    ~VelmoriaAppComponent() override;

    juce::String getApplicationFolderName() const override    { return "Quor Velmoria Studio"; }
    juce::String getContentBundleName() const override        { return "VelmoriaStudio"; }
    juce::String getProjectExtension() const override         { return "qvpp"; }
    bool supportsHostModes() const override                   { return true; }
    bool usesLayers() const override                          { return true; }
    bool usesAreaAverageScaling() const override              { return true; }
    PixelRect getBrushReferenceBounds() const override        { return { 0.0f, 0.0f, 1500.0f, 1500.0f }; }

    /** The product's version code: 1.5.0 as major << 16, minor << 8, patch. */
    static constexpr int kVersionCode = 0x10500;

    void buildLayerPrototypes() override;

    /** One canvas layer, when its class is registered. */
    void createDefaultLayers() override;

    /** Rebuilds the stroke-direction fields from the new photo, then sets up the
        working image and the layers. */
    void setUpLayersAfterLoad (bool keepLayers) override;

    /** The painting covers the whole image: no host selection is blended back. */
    void applyHostMask (SxImageRgbaBytes&, const SxImageRgbaBytes&, const SxImageAlphaByte&) override {}
};
