#pragma once

class SxImageAlphaByte;

/** Replaces the grey image by a smooth line drawing: the image is smoothed along the
    flow of its own structure (length 7.5, trunc(smoothing x 5 + 1) passes), cut
    into lines by an adaptive threshold (blur radius max side / 1024 x blurScale),
    inverted (lines 255 on 0) and smoothed once more along the flow. The flow comes
    from gpuStructureTensorAngles with the tensor size, at full size or with the long
    side at 1000. Runs GPU work under the caller's render lock. */
void makeLineArt (SxImageAlphaByte& image, float smoothing, float blurScale, float tensorSize, bool fullSize);
