#pragma once

#include <cstdint>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;
struct WatercolourRegionMaps;

/** How the washes are laid and how long they stay wet. */
struct WatercolourPaintSettings
{
    float passAmount = 0.5f;     ///< more wet passes and longer runs
    float sigmaAmount = 0.5f;    ///< how different two colours may be and still run together
    float outlineGain = 1.0f;    ///< how much pigment gathers at region rims
    bool boost = false;          ///< adds 0.5 to the half pass amount
    float scale = 1.0f;          ///< multiplies the document scale max(width, height) / 1024
};

/** Paints the destination (its size sets the working size; its pixels are not read)
    from three region maps of at least that size (brightness, colour ID, second
    brightness, as gpuWatercolorInfuse makes them), a tensor image of any size (its
    flow guides the wet passes; scaled to the destination) and the palette (words A, R,
    G, B; only the colour is read). From white paper, every palette entry lays a fill
    pass over its region (a glaze whose density varies with the paper's grain), an outline pass along the region's rim and its share of the
    wet passes (255 / palette length x 0.7 x (a x 0.75 + 0.25) of them, a the half pass
    amount, plus 0.5 with the boost), which run the paint along the flow within its
    region. An empty palette leaves white paper. Tiles of watercolourTileEdge() carry
    150 pixels of margin. Runs on the rendering thread under the render lock; acquires
    and releases the shared context itself. */
void gpuWatercolorPaint (SxImageRgbaBytes& destination, const SxImageRgbaBytes& tensors, const SxImageAlphaByte& brightness,
                         const SxImageAlphaByte& colourIds, const SxImageAlphaByte& secondBrightness,
                         const std::vector<std::uint32_t>& palette, const WatercolourPaintSettings& settings);

/** gpuWatercolorPaint from the maps gpuWatercolorInfuse returned. */
void gpuWatercolorPaint (SxImageRgbaBytes& destination, const SxImageRgbaBytes& tensors, const WatercolourRegionMaps& maps,
                         const std::vector<std::uint32_t>& palette, const WatercolourPaintSettings& settings);
