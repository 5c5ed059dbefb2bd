#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

/** Where a composite of the main stack stands, as the stack reports each layer it
    takes (LayerManagerCallback::layerWillRender): which positions it found stale
    and rendered, and a hold that stops it before a position until released. While
    held, the layers below the position render and the message thread prepares what
    the layers from the position on read (a preset's recipe masks). Thread-safe. */
class CompositeGate
{
public:
    CompositeGate() = default;

    /** A composite reaching the position, or one above it, waits until release. */
    void holdFrom (int position);

    /** Lets a held composite go on; nothing when none is held. */
    void release();

    /** Whether a hold is set. */
    bool isHolding() const;

    /** The compositing thread takes the layer at the position (0 starts a composite):
        notes whether it renders (it is marked for a render), then waits while a hold
        covers the position. Never waits on the message thread (a composite there
        would wait for itself). */
    void arrive (int position, bool rendersLayer);

    /** The positions the last composite rendered (marked for a render when it
        reached them), bottom to top; those of the composite running while it runs. */
    std::vector<int> getRenderedPositions() const;

private:
    mutable std::mutex lock;
    std::condition_variable released;
    int heldFrom = -1;
    std::vector<int> rendered;
};
