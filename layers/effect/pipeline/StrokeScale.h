#pragma once

/** The scale the strokes and their relief are sized by for a render at the given
    scale: the render's own up to the brush reference size (the working image);
    beyond it they grow with the square root of the size, so a painting larger than
    the working image gets more strokes rather than the same strokes magnified into
    flat blocks. */
float paintingStrokeScale (float renderScale);
