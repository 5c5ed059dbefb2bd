#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class Layer;
class LayerManager;

/** Keeps the rendered pictures of the layers a whole-stack preset leaves as they
    were. Made before the preset's layers are loaded, it takes the stack's layers
    above the base aside; once they are loaded, putBackUnchanged swaps each loaded
    layer, from the bottom up, for the layer that stood at its place while the two
    are provably the same: the same class, the same settings keys and values (and
    the same sub-layers, alike), every layer below kept as well (so the same inputs
    over the same base), and the old layer clean with its picture. The first layer
    that differs ends the keeping: it and all above it are the preset's own. The
    photo and its sizes are the base's, which a preset does not touch; a kept layer
    whose picture no longer fits the image below renders again in any case.
    The layers not put back are deleted with the keeper. Message thread, while no
    render reads the stack. */
class UnchangedLayerKeeper
{
public:
    /** Takes the layers above the base out of the stack. */
    explicit UnchangedLayerKeeper (LayerManager& stack);

    /** Deletes the layers that were not put back. */
    ~UnchangedLayerKeeper();

    /** After the preset's layers were loaded: puts back the unchanged layers in
        place of their loaded twins (which are deleted), with the twins' selection.
        Returns how many layers above the base were kept (they form the bottom of
        the stack, positions 1 .. n). */
    int putBackUnchanged();

    /** What a layer is for the comparison: its class, its saved settings and, in
        order, those of its sub-layers. */
    static juce::String describe (Layer& layer);

private:
    LayerManager& stack;
    std::vector<std::unique_ptr<Layer>> setAside;
    std::vector<juce::String> descriptions;

    JUCE_DECLARE_NON_COPYABLE (UnchangedLayerKeeper)
};
