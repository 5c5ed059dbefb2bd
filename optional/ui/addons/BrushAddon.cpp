/*
 * Paints a one-channel mask with a pair of brush tools and uses it to decide, pixel by pixel,
 * where the layer's image covers the image below. createTools builds the tools and their option
 * rows, and controlChanged and keyPressed act on those rows' widgets and the size keys. The mask
 * exists only after sourceChanged has seen a non-empty image; until then the mask buttons do
 * nothing and applyMask does not blend. The brush size is one static value that applySharedSize
 * pushes into this add-on's widgets.
 */
#include "optional/ui/addons/BrushAddon.h"

#include "optional/ui/addons/BrushMaskToolRows.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "layers/Layer.h"
#include "layers/RenderRequest.h"
#include "tools/brush/SxBrushTool.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/sliders/SxSlider.h"

BrushAddon::BrushAddon (Layer& owner, bool fill)
    : AddonCallback (owner),
      initialFill (fill)
{
}

BrushAddon::~BrushAddon() = default;

float& BrushAddon::sharedBrushSize()
{
    // Returned by reference, so stepSizeByKey can change the shared value in place.
    static float size = 120.0f;
    return size;
}

void BrushAddon::applyMask (const RenderRequest& request, SxImageRgbaBytes& target, const SxImageRgbaBytes* layerImage)
{
    auto region = request.region;
    region.clipTo (PixelRect::ofSize (target.width, target.height));
    // Without a layer image neither step runs and the target keeps its pixels. Without an image
    // below, the blend goes over whatever the target already holds.
    if (layerImage != nullptr && request.belowImage != nullptr)
        target.copyFrom (*request.belowImage, region, { region.left, region.top });
    if (mask != nullptr && layerImage != nullptr)
        blendThroughMask (target, *layerImage, *mask, region);
}

bool BrushAddon::keyPressed (const juce::KeyPress& key)
{
    if (sizeSlider1 == nullptr)
        return false;
    // False means the size is unchanged, so nothing needs refreshing. With the slider's maximum of
    // 250 the step is 25: "]" takes 120 to 145.
    if (! BrushMaskToolRows::stepSizeByKey (key, sharedBrushSize(), sizeSlider1->slider->getMinimum(),
                                            sizeSlider1->slider->getMaximum()))
        return false;
    applySharedSize();
    return true;
}

// Reaches only this add-on's tools and sliders; another BrushAddon shows the new size after its
// own next call.
void BrushAddon::applySharedSize()
{
    const float size = sharedBrushSize();
    for (auto* tool : { brushOnTool, brushOffTool })
        if (tool != nullptr)
            tool->setBrushSize (size);
    // Set silently, so that moving one slider from code does not come back as another control
    // change.
    for (auto* slider : { sizeSlider1, sizeSlider2 })
        if (slider != nullptr)
            slider->slider->setValue (size, juce::dontSendNotification);
}

void BrushAddon::controlChanged (juce::Component* component)
{
    if (component == nullptr)
        return;
    const bool first = BrushMaskToolRows::isInnerSliderOf (component, sizeSlider1);
    if (first || BrushMaskToolRows::isInnerSliderOf (component, sizeSlider2))
    {
        sharedBrushSize() = (float) (first ? sizeSlider1 : sizeSlider2)->slider->getValue();
        applySharedSize();
        return;
    }
    if (mask == nullptr)
        return;
    // The digit tells the two rows apart, but both rows act on the same mask.
    const auto name = component->getName();
    if (name == "fillButton1" || name == "fillButton2")
        mask->fill (255);
    else if (name == "clearButton1" || name == "clearButton2")
        mask->fill (0);
    else if (name == "invertButton1" || name == "invertButton2")
        mask->invert();
}

void BrushAddon::createTools (Layer* layer)
{
    if (layer == nullptr)
        return;
    auto makeTool = [&] (const BrushMaskToolRows::ToolLook& look)
    {
        const auto normal = BrushMaskToolRows::toolPicture (look.image, look.mark, false);
        auto* tool = new SxBrushTool (look.name, normal, normal, BrushMaskToolRows::toolPicture (look.activeImage, look.mark, true),
                                      look.shouldErase);
        layer->addTool (tool, true);
        tool->setBrushSoftness (0.2f);
        BrushMaskToolRows::styleTool (*tool, look);
        tool->callback = this;
        return tool;
    };
    brushOnTool = makeTool (BrushMaskToolRows::brushOnLook());
    brushOffTool = makeTool (BrushMaskToolRows::brushOffLook());

    const auto sliders = BrushMaskToolRows::fillRows (*brushOnTool, *brushOffTool, *layer, sharedBrushSize(),
                                                      "Changes the diameter of the brush.");
    sizeSlider1 = sliders.first;
    sizeSlider2 = sliders.second;
    // makeTool sets only the softness, so this call gives the new tools their size.
    applySharedSize();
}

void BrushAddon::sourceChanged (SxImageRgbaBytes* image, bool)
{
    // Earlier paint is dropped even when the new image has the same size.
    mask.reset();
    if (image != nullptr && image->width > 0 && image->height > 0)
    {
        mask.reset (SxImageAlphaByte::createBlank (image->width, image->height));
        if (initialFill)
            mask->fill (255);
    }
    if (brushOnTool != nullptr && brushOnTool->isSelected())
        brushOnTool->updateCursor();
    else if (brushOffTool != nullptr && brushOffTool->isSelected())
        brushOffTool->updateCursor();
}

void BrushAddon::destroyControls()
{
    // With these null, keyPressed returns false and applySharedSize does nothing; the mask stays.
    brushOnTool = brushOffTool = nullptr;
    sizeSlider1 = sizeSlider2 = nullptr;
}
