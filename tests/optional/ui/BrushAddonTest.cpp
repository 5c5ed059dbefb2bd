// The brush mask add-on on a landed layer: its two brush tools and option rows, the
// mask made at each source change, the size shared by both rows and by every
// add-on of its kind, the size keys, the mask buttons, and applyMask blending the
// layer's painting over the image below through the mask.

#include "AddonTestLayer.h"

#include "optional/ui/addons/BrushAddon.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "layers/RenderRequest.h"
#include "tools/brush/SxBrushTool.h"
#include "widgets/sliders/SxSlider.h"

namespace
{
    // Drives the mask add-on through a real layer held by the bench. A new working size makes the
    // mask, createToolStrip builds the two tools with their option rows, and key presses or button
    // clicks then change the shared size or the mask bytes. applyMask finally reads the mask to
    // mix two images into a target. The mask must exist before it is filled or applied, and the
    // tools before a key or a row is used.
    class BrushMaskAddon : public ::testing::Test
    {
    protected:
        // The size outlives any one add-on and test, so it is put back here; otherwise a test that
        // leaves 64 behind would change what the next one starts from.
        void SetUp() override { BrushAddon::sharedBrushSize() = 120.0f; }

        AddonTestBench bench;
    };

    // Walks width * height bytes as one run, so it relies on rows without padding. A mask with no
    // pixels counts as matching.
    bool allBytesAre (const SxImageAlphaByte& mask, int value)
    {
        for (int i = 0; i < mask.width * mask.height; ++i)
            if (mask.pixels[i] != value)
                return false;
        return true;
    }
}

// Both passes set the same 640 x 480 on one bench, yet each new add-on starts with no mask and has
// one after the call.
TEST_F (BrushMaskAddon, MakesAMaskOfTheSourceSizeAtItsInitialFill)
{
    for (bool fill : { true, false })
    {
        auto* addon = new BrushAddon (*bench.layer, fill);
        EXPECT_EQ (addon->getMaskImage(), nullptr);
        bench.setWorkingSize (640, 480);
        auto* mask = addon->getMaskImage();
        ASSERT_NE (mask, nullptr);
        EXPECT_EQ (mask->width, 640);
        EXPECT_EQ (mask->height, 480);
        EXPECT_TRUE (allBytesAre (*mask, fill ? 255 : 0));
        delete addon;   // unregisters itself from the layer
    }
}

TEST_F (BrushMaskAddon, ToolsShareTheSizeAcrossRowsAndAddons)
{
    auto* addon = new BrushAddon (*bench.layer, false);
    bench.layer->createToolStrip();
    const auto tools = bench.layer->getTools();
    ASSERT_EQ (tools.size(), 2u);
    EXPECT_EQ (tools[0]->getToolName(), "brushOnTool");
    EXPECT_EQ (tools[1]->getToolName(), "brushOffTool");
    EXPECT_FLOAT_EQ (addon->brushOnTool->getBrushSoftness(), 0.2f);
    EXPECT_EQ (addon->brushOnTool->callback, addon);
    EXPECT_EQ (AddonTestBench::childNames (*addon->brushOffTool->getOptionsPanel()),
               (std::vector<juce::String> { "brushSize", "manualBrushSizeSlider", "strokesLabel2", "fillButton2", "clearButton2", "invertButton2" }));
    auto* clear1 = AddonTestBench::find (*addon->brushOnTool->getOptionsPanel(), "clearButton1");
    ASSERT_NE (clear1, nullptr);
    // The buttons stand side by side, with 7 pixels between the fill button's right edge and the
    // clear button.
    EXPECT_EQ (clear1->getX(), AddonTestBench::find (*addon->brushOnTool->getOptionsPanel(), "fillButton1")->getRight() + 7);

    // The brush-off row's slider moves both tools and the other row's slider.
    addon->sizeSlider2->slider->setValue (64.0, juce::sendNotificationSync);
    // The synchronous notification has run the slider's listener before setValue returns, so the
    // results can be checked at once without a message loop.
    EXPECT_FLOAT_EQ (BrushAddon::sharedBrushSize(), 64.0f);
    EXPECT_DOUBLE_EQ (addon->sizeSlider1->slider->getValue(), 64.0);
    EXPECT_FLOAT_EQ (addon->brushOnTool->getBrushSize(), 64.0f);

    // A second add-on's sliders start where the first left the size.
    Layer otherLayer;
    otherLayer.visitOwner (&bench.owner);
    auto* second = new BrushAddon (otherLayer, true);
    otherLayer.createToolStrip();
    EXPECT_DOUBLE_EQ (second->sizeSlider1->slider->getValue(), 64.0);
    EXPECT_FLOAT_EQ (second->brushOffTool->getBrushSize(), 64.0f);

    addon->destroyControls();
    EXPECT_EQ (addon->brushOnTool, nullptr);
    // 64 is well inside the range, so the key is refused because the tools are gone and not
    // because the size is at its limit.
    EXPECT_FALSE (addon->keyPressed (juce::KeyPress (']')));
}

TEST_F (BrushMaskAddon, SizeKeysAndMaskButtons)
{
    auto* addon = new BrushAddon (*bench.layer, false);
    bench.setWorkingSize (40, 30);
    bench.layer->createToolStrip();
    struct Case { float size; int key; bool used; float after; };
    // A step is 25, cut off at 5 and 250. From 240 the sum 265 becomes 250 and the key still
    // counts as used, because the size moved; from 250 nothing moves, so the key is left for
    // others.
    const Case cases[] = { { 120.0f, ']', true, 145.0f }, { 240.0f, ']', true, 250.0f }, { 250.0f, ']', false, 250.0f },
                           { 20.0f, '[', true, 5.0f },    { 5.0f, '[', false, 5.0f } };
    for (const auto& c : cases)
    {
        // This writes the shared value directly and does not pass through the slider, which is why
        // the slider is held to the new size only where the key was used.
        BrushAddon::sharedBrushSize() = c.size;
        EXPECT_EQ (addon->keyPressed (juce::KeyPress (c.key)), c.used) << c.size;
        EXPECT_FLOAT_EQ (BrushAddon::sharedBrushSize(), c.after);
        EXPECT_DOUBLE_EQ (addon->sizeSlider2->slider->getValue(), c.used ? c.after : addon->sizeSlider2->slider->getValue());
    }

    // Hands the named button to the layer as a changed control, the route by which the add-on
    // hears of it. The name must exist in the brush-off row.
    auto click = [&] (const juce::String& name)
    {
        auto* row = addon->brushOffTool->getOptionsPanel();
        bench.layer->controlChanged (AddonTestBench::find (*row, name));
    };
    click ("fillButton2");
    EXPECT_TRUE (allBytesAre (*addon->getMaskImage(), 255));
    click ("invertButton2");
    EXPECT_TRUE (allBytesAre (*addon->getMaskImage(), 0));
    // The inversion has already left zeros, so the mask is filled by hand to give the clear button
    // something to change.
    addon->getMaskImage()->fill (255);
    click ("clearButton2");
    EXPECT_TRUE (allBytesAre (*addon->getMaskImage(), 0));
}

TEST_F (BrushMaskAddon, ApplyMaskShowsTheImageBelowOrTheLayerByTheMask)
{
    auto* addon = new BrushAddon (*bench.layer, false);
    bench.setWorkingSize (8, 6);
    SxRef<SxImageRgbaBytes> below (SxImageRgbaBytes::createBlank (8, 6));
    SxRef<SxImageRgbaBytes> painted (SxImageRgbaBytes::createBlank (8, 6));
    // The two colours differ in each colour channel and are opaque, so a pixel taken from the
    // wrong image cannot pass.
    const auto belowColour = PackedArgb::fromArgb (255, 10, 20, 30), paintColour = PackedArgb::fromArgb (255, 200, 150, 100);
    for (int i = 0; i < 48; ++i)
    {
        below->pixels[i] = belowColour;
        painted->pixels[i] = paintColour;
    }
    RenderRequest request;
    request.belowImage = below.get();   // region unset: the whole target

    struct Case { int maskValue; std::uint32_t expected; };
    // Only the two ends of the mask range are tried; there one image shows alone and the result
    // can be compared exactly, without rounding.
    for (const auto& c : { Case { 0, belowColour }, Case { 255, paintColour } })
    {
        addon->getMaskImage()->fill ((std::uint8_t) c.maskValue);
        SxRef<SxImageRgbaBytes> target (SxImageRgbaBytes::createBlank (8, 6));
        addon->applyMask (request, *target, painted.get());
        for (int i = 0; i < 48; ++i)
            ASSERT_EQ (target->pixels[i], c.expected) << "mask " << c.maskValue << " pixel " << i;
    }

    // A region limits both the copy and the blend.
    request.region = { 2.0f, 1.0f, 3.0f, 2.0f };
    // The mask still holds 255 from the loop's last case, so the painting is expected inside the
    // region. The new target starts at 0, which makes an untouched pixel recognisable.
    SxRef<SxImageRgbaBytes> target (SxImageRgbaBytes::createBlank (8, 6));
    addon->applyMask (request, *target, painted.get());
    // Index 10 is column 2 of row 1, the region's top left pixel.
    EXPECT_EQ (target->pixels[1 * 8 + 2], paintColour);
    EXPECT_EQ (target->pixels[0], 0u);
}
