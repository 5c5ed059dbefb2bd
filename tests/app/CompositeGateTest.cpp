// A composite of a stack held below a position: the layers below it render, the
// one at the position does not until the hold is released, and the positions the
// composite rendered are told in stack order.

#include "app/shell/CompositeGate.h"
#include "app/shell/document/StaticImageLayer.h"
#include "layers/LayerManager.h"
#include "tests/app/TintTestLayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    /** A tint layer that counts its renders. */
    class CountingTintLayer : public TintTestLayer
    {
    public:
        SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override
        {
            ++renders;
            return TintTestLayer::getRenderedImage (request);
        }
        std::atomic<int> renders { 0 };
    };

    /** The stack's owner: reports each layer taken to the gate, as the main component's render cycle does. */
    struct GateOwner : LayerManagerCallback
    {
        explicit GateOwner (CompositeGate& g) : gate (g) {}
        void renderNeeded (bool, const PixelRect*) override {}
        void layerWillRender (const Layer& layer, int index) override { gate.arrive (index, layer.needsRender()); }
        CompositeGate& gate;
    };

    bool waitFor (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 20000 && ! condition(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return condition();
    }
}

TEST (CompositeGate, AHeldCompositeRendersTheLayersBelowThePositionAndTheRestOnlyAfterTheRelease)
{
    SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (8, 6));
    CompositeGate gate;
    GateOwner owner (gate);
    LayerManager stack;
    stack.setCallback (&owner);
    auto* base = new StaticImageLayer();
    base->image = photo.get();
    stack.addLayer (base);
    CountingTintLayer* layers[3];
    for (auto*& layer : layers)
    {
        layer = new CountingTintLayer();
        layer->tint = 10;
        stack.addLayer (layer);
    }
    layers[1]->setVisible (false);   // position 2: an invisible layer is not taken, and the hold covers what follows

    gate.holdFrom (2);
    EXPECT_TRUE (gate.isHolding());
    SxImageRgbaBytes* composite = nullptr;
    // The render cycle composites the working image's whole rectangle, as here.
    PixelRect whole = photo->getPixelRect();
    std::thread renderer ([&] { composite = stack.renderComposite (&whole, false, false); });

    // The composite reports position 3 before it waits there; the layer renders only after the wait.
    const bool arrived = waitFor ([&] { return gate.getRenderedPositions().size() == 3; });
    EXPECT_TRUE (arrived);
    EXPECT_EQ (gate.getRenderedPositions(), (std::vector<int> { 0, 1, 3 }));
    EXPECT_EQ (layers[0]->renders.load(), 1);
    EXPECT_EQ (layers[2]->renders.load(), 0) << "the layer at the held position rendered before the release";

    gate.release();
    renderer.join();
    EXPECT_FALSE (gate.isHolding());
    EXPECT_EQ (layers[0]->renders.load(), 1);
    EXPECT_EQ (layers[1]->renders.load(), 0);
    EXPECT_EQ (layers[2]->renders.load(), 1);
    ASSERT_NE (composite, nullptr);
    EXPECT_EQ (PackedArgb::getRed (composite->getPixel (0, 0)), 20);

    // A composite with nothing stale renders nothing; with no hold it does not wait.
    stack.renderComposite (&whole, false, false);
    EXPECT_TRUE (gate.getRenderedPositions().empty());
}
