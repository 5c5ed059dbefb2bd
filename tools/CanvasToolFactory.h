#pragma once

#include "layers/LayerToolFactory.h"

/** The program's tool factory: the brush line, ellipse, light, pan and placement tools of this
    library for the layers and the main component. */
class CanvasToolFactory : public LayerToolFactory
{
public:
    std::unique_ptr<LayerTool> createTool (const LayerToolSpec& spec) override;

private:
    /** The spec's reset button on the tool's own panel: "resetLightButton" or
        "resetImageToolButton", at "0, 3, left + 24, top + 24". */
    static void addResetButton (class SxTool& tool, const LayerToolSpec& spec);
};

/** Installs the process's one CanvasToolFactory (the program calls it at start-up). */
void installCanvasToolFactory();
