// The layer's canvas tools: made through the installed tool factory when its
// controls show; the layer owns them and forgets them in destroyControls.

#include "finishing/contours/Tratto.h"

#include "layers/LayerCallback.h"
#include "layers/LayerToolFactory.h"

juce::Component* Tratto::createToolStrip()
{
    Layer::createToolStrip();
    reselectMaskBrushTool (addMaskBrushTools ("Paint pen strokes onto the image", "Erase pen strokes"));
    return getPanel();
}
