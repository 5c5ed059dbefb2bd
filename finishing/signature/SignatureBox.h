#pragma once

#include "finishing/signature/SignatureSettings.h"

#include "core/geometry/SxPlacement.h"

class SpriteSheet;

/* Where a signature's paint goes: the size of its dabs, how far their paint reaches
   beyond the mask, and the box the signature is painted in, fitted inside the picture. */

/** The size of the signature's dabs for a box boxWidth wide on an image imageWidth wide
    at the render scale: larger in a wider box (from 15 % of the image width up to the
    whole width). */
float signatureDabSize (const SignatureSettings& look, float boxWidth, float imageWidth, float scale);

/** How far paint reaches from the centre of one of the sheet's dabs of that size: half
    the diagonal of the largest frame's dab at the most size jitter, and a pixel for the
    rounding of positions. Without frames, half the diagonal of a square dab of that size. */
float signatureDabReach (const SpriteSheet& sheet, float dabSize, float sizeVariation);

/** The placement moved, and shrunk about its centre when its bounding box is larger
    than the room, so that every corner lies at least inset pixels inside an image of
    width x height (the room is kept at least a pixel wide and tall). A placement that
    already lies so inside comes back unchanged. */
SxPlacement fitPlacementInside (const SxPlacement& placement, int width, int height, float inset);
