// The layer's canvas tools: made through the installed tool factory when its
// controls show; the layer owns them and forgets them in destroyControls.

#include "finishing/contours/Tratto.h"

#include "layers/LayerCallback.h"
#include "layers/LayerToolFactory.h"

juce::Component* Tratto::createToolStrip()
{
    Layer::createToolStrip();
    const auto& shared = sharedBrush();
    const BrushToolPair pair = addBrushToolPair (*this, *this, 1.0f, shared.brushSize, shared.paintOnOpacity, shared.paintOffOpacity,
                                                 "Paint pen strokes onto the image", "Erase pen strokes");
    setBrushTools (pair.brushOn, pair.brushOff);
    brushPainter.buildToolOptions (*this);

    reselectLayerTool (*this, pair.brushOn);
    if (shared.paintOnSelected)
        reselectLayerTool (*this, pair.brushOn);
    else if (shared.paintOffSelected)
        reselectLayerTool (*this, pair.brushOff);
    return getPanel();
}
