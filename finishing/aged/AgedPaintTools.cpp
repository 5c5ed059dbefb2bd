// The layer's canvas tools: made through the installed tool factory when its
// controls show; the layer owns them and forgets them in destroyControls.

#include "finishing/aged/AgedPaint.h"

#include "layers/LayerCallback.h"
#include "layers/LayerToolFactory.h"

juce::Component* AgedPaint::createToolStrip()
{
    Layer::createToolStrip();
    reselectMaskBrushTool (addMaskBrushTools ("Add back the effect that was removed",
                                              "Remove the effect on specific parts of the image"));
    return getPanel();
}
