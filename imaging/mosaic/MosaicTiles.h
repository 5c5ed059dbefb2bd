#pragma once

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* A mosaic filter: square tiles whose corners are pulled toward strong edges,
   each painted in the average colour under it; tiles an edge crosses near their
   middle are cut in two along the edge, each half with its own colour; all tiles
   are shrunk so that grout gaps show the image underneath. */

/** The settings of mosaicTiles. */
struct MosaicSettings
{
    int tileSize = 16;           /**< Tile side in pixels (at least 4). */
    int groutWidth = 2;          /**< Gap between tiles; above half the tile size the tiles shrink to half. */
    float irregularity = 0.5f;   /**< 0..1: 1 keeps every corner on its lattice point. */
    bool blackTiles = false;     /**< Paints the tiles opaque black (the image shows in the grout). */
};

/** Covers the image with mosaic tiles in place. A mask of the image's size, when
    given, is cleared and receives 255 inside every drawn tile. The corner snapping
    draws from a process-wide counter, so a second call in the same process may
    place corners differently. Tile colours are averaged from the image as it was
    before the call. */
void mosaicTiles (SxImageRgbaBytes& image, SxImageAlphaByte* mask, const MosaicSettings& settings);
