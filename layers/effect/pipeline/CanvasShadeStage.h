#pragma once

#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SxSmartPtr.h"

#include <exception>
#include <thread>

/** The canvas relief of a painting: the document's canvas texture shaded as a height
    field at the render's size. It depends on the canvas, its scale, its depth and the
    size only, so a change to the strokes keeps it. It needs neither the relief nor GL,
    so it is worked out on a thread of its own while the relief is drawn. */
class CanvasShadeStage
{
public:
    /** What the shade is shaded from. */
    struct Key
    {
        int style = -1, width = 0, height = 0;
        float scale = 0.0f, depth = 0.0f;
        bool operator== (const Key& o) const noexcept
        {
            return style == o.style && width == o.width && height == o.height && scale == o.scale && depth == o.depth;
        }
    };

    CanvasShadeStage() = default;
    CanvasShadeStage (const CanvasShadeStage&) = delete;
    CanvasShadeStage& operator= (const CanvasShadeStage&) = delete;
    /** Waits for a shade still being worked out. */
    ~CanvasShadeStage()                           { join(); }

    /** Starts shading the canvas (key.style 0 or 1) unless the shade held was shaded
        from the same; on a thread of its own where one is to be had, else here. The
        canvas is held until finish. A missing canvas leaves a mid-grey shade. */
    void start (SxRef<SxImageAlphaByte> canvas, const Key& key);

    /** Waits for the shade, rethrows what shading it threw, and remembers what it was
        shaded from. */
    void finish();

    /** Waits for the shade without looking at the outcome (a render leaving early). */
    void join() noexcept;

    /** The shade of the last render; null before the first. */
    const SxImageAlphaByte* shade() const noexcept { return canvasShade.get(); }

private:
    void shadeNow();

    SxRef<SxImageAlphaByte> canvasShade;          ///< the canvas texture shaded for relief
    Key heldKey;                                  ///< what canvasShade was shaded from; valid while style >= 0
    Key pendingKey;                               ///< what the shade being worked out is shaded from
    SxRef<SxImageAlphaByte> pendingCanvas;        ///< the canvas being shaded
    std::thread worker;
    bool shadeMade = false;
    std::exception_ptr failure;
};
