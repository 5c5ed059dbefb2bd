#pragma once

#include "layers/LayerToolFactory.h"

/** The program's tool factory: the brush line, ellipse, light, pan and placement tools of this
    library for the layers and the main component. */
class CanvasToolFactory : public LayerToolFactory
{
public:
    std::unique_ptr<LayerTool> createTool (const LayerToolSpec& spec) override;
};

/** Installs the process's one CanvasToolFactory (the program calls it at start-up). */
void installCanvasToolFactory();
