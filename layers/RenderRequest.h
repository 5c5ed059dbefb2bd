#pragma once

#include "core/geometry/PixelRect.h"

#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/** What one layer render is asked to do. The images are not owned: they belong to
    the layers that made them (or to the document). A request is copied by value
    whenever it is handed into a layer or a sub-layer. */
struct RenderRequest
{
    /** Render scale: max(width, height) / 1024 of the working image. */
    float scale = 1.0f;
    /** The composite of every layer below the one being rendered. */
    SxImageRgbaBytes* belowImage = nullptr;
    /** Optional per-pixel opacity of the layer's contribution (value / 255). */
    SxImageAlphaByte* maskImage = nullptr;
    /** The base layer's image (the document photo). */
    SxImageRgbaBytes* baseImage = nullptr;
    /** Alpha image the base layer publishes while it renders (base image size). */
    SxImageAlphaByte* baseAlpha = nullptr;
    /** Full-size render for saving: intermediate images are freed once used. */
    std::uint8_t highResolution = 0;
    /** Set while a placement tool drags its item; carried into sub-requests. */
    std::uint8_t interactive = 0;
    /** Preset-thumbnail render: small brush sheets and coarser strokes. */
    std::uint8_t preview = 0;
    /** The rectangle to render (inclusive); unset means the whole image. */
    PixelRect region;
};

/** Options handed to every settings save and load of layers and of the stack. */
struct LayerSaveOptions
{
    /** Set: the stack stores each layer's dictionary as a nested child set (undo
        snapshots). Clear: as one-line XML text (files and presets). */
    std::uint8_t nestedChildSets = 0;
};
