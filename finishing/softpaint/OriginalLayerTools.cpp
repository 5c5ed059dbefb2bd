// The layer's canvas tools: made through the installed tool factory when its
// controls show; the layer owns them and forgets them in destroyControls.

#include "finishing/softpaint/OriginalLayer.h"

#include "finishing/masking/MaskToolOptions.h"

#include "layers/LayerCallback.h"
#include "layers/LayerToolFactory.h"

juce::Component* OriginalLayer::createToolStrip()
{
    Layer::createToolStrip();
    const auto& shared = sharedSoftPaintBrush();
    const BrushToolPair pair = addSharedMaskBrushPair (*this, *this, shared, "Add back the effect that was removed",
                                                       "Remove the effect on specific parts of the image");
    setBrushTools (pair.brushOn, pair.brushOff);
    buildMaskToolOptions (*this, pair.brushOn, pair.brushOff, brushOptionValues());
    reselectRememberedMaskBrush (*this, pair, shared);
    return getPanel();
}

MaskToolOptionValues OriginalLayer::brushOptionValues()
{
    auto& shared = sharedSoftPaintBrush();
    return { &shared.brushSize, &shared.paintOnOpacity, &shared.paintOffOpacity, smallestBrushSize, largestBrushSize };
}
