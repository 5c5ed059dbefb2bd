#pragma once

#include "gpu/GPUImageOutput.h"

/** The head of a filter chain: uploads CPU pixels (an SxImageRgbaBytes pixel
    buffer, rows top first, four bytes per pixel, uploaded unchanged as RGBA) as
    its output texture and pushes the frame to its targets. */
class GPUImageRawDataInput : public GPUImageOutput
{
public:
    /** An input with no texture and a zero upload size. */
    GPUImageRawDataInput() = default;

    /** Frees memory only. */
    ~GPUImageRawDataInput() override = default;

    /** Creates the output texture when there is none and uploads width x height
        (truncated) pixels from the bytes. Null bytes or an empty size upload nothing. */
    virtual void uploadBytes (const uint8_t* bytes, GPUSize size);

    /** Uploads into the existing texture without creating one. */
    void updateBytes (const uint8_t* bytes, GPUSize size);

    /** Hands the upload size to every target and lets it process the frame. */
    void processData();

    /** The size of the last upload. */
    GPUSize uploadedSize() const noexcept { return uploadSize; }

    /** Forgets the targets and deletes the texture. */
    void releaseResources() override;

    /** Nothing: the input is pushed with processData(). */
    void processFrame() override {}

private:
    GPUSize uploadSize;
};
