#pragma once

#include <cstdint>

class SxImageRgbaBytes;

/** The fingerprint of a photo that tells whether a mask built from it still
    belongs to the current photo: FNV-1a over the width and height words and the
    red, green and blue bytes of 64 x 64 samples at the centres of an even grid
    (alpha is not used), kept to 31 bits. A missing image, one without pixels or
    of no size gives 0. */
std::int32_t computeImageStamp (const SxImageRgbaBytes* image) noexcept;
