#pragma once

#include "gpu/filters/GPUImageAnisotropicSmooth.h"

#include "core/system/SxSmartPtr.h"

class SxImageAlphaByte;

/** Smoothing along the flow that stops at edges: samples along the streamline are
    weighted down by an edge map (texture unit 5, "edgeMap") with a Gaussian of
    width sigma. The filter keeps its own copies of the orientation image and of the
    edge map (as opaque grey), released with it. One pass. */
class GPUImageEdgeFlowEdgeAware : public GPUImageAnisotropicSmooth
{
public:
    GPUImageEdgeFlowEdgeAware() = default;
    ~GPUImageEdgeFlowEdgeAware() override = default;

    /** Copies the orientation image and the edge map, stores sigma and builds the shader. */
    virtual void setTensorImage (const SxImageRgbaBytes& tensor, const SxImageAlphaByte& edgeMap, float length,
                                 float sigma, float docScale);

    /** Without an edge map: an edge map of zeros (no edges). */
    void setTensorImage (const SxImageRgbaBytes* tensor, float length, float docScale) override;

    /** Uploads the orientation image (unit 4) and the edge map (unit 5), sets the sizes
        and sigma, runs the pass, drops both textures. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

private:
    SxRef<SxImageRgbaBytes> tensorCopy;
    SxRef<SxImageRgbaBytes> edgeImage;
    float sigma = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (GPUImageEdgeFlowEdgeAware)
};
